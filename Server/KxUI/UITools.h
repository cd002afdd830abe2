// The supplier checks of the web pages: price and availability, order status, number formatting ("KxUI03.UITools").
// The questions go to the outside supplier connector ("KxSupplier03.SupplierConnector", made by the class
// registry and called by name); the answers go into the documents through their own components, which ask
// the user's privileges. UITools has Error and no Success: a page reads the member's result.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx {
class IReqItems;
}

namespace kx::ui {

class UITools : public FacadeFrame {
public:
    UITools() : FacadeFrame("UITools") {}

    // The number as the user's locale writes it; "" on failure.
    std::string FormatNumber(const std::shared_ptr<IKxSession>& p_Session, double nNumber, Variant& p_CustomData);
    // Asks the order's supplier for its status and stores the status the supplier's code stands for (34:
    // none; 23: not over a closed order, 9). A supplier that cannot be asked leaves an entry in the order's
    // log and fails with 11614.
    bool OrderStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_lPOID, Variant& p_CustomData);
    // Asks the supplier of an order ("PO", any case, handed back upper-cased) the price and stock of every
    // reconciliation line in one question; True when it answered, and the lines then carry its prices and
    // stock. Another document type asks nothing and returns False.
    bool QuickCheck(const std::shared_ptr<IKxSession>& p_Session, std::string& p_sDocType, std::int32_t& p_lDocID,
                    Variant& p_CustomData);
    // Asks each line's supplier the line's price and stock, one question per line. vQCValues: rows 0 to 3
    // by columns 0 to n for n lines; column j is the line at position j + 1: (0, j) the price converted into
    // the organization's currency, (1, j) the available quantity, (2, j) whether the supplier answered. The
    // answered lines of a requisition still being made take the supplier's price. A requisition whose lines
    // cannot be read is True with nothing asked.
    bool QuickCheckReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lDocID, Variant& vQCValues,
                       Variant& p_CustomData);
    // A fixed two-line test question; only where the installation allows it (KxINFO03.INI, section
    // "SupplierConnector", key "QuickCheckTest" = 1), else False with error 70.
    bool QuickCheckTest(Variant& vReturnArray, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    // The name the session's organization is known by at the supplier; "" (the failure recorded) when the
    // account has none.
    std::string GetCustName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lSupplierID);

    // The supplier's prices (by line number) onto the requisition's lines as they stand now, while it is
    // still being made.
    void savePrices(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                    const std::map<std::int32_t, double>& answered, const Variant& customData);
    // Row 0 of vQCValues into the organization's currency for the lines in another; 11607 when one fails.
    void convertPrices(const std::shared_ptr<IKxSession>& session, IReqItems& lines, Date when, Variant& vQCValues);
    // The answered requests' prices and stock (by line number) onto the order's reconciliation lines as
    // they stand now.
    void saveAnswers(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                     const std::map<std::int32_t, ObjectPtr>& answers, const Variant& customData);
    // The order log's entry for a supplier the connector could not ask.
    void logUnanswered(const std::shared_ptr<IKxSession>& session, std::int32_t poId, const std::string& description,
                       const std::string& source);
};

}  // namespace kx::ui
