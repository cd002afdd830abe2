// The workflow library KxWF03: approval steps, the lines they cover, reviewers, approval templates and
// delegations.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Collection.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// What the library's collections share: members at positions from 1, optionally under a text key,
// and the outcome of their last list operation.
class IWorkflowCollection : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::int32_t Count() const = 0;
    virtual Variant NewEnum() const = 0;
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    // A position from 1 or a key that holds no member raises the collection's error (9 or 5).
    virtual void Remove(const Variant& vntIndexKey) = 0;
};

// One requisition line an approval step covers.
class IApprovalItem : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool IsDirty() const = 0;
    virtual std::int32_t LineNum() const = 0;
    virtual void setLineNum(std::int32_t New_LineNum) = 0;
    virtual std::int32_t ReqID() const = 0;
    virtual void setReqID(std::int32_t New_ReqID) = 0;
    virtual std::int32_t SeqNum() const = 0;
    virtual void setSeqNum(std::int32_t New_SeqNum) = 0;
    virtual bool Clear() = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalItem);

// The lines of one step (as GetList loads them) or of a whole chain (as the engine saves it).
class IApprovalItems : public virtual IWorkflowCollection {
public:
    virtual std::shared_ptr<IApprovalItem> Item(const Variant& vntIndexKey,
                                                const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant Add(const std::shared_ptr<IApprovalItem>& pclsApprovalItem, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngReqID, std::int32_t plngSeqNum,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                   const std::shared_ptr<IMDataAccess>& p_mda,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalItems);

// A requisition's reviewers and a user's review in-box.
class IApprovalReview : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                        std::int32_t plngReviewerID, const Variant& p_CustomData = Variant::missing()) = 0;
    // plngReviewerID 0: every reviewer of the requisition.
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngReqID, std::int32_t plngReviewerID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReviewListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                            const std::string& p_SortBy,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                        std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalReview);

// One approval step of a requisition's chain. Its values are properties by name (IRecord): the
// writable ones (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, ApproverBorgID,
// ApprovalStatusID, PrevSeqNum, NextSeqNum, the notification flags and time-outs, the dates and
// Comments) and those a load fills (names, e-mail addresses, codes, the requisition's details, and
// ActedByID: the user who recorded the decision, the approver or a delegate).
class IApproval : public virtual IRecord {
public:
    virtual std::shared_ptr<IApprovalItems> ApprovalItems() const = 0;
    virtual void setApprovalItems(const std::shared_ptr<IApprovalItems>& value) = 0;
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool Clear() = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetReviewerData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                 std::int32_t plngApproverID, std::int32_t plngReviewerID,
                                 std::int32_t plngReviewerBorgID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Update(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateAndSetNextEscalationDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                                std::int32_t plngSeqNum,
                                                const Variant& p_CustomData = Variant::missing()) = 0;
    // Records the decision held in the step and moves the chain on in one transaction; p_Rs receives
    // the steps whose status changed.
    virtual bool UpdateAndSetNextStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                        std::int32_t plngSeqNum, std::int32_t plngNextApprovalStatusID,
                                        std::shared_ptr<ado::Recordset>& p_Rs,
                                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateNextNotifyDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                      std::int32_t plngSeqNum, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                              std::int32_t plngSeqNum, std::int32_t plngApprovalStatusID,
                              const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApproval);

