// The requisition document: the object every caller works with requisitions through. Each operation
// stands alone: it asks the user's privilege for the requisition it names (the privilege's scope
// against the requisition's own requisitioner and organization), makes a fresh ReqAccess for its
// database step, and reports a failure in Error and Success. The object keeps only the records its
// last reads filled (Header, Item, Items, Log).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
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
    bool AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                   const Variant& p_CustomData = Variant::missing()) override;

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

    // Adding one line (Item, filled by the caller) to the requisition Item.ReqID names, or to a new
    // one when that is 0; on success Item holds the stored line's ReqID and LineNum.
    bool AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                 std::int32_t p_CostCenterID, const Variant& p_CustomData = Variant::missing());
    bool AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                        const Variant& p_CustomData = Variant::missing());
    bool AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                         const std::string& p_ReqName, const Variant& p_CustomData = Variant::missing());
    bool AddItemOffCatalog(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                           const Variant& p_CustomData = Variant::missing());
    bool AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                               const Variant& p_CustomData = Variant::missing());

    // Fill a line from the catalogue's row for the part; False (Success True) when it has none.
    bool IsValidPartBaseID(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                           std::int32_t p_PartBaseID, const Variant& p_CustomData = Variant::missing());
    bool IsValidReqItemPart(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                            const Variant& p_CustomData = Variant::missing());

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

    const DispatchTable& dispatchTable() const override;

private:
    // Submission's steps. Both are told the status submission read, and write a status only while the
    // requisition still has it, so two sessions submitting at once cannot write over each other.
    bool SubmitReqToWorkFlow(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                             std::int16_t& approvalsCount, std::int32_t statusRead);
    bool SubmitReqToPO(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool checkLimit,
                       std::int32_t& numberOfPOs, std::int32_t statusRead);
    // Recomputes and writes every line's tax before a submission when tax integration is on.
    void recalculateTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // Fills Log with the three texts by message number and stores it; the outcome is not looked at.
    void logEntry(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int16_t source,
                  const char* sourceText, std::int16_t category, const char* categoryText, std::int16_t comment,
                  const char* commentText);
    // Passes on a False from an ERP member: its recorded error, or 11316 when the ERP refused without one.
    [[noreturn]] void raiseErpRefusal(const std::shared_ptr<IKxSession>& session);
    // The kind of line an adding operation stores, and the messages it refuses with.
    struct AddKind;
    bool addLine(const std::shared_ptr<IKxSession>& session, const AddKind& kind, const std::string& reqName,
                 std::int32_t costCenterId, std::int32_t partBaseId);
    // What a privilege question is about: the requisition's requisitioner and organization.
    struct Owner {
        std::int32_t requisitionerId = 0;
        std::int32_t borgId = 0;
    };
    // The requisition's owner as the database has it; none when the requisition does not exist.
    std::optional<Owner> ownerOf(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // Refuses (message, source) unless the user holds one of the codes, in the order given. With an
    // owner, a code counts only when its scope covers that requisitioner and organization.
    void requirePrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                          const std::optional<Owner>& owner, std::int16_t message, const std::string& text,
                          const std::string& source);
    // The same for the requisition p_ReqID.
    void requireOnRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                              std::initializer_list<const char*> codes, std::int16_t message, const std::string& text,
                              const std::string& source);
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                             const std::string& source);
    // Fills a line record from the row the recordset stands on; False with Error filled on a failure,
    // the properties set before it kept.
    bool SetReqItem(IReqItem& item, ado::Recordset& row);
    // Raises this object's recorded failure again, with the given source.
    [[noreturn]] void raiseRecorded(const std::string& source);

    std::shared_ptr<IReqHeader> header_;
    std::shared_ptr<IReqItems> items_;
    std::shared_ptr<IReqItem> item_;
    std::shared_ptr<IReqLog> log_;
};

}  // namespace kx::req
