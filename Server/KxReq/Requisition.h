// The requisition document: the object every caller works with requisitions through. Each operation
// stands alone: it asks the user's privilege for the requisition it names (the privilege's scope
// against the requisition's own requisitioner and organization), makes a fresh ReqAccess for its
// database step, and reports a failure in Error and Success. The object keeps only the records its
// last reads filled (Header, Item, Items, Log).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqAccess;

class Requisition : public utility::ClassFrame, public IRequisition {
public:
    Requisition();

    std::shared_ptr<IReqHeader> Header() const override { return header_; }
    std::shared_ptr<IReqItem> Item() const override { return item_; }
    std::shared_ptr<IReqItems> Items() const override { return items_; }
    std::shared_ptr<IReqLog> Log() const override { return log_; }
    void ClearError() override;

    bool AddHeader(const std::shared_ptr<IKxSession>& p_Session,
                   const Variant& p_CustomData = Variant::missing()) override;
    bool GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                    const Variant& p_CustomData = Variant::missing()) override;
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                   const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                       const Variant& p_CustomData = Variant::missing()) override;

    bool ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;

    bool GetItem(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                               std::int32_t p_LineNumber,
                                               const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_SupplierID, std::int32_t p_ReqID,
                                                    const Variant& p_CustomData = Variant::missing()) override;

    bool AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                 std::int32_t p_CostCenterID, const Variant& p_CustomData = Variant::missing()) override;
    bool AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                        const Variant& p_CustomData = Variant::missing()) override;
    bool AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                         const std::string& p_ReqName, const Variant& p_CustomData = Variant::missing()) override;
    bool AddItemOffCatalog(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                           const Variant& p_CustomData = Variant::missing()) override;
    bool AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                               const Variant& p_CustomData = Variant::missing()) override;

    bool IsValidPartBaseID(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                           std::int32_t p_PartBaseID, const Variant& p_CustomData = Variant::missing()) override;
    bool IsValidReqItemPart(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                            const Variant& p_CustomData = Variant::missing()) override;

    bool UpdateItem(const std::shared_ptr<IKxSession>& p_Session, bool p_BillToCascade, bool p_ShipToCascade,
                    bool p_DeliverByDateCascade, bool p_ShipMethodCascade, bool p_TaxableCascade,
                    bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade, bool p_ShipInstructionsCascade,
                    bool p_AssetCascade, const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session,
                                  const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                         const Variant& p_LineNumbers, const Variant& p_OrderQtys, const std::string& p_Delimiter,
                         const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItemsPrices(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           const Variant& p_LineNumbers, const Variant& p_Prices,
                           const Variant& p_CustomData = Variant::missing()) override;

    // Recomputes the tax of the stored line p_LineNum into Item or, with 0, of every stored line into
    // Items (emptied first, so no line held from before is taken for the stored one), each through its
    // supplier's tax component. Writes nothing to the database; the callers store the lines. Used by
    // the library's own operations only: it is not part of IRequisition.
    bool ReqCalcTax(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum);

    bool GetTotals(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                   Currency& p_SubTotal, Currency& p_TotalSalesTaxAmt, std::int32_t& p_ReqItemCount,
                   const std::string& p_DisplayCurrencyCode, const Variant& p_CustomData = Variant::missing()) override;
    bool GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                          Currency& p_SpendingLimit, std::string& p_CurrencyCode,
                          const Variant& p_CustomData = Variant::missing()) override;
    bool GetReqStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t& p_ReqStatusID,
                      std::int32_t& p_NumberOfItems, std::int32_t& p_RequisitionerID, std::int32_t& p_BorgID,
                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_ReqStatusID,
                      const Variant& p_CustomData = Variant::missing()) override;
    bool IsValidReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        const Variant& p_CustomData = Variant::missing()) override;
    bool ReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t& p_NumberofPOs,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool SubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_WorkFlowFlag,
                   std::int32_t& p_NumberofPOs, const Variant& p_CustomData = Variant::missing()) override;
    bool ERPSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                      bool p_WorkFlowFlag) override;
    bool ERPReSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                        bool p_WorkFlowFlag) override;
    bool ERPUpdatePONum(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) override;
    bool ERPCancelReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) override;

    bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
              std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems, std::int32_t& p_NumberofItemsCopied,
              bool p_TaxOverride, const Variant& p_CustomData = Variant::missing()) override;
    bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant& p_LineNumbers,
                     const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_UserName,
                                            const std::string& p_BorgName, const std::string& p_SortBy,
                                            const std::string& p_StatusList,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                              const std::string& p_Category,
                                              const Variant& p_CustomData = Variant::missing()) override;
    bool AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                   const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReqPOs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    bool IsAttachment(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_AttachmentFile, bool p_InReq,
                      bool p_InReqItem, bool p_InDoc, bool p_InDocItem,
                      const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Submission's steps. Both are told the status submission read, and write a status only while the
    // requisition still has it, so two sessions submitting at once cannot write over each other; and the
    // count of line writes read before they decide, so the move out of the editable statuses is refused
    // (11328) when a line was written after the lines were decided on.
    bool SubmitReqToWorkFlow(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                             std::int16_t& approvalsCount, std::int32_t statusRead, std::int32_t linesRead);
    bool SubmitReqToPO(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool checkLimit,
                       std::int32_t& numberOfPOs, std::int32_t statusRead, std::int32_t linesRead);
    // Recomputes and writes every line's tax before a submission when tax integration is on.
    // Fills Log with the three texts by message number and stores it; the outcome is not looked at.
    void logEntry(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int16_t source,
                  const char* sourceText, std::int16_t category, const char* categoryText, std::int16_t comment,
                  const char* commentText);
    // Where an ERP hand-over starts, which decides what its status writes (1, 3) may write over: an editable
    // requisition (the bridge's members, a submission from the editable statuses), the one its submission has
    // just put into approval, or an approved one, which stays approved whatever the ERP answers (its
    // submission fails and is made again).
    enum class HandOverFrom { Editable, IntoApproval, Approved };
    // The ERP members' work, as submission calls it on whoever's behalf it runs (the last approver's
    // too); the public members ask "ree" with its scope and the requisition's status first.
    bool erpSubmit(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool workFlowFlag,
                   HandOverFrom from);
    bool erpReSubmit(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool workFlowFlag,
                     HandOverFrom from);
    bool erpUpdatePONum(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // Writes the status an ERP hand-over ends at (1 or 3), keeping the approval chain; nothing over an approved
    // requisition.
    static void writeHandOverStatus(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t status,
                                    HandOverFrom from);
    // Whether the caller may drive the ERP for the requisition; a refusal is recorded at the member,
    // nothing written.
    bool mayDriveErp(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::string_view member);
    // Whether the bridge's members may hand the requisition over: only an editable one (11370) holding no line
    // below zero (11360), asked before the ERP is told anything; a refusal is recorded at the member, nothing
    // written or sent.
    bool mayHandOver(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::string_view member);
    // Passes on a False from an ERP member: its recorded error, or 11316 when the ERP refused without one.
    [[noreturn]] void raiseErpRefusal(const std::shared_ptr<IKxSession>& session);
    // The kind of line an adding operation stores, and the messages it refuses with.
    struct AddKind;
    bool addLine(const std::shared_ptr<IKxSession>& session, const AddKind& kind, const std::string& reqName,
                 std::int32_t costCenterId, std::int32_t partBaseId);
    // Fills a line record from the row the recordset stands on; False with Error filled on a failure,
    // the properties set before it kept.
    bool SetReqItem(IReqItem& item, ado::Recordset& row);
    // Raises this object's recorded failure again, with the given source.
    [[noreturn]] void raiseRecorded(const std::string& source);
    // The second write after a write the database answered with the tax flag: the line Item names
    // recomputed and rewritten, or every stored line of the requisition.
    void rewriteLineTax(const std::shared_ptr<IKxSession>& session, bool& taxOverride);
    void rewriteAllTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool& taxOverride);
    // Submission's tax step for an approved requisition: every line's tax worked out afresh and written
    // alone (its lines are past the users' line writes, which refuse an approved requisition).
    void rewriteApprovedTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // The line's tax through the component configured for its supplier, with Header as the requisition.
    void calcLineTax(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IReqItem>& line);

    std::shared_ptr<IReqHeader> header_;
    std::shared_ptr<IReqItems> items_;
    std::shared_ptr<IReqItem> item_;
    std::shared_ptr<IReqLog> log_;
};

}  // namespace kx::req
