// The receiving facade: receipts against purchase orders ("KxUI03.UIRcv"). Each member hands the page's
// call to the receiving service "KxRcv03.POReceipt", which asks the receiving privilege, and shapes its
// recordsets for the page: quantities, carton counts and dates as the user's locale and zone write them.
// The page's entries come back through SubmitReceipt, which reads them into the templates' own fields.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class DisplayBuilder;

class UIRcv : public FacadeFrame {
public:
    UIRcv();

    // The order's lines with the ordered and received-to-date quantities as text.
    std::shared_ptr<ado::Recordset> GetPOItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                 Variant& p_CustomData);
    // The header template of a new receipt: dates in the user's zone, cut into month, day and year for
    // the page's selectors, and the carton count as text.
    std::shared_ptr<ado::Recordset> GetReceiptHdr(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                  Variant& p_CustomData);
    // The receipts of the order, the carton count as text; Nothing (Error untouched) when it has none.
    std::shared_ptr<ado::Recordset> GetReceiptHdrListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_POID, Variant& p_CustomData);
    // The lines of a receipt, its three quantities as text; Nothing (Error untouched) when it has none.
    std::shared_ptr<ado::Recordset> GetReceiptItemListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t p_ReceiptID, Variant& p_CustomData);
    // The line template of a new receipt with the entries pre-filled: each line's open quantity when
    // receiving everything, "0" otherwise.
    std::shared_ptr<ado::Recordset> GetReceiptItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                    bool p_ReceiveAll, Variant& p_CustomData);
    // One page of the orders the user may receive against.
    std::shared_ptr<ado::Recordset> GetReceiveListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                       const std::string& p_SortBy, const std::string& p_StatusList,
                                                       const std::string& p_PONumber, const std::string& p_UserName,
                                                       const std::string& p_BorgName, std::int32_t p_Page,
                                                       Variant& p_CustomData);
    // Reads the page's entries into the templates' fields, tests them and stores the receipt; its id,
    // 0 on failure. The entries written stay in the page's recordsets either way.
    std::int32_t SubmitReceipt(const std::shared_ptr<IKxSession>& p_Session,
                               const std::shared_ptr<ado::Recordset>& p_Header,
                               const std::shared_ptr<ado::Recordset>& p_LineItems, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    struct QuantityList;
    std::shared_ptr<ado::Recordset> quantityList(const QuantityList& list, const std::shared_ptr<IKxSession>& session,
                                                 std::int32_t documentId, Variant& customData);
    void readHeaderEntries(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session, ado::Recordset& header);
    void readLineEntries(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session, ado::Recordset& lines);
};

}  // namespace kx::ui