// The steps of a requisition, and the approvers' in-boxes and the notifier's due lists.
class IApprovals : public virtual IWorkflowCollection {
public:
    virtual std::shared_ptr<IApproval> Item(const Variant& vntIndexKey,
                                            const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant Add(const std::shared_ptr<IApproval>& pclsApproval, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetApprovalDelegationListRs(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_SortBy,
        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetApprovalReqListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                 const std::string& p_SortBy,
                                                                 const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetEscalationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngReqID, std::int32_t plngApprovalTypeID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetNotificationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                  const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                   const std::shared_ptr<IMDataAccess>& p_mda,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovals);

// One approval template of an organization, keyed by the organization and the approval type. Its
// values are properties by name (IRecord): BorgID, ApprovalTypeID, SeqNum, PrevSeqNum, NextSeqNum,
// Enabled, IsParallel, IsCustom, ProgID, URL.
class IBorgApprovalTemplate : public virtual IRecord {
public:
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool Clear() = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Update(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IBorgApprovalTemplate);

// The templates that apply to a requisition, and the custom approval types.
class IBorgApprovalTemplates : public virtual IWorkflowCollection {
public:
    virtual std::shared_ptr<IBorgApprovalTemplate> Item(const Variant& vntIndexKey,
                                                        const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant Add(const std::shared_ptr<IBorgApprovalTemplate>& pclsBAT, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_iReqID,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListCustomRs(const std::string& p_ConnectionString,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IBorgApprovalTemplates);

// The workflow mail: one message to one kind of addressee (1 requisitioner, 2 approver, 3 reviewer,
// 4 administrator, 5 delegate, 6 submitter), and the passes over the host's tenants that remind the
// approvers of due steps and escalate overdue ones.
class IEmailNotifier : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool EmailNotification(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool EmailNotifier(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                               std::int32_t p_lSeqNum, std::int32_t SendToWho, std::int16_t p_iMessageNum,
                               std::int32_t p_lUserID, std::int32_t p_lBorgID, const std::string& p_sComment,
                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool EscalationAndEmail(const Variant& p_CustomData = Variant::missing()) = 0;
    // The selected tenants in the order of "EBO_Sel": their connection strings (p_ListType 0) or ids.
    virtual std::shared_ptr<Collection> GetEBOList(std::int32_t p_ListType,
                                                   const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IEmailNotifier);

// The approval map of one requisition as an HTML fragment for the approval pages: the requester, the
// chain's steps (serial runs and one parallel section), the purchase order and the reviewers, on a grid
// of HTML cells that stay readable after the map is built.
class IDiagram : public virtual IKxFrame {
public:
    virtual std::int16_t HTMLxMax() const = 0;
    virtual std::int16_t HTMLyMax() const = 0;
    // True with the map in HTML_Result; False with an error text there and Error filled.
    virtual bool BuildDataStructure(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                    const std::string& mode, std::int16_t SeqNum, Variant& HTML_Result,
                                    const std::string& psFontFace,
                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::string GetHTML(std::int16_t x, std::int16_t y, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::int16_t GetUIType(std::int16_t x, std::int16_t y,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool SetUIType(std::int16_t x, std::int16_t y, const Variant& value,
                           const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IDiagram);

// An approver's delegation in the organization. Its values are properties by name (IRecord):
// BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled, and the read-only
// DelegateeName, DelegateeLoginID, DelegateeEmail and IsEffective.
class IBorgDelegation : public virtual IRecord {
public:
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetDelegateSearchResultsRs(
        const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sSearchName,
        const std::string& p_sSearchLogin, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IBorgDelegation);

// An approver rule, named by ProgID in an approval template: which approvers a requisition needs and,
// for each approver row, which of its lines that approver's step covers. A rule reports failure through
// Success and Error, never by raising.
class ITriggerInterface : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool CleanUpApprovers(const std::string& p_ConnectionString) = 0;
    // ApproverID, ApproverBorgID, TriggerSpecificParam: one row per step asked for, in order.
    virtual std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_lReqID) = 0;
    // LineNum of every line the row covers, or none when the step answers for the whole requisition.
    virtual std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_lReqID,
                                                          const Variant& p_vTriggerSpecificParam) = 0;
};
KX_REGISTER_INTERFACE(ITriggerInterface);

// The approval engine: builds a requisition's approval chain, records decisions, adds ad hoc approvers,
// reviewers and comments and answers questions about the chain. A failing operation never raises: the
// caller reads Success, ReturnCode and Error.
class IWorkflow : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool AddAfter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                          std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddAfterApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                       std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddBefore(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                           std::int32_t plngSeqNum, std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddBeforeApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                        std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddComments(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                             const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddParallelApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                          std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                             std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Approve(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                         const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) = 0;
    // The approvals count is written back.
    virtual bool BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                      bool p_bPreview, std::int16_t& p_iApprovalsCount,
                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Takes a connection string, not a session: the administrators' clean-up runs without one.
    virtual bool CustomTriggerAdminCleanup(const std::string& p_Session,
                                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetApproverSearchResultsRs(
        const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, const std::string& p_sSearchName,
        const std::string& p_sSearchLogin, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsApprovalStatusExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                       std::int32_t plngApprovalStatusID,
                                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsApprover(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngSeqNum, std::int32_t plngApproverID,
                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngReviewerID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsSupervisorExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                   std::int32_t plngSeqNum, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Reject(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                        const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IWorkflow);

}  // namespace kx
