// The requisition facade: lines, favourites, templates, cost distributions, edit locks, submission
// and the requisition pages' display recordsets ("KxUI03.UIReq"). Each member makes the business
// objects it needs for the one call, hands the page's values on and reports a refusal with its own
// location in front; who may read or change a requisition is the requisition service's question.
// Only GetItemsRs and GetItemDetails set Success; every other member leaves it as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUI/FacadeFrame.h"

namespace kx {
class IRequisition;
class IReqItem;
namespace ado {
class Recordset;
}
}  // namespace kx

namespace kx::ui {

class UIReq : public FacadeFrame {
public:
    UIReq() : FacadeFrame("UIReq") {}

    // --- List pages
    // One page of the requisitions the user may read (0 the first, beyond the last or below 0 the
    // last), dates in the user's zone and style; no requisition is an empty page.
    std::shared_ptr<ado::Recordset> GetListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                const std::string& p_sUserName, const std::string& p_sBorgName,
                                                const std::string& p_sSortBy, const std::string& p_sStatusList,
                                                std::int32_t p_lPage, Variant& p_CustomData);
    // True with the page in rsTemplateList; False with Error untouched when there is no template of
    // the kind (rsTemplateList as the page passed it).
    bool GetTemplateList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqStatusID,
                         std::int32_t p_lPageNum, Variant& rsTemplateList, Variant& p_CustomData);

    // --- Favourites and cost distributions
    // The favourites' own answer; a refusal is False with Error untouched.
    bool FavoriteAdd(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID, Variant& p_CustomData);
    bool FavoriteDelete(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_PartBaseID,
                        Variant& p_CustomData);
    // One page of the user's favourites with their prices as currency texts; none is an empty page.
    std::shared_ptr<ado::Recordset> GetFavoriteListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                        std::int32_t p_lPage, Variant& p_CustomData);
    // The cost centres the requisition may be charged to, as listed; a refusal is Nothing with Error
    // untouched.
    std::shared_ptr<ado::Recordset> GetListCostCenter(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetListCostDistribs(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_ReqID, std::int32_t p_LineNumber,
                                                        Variant& p_CustomData);
    // Two parallel lists (texts split at p_Delimiter, arrays or single numbers), read by the cost
    // distributions.
    bool SaveCostDistribs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                          const Variant& p_CostCenterID, const Variant& p_Percent, const std::string& p_Delimiter,
                          Variant& p_CustomData);

    // --- Adding and changing lines. Quantities and prices come as the user typed them, in the
    // session's locale; the adds hand the new line's keys back (p_ReqID 0 or Empty: a new requisition).
    bool AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, std::int32_t p_SupplierID,
                        const std::string& p_SupplierPartNum, const std::string& p_SupplierPartNumExt,
                        const std::string& p_OrderQty, const std::string& p_UOMID, Variant& p_LineNum,
                        Variant& p_SmartFormID, Variant& p_CustomData);
    bool AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, std::int32_t p_PartBaseID,
                         const std::string& p_OrderQty, Variant& p_LineNum, Variant& p_SmartFormID,
                         Variant& p_CustomData);
    bool AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID,
                               std::int32_t p_SupplierID, const std::string& p_SupplierName,
                               const std::string& p_SupplierPartNum, const std::string& p_SupplierPartNumExt,
                               const std::string& p_OrderQty, const std::string& p_UOMID, std::int32_t p_MfrID,
                               const std::string& p_MfrName, std::int32_t p_CommodityID,
                               const std::string& p_CommodityAlias, const Variant& p_UnitPrice,
                               const std::string& p_CurrencyCode, const std::string& p_PartDesc, Variant& p_LineNum,
                               Variant& p_SmartFormID, Variant& p_CustomData);
    // The service's refusal (no such line, no privilege) is False with Error untouched.
    bool UpdateSpecialRequestItem(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, Variant& p_LineNum,
                                  const Variant& p_OrderQty, const std::string& p_UOMID, std::int32_t p_SupplierID,
                                  const std::string& p_SupplierPartNum, const std::string& p_MfrName,
                                  std::int32_t p_MfrID, const std::string& p_CommodityAlias, std::int32_t p_CommodityID,
                                  const Variant& p_UnitPrice, const std::string& p_CurrencyCode,
                                  const std::string& p_PartDesc, Variant& p_CustomData);
    // The two lists go on unread; the requisition reads and checks them.
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                         Variant& p_vLineNumbers, Variant& p_vOrderQtys, Variant& p_CustomData);
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant& p_LineNumbers,
                     Variant& p_CustomData);
    // The deliver-by date is built with DateSerial's carries at midnight in the user's zone.
    bool SaveItemDetails(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
        std::int32_t p_BillToID, const std::string& p_BillToContactName, const std::string& p_BillToTelephone,
        const std::string& p_BillToEmail, const std::string& p_BillToFax, const std::string& p_BillToContactLocation,
        std::int32_t p_ShipToID, const std::string& p_ShipToContactName, const std::string& p_ShipToTelephone,
        const std::string& p_ShipToEmail, const std::string& p_ShipToFax, const std::string& p_ShipToContactLocation,
        std::int16_t p_DeliverByMonth, std::int16_t p_DeliverByDay, std::int16_t p_DeliverByYear, bool p_Taxable,
        std::int32_t p_ShipMethodID, std::int32_t p_PaymentMethodID, const std::string& p_SpecialInstructions,
        const std::string& p_ShipInstructions, bool p_BillToCascade, bool p_ShipToCascade, bool p_DeliverByDateCascade,
        bool p_ShipMethodCascade, bool p_TaxableCascade, bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade,
        bool p_ShipInstructionsCascade, const std::string& p_AssetMgtID, const std::string& p_AssetProfileID,
        const std::string& p_CapFlag, bool p_AssetCascade, Variant& p_CustomData);

    // --- The requisition as a whole
    bool CancelReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_CustomData);
    bool CopyReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, const std::string& p_sReqName,
                 Variant& p_lNewReqID, Variant& p_lNumberOfItems, Variant& p_lNumberOfItemsCopied,
                 Variant& p_CustomData);
    // A copy under a template status: -99 (personal) or -98 (global), anything else error 5 before
    // anything is copied. A refused status write is False with Error untouched.
    bool CreateTemplate(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                        const std::string& p_sName, std::int32_t p_lTemplateType, Variant& p_CustomData);
    bool DeleteReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_CustomData);
    bool SubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_WorkFlowFlag,
                   std::int32_t& p_NumberofPOs, Variant& p_CustomData);
    bool ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& p_CustomData);
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& p_CustomData);
    // Frees every requisition lock the session holds.
    bool ReleaseLock(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_CustomData);
    bool UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                       Variant& p_CustomData);
    // True when the name (read for an id above 0, else m_ReqName as passed) is not empty.
    bool GetReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& m_ReqName,
                    Variant& p_CustomData);
    bool GetReqStatus(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_lReqStatusID,
                      Variant& p_lNumberOfItems, Variant& p_bEditable, Variant& p_CustomData);
    // The three amounts as currency texts of the organization's currency in the user's locale.
    bool GetReqTotals(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_sSubTotal,
                      Variant& p_sEstimatedTax, Variant& p_sTotal, Variant& p_CustomData);
    // Both read the header with the edit-lock test (11292 while another user's session edits it).
    bool GetHeaderJustification(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                Variant& p_sJustification, Variant& p_bEditable, Variant& p_CustomData);
    bool SetHeaderJustification(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                const std::string& p_sJustification, Variant& p_CustomData);

    // --- Lines display
    // Every line of the requisition (p_lLineNumber 0) or the one line asked, each with its unit price
    // in the organization's currency and without conversion, its deliver-by date and quantity as the
    // user reads them; with p_bQuickCheck, the supplier's price and stock for each line too. A
    // requisition without lines is Nothing with Success True.
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                               std::int32_t p_lLineNumber, bool p_bQuickCheck, Variant& p_CustomData);
    // One line for the detail page: price and quantity texts, the two addresses laid out for their own
    // locales, the deliver-by date moved off the past and split for the page's fields, the current
    // year; p_IsEditable only on success. A line the requisition does not have fails (3021).
    std::shared_ptr<ado::Recordset> GetItemDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                                   std::int32_t p_LineNumber, Variant& p_IsEditable,
                                                   Variant& p_CustomData);

    // --- Cart box and history
    // One row of display texts: name, creation date, line count and total of the requisition, or for an
    // id of 0 or below the configured default name ("Ordavia"/"Defaults"/"ReqName"), "", "0" and "0".
    std::shared_ptr<ado::Recordset> GetReqCart(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                               Variant& p_CustomData);
    // The requisition's log with a display date per entry; the header values into the six parameters
    // (p_Cost only when the totals could be read), written as soon as the header is read.
    std::shared_ptr<ado::Recordset> GetLogRequisition(const std::shared_ptr<IKxSession>& p_objSession,
                                                      std::int32_t p_lReqID, Variant& p_ReqName,
                                                      Variant& p_Requisitioner, Variant& p_CreateDate, Variant& p_Cost,
                                                      Variant& p_sJustification, Variant& p_CurrencyCode,
                                                      Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<IRequisition> requisition();
    // The line row's unit price as a currency text of the organization's currency: the line's own
    // amount when its code is the organization's, else what `convert` gives; a refused conversion is
    // the member's message.
    using Conversion = std::function<std::int32_t(const std::string& from, double amount, double& converted)>;
    std::string organizationPrice(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session,
                                  ado::Recordset& row, std::int16_t message, const Conversion& convert);
    // The three quick-check columns of GetItemsRs.
    std::vector<DisplayBuilder::Column> quickCheckColumns(DisplayBuilder& display, IRequisition& req,
                                                          const std::shared_ptr<IKxSession>& session,
                                                          std::int32_t reqId, std::int32_t lineNumber, bool asked,
                                                          Variant& customData);
    // A member that is one requisition call (or calls joined with &&): a False answer is raised with
    // the requisition's error and the given source; True otherwise.
    bool serviceCall(std::string_view member, Source source, const std::function<bool(IRequisition&)>& call);
    // A page's number as the user typed it, read in the session's locale; the member's message when it
    // is no number of that locale, or one beyond what a quantity or a price holds (`withinRange`). A
    // quantity is rounded half to even to four places.
    Variant withinRange(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                        const std::function<Variant()>& make);
    Variant enteredQuantity(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message);
    Variant enteredPrice(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message);
    double parsed(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message,
                  const std::string& defaultText);
    // After an add: the line read back, its keys into the page's three Variants.
    void handBackKeys(IRequisition& req, const std::shared_ptr<IKxSession>& session, Variant& reqId, Variant& lineNum,
                      Variant& smartFormId, const Variant& customData);
};

}  // namespace kx::ui
