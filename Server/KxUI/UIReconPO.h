// The reconciliation facade: supplier responses beside the purchase orders ("KxUI03.UIReconPO"). Each
// member hands the page's call to the reconciliation service "KxRecPO03.ReconcileOrder", which asks the
// order privileges ("pop" to read, "poe" to change or accept), and shapes its answers for the page: the
// header's amounts and the lines' prices and quantities as the user's locale writes them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReconPO : public FacadeFrame {
public:
    // Its initialisation is recorded under the approval facade's location, as the pages have always read it.
    UIReconPO();

    // Adds the alternate part on row p_lAltPosition of the page's alternates as a new order line (the
    // supplier's price, the taxable flag of order line p_lLineNum, nothing ordered yet). The page's
    // recordset is left on that row.
    bool AddAltItem(const std::shared_ptr<IKxSession>& p_oSession, std::int32_t p_lPOID, std::int32_t p_lLineNum,
                    std::int32_t p_lAltPosition, const Variant& p_rsAltItems, Variant& p_CustomData);
    // Marks one line deleted and saves; the service's refusal to save is answered False, Error untouched.
    bool DeleteItem(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, std::int32_t p_lLineNum,
                    Variant& p_CustomData);
    // Marks every line deleted and saves; an order without lines, or a refused save, is False with Error
    // untouched.
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, Variant& p_CustomData);
    // One amount in a currency and locale, without a session or the database: "0" when the formatter
    // failed, the empty text when it could not be made.
    std::string GetFormatCurrency(std::int32_t p_lLocale, const std::string& p_sCurrCode, double p_dUnitPrice,
                                  Variant& p_CustomData);
    // Shipped and back-order quantities of several lines, as the page typed them; its variables stay.
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_LineNumbers,
                         Variant& p_ShippedQtys, Variant& p_BackOrderQtys, Variant& p_CustomData);
    // The reconciliation header as one row, its three amounts as currency text.
    std::shared_ptr<ado::Recordset> GetRecPOHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                   Variant& p_CustomData);
    // The reconciliation lines (0: all) with both prices and the six quantities as text; Nothing with
    // Error untouched when the service answers no recordset.
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                               std::int32_t p_LineNumber, Variant& p_CustomData);
    // Accepts the reconciled order; an accepted one is refused by the service.
    bool SubmitRecPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
