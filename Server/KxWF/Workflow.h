// The approval engine: builds a requisition's approval chain from the approval templates and their
// approver rules, stores it and makes its first steps pending, and carries decisions, ad hoc
// approvers, reviewers and comments through it. A caller makes a fresh object for each call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/References/KxReq03.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

// What Approve and Reject differ in, and the five ways of adding an approver by hand (Workflow.cpp).
struct DecisionKind;
struct AdHocKind;

class Workflow : public utility::ClassFrame, public IWorkflow {
public:
    Workflow();

    std::int32_t ReturnCode() const override { return returnCode_; }
    bool AddAfter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                  std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                  const Variant& p_CustomData = Variant::missing()) override;
    bool AddAfterApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                               std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                               const Variant& p_CustomData = Variant::missing()) override;
    bool AddBefore(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                   std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                   const Variant& p_CustomData = Variant::missing()) override;
    bool AddBeforeApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                const Variant& p_CustomData = Variant::missing()) override;
    bool AddComments(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                     const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) override;
    bool AddParallelApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                  std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                  const Variant& p_CustomData = Variant::missing()) override;
    bool AddReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngReviewerID,
                     std::int32_t plngReviewerBorgID, const Variant& p_CustomData = Variant::missing()) override;
    bool Approve(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                 const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) override;
    bool BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, bool p_bPreview,
                              std::int16_t& p_iApprovalsCount,
                              const Variant& p_CustomData = Variant::missing()) override;
    bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool CustomTriggerAdminCleanup(const std::string& p_Session,
                                   const Variant& p_CustomData = Variant::missing()) override;
    std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetApproverSearchResultsRs(
        const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, const std::string& p_sSearchName,
        const std::string& p_sSearchLogin, const Variant& p_CustomData = Variant::missing()) override;
    bool IsApprovalStatusExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                               std::int32_t plngApprovalStatusID,
                               const Variant& p_CustomData = Variant::missing()) override;
    bool IsApprover(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                    std::int32_t plngApproverID, const Variant& p_CustomData = Variant::missing()) override;
    bool IsReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngReviewerID,
                    const Variant& p_CustomData = Variant::missing()) override;
    bool IsSupervisorExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                           std::int32_t plngSeqNum, const Variant& p_CustomData = Variant::missing()) override;
    bool Reject(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                const std::string& pstrComments, const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // IsSupervisorExist without its reader's question, for the escalation pass: its due list gave it only the
    // steps its service user may hand on (Approvals::dueList), and the hand-on asks again.
    bool supervisorOfDueStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);

private:
    // The section "Workflow" of the configuration, copied into every new step.
    struct Settings {
        std::int16_t submitterNotify = 0;
        std::int16_t submitterNotifySteps = 0;
        std::int16_t approverNotify = 0;
        std::int16_t reNotifyCount = 0;
        std::int32_t reNotifyTimeOut = 0;
        std::int32_t escalationTimeOut = 0;
    };

    // The private procedures the operations share. Each records its own failure (location
    // "Workflow::<name>") and reports it through its result; the caller raises the engine's error again
    // with raiseOwnError.
    bool GetAppIniData(const std::shared_ptr<IKxSession>& session, Settings& settings);
    std::string GetUserName(const std::shared_ptr<IKxSession>& session, std::int32_t userId);
    std::vector<std::int32_t> GetParentBorgs(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    bool ValidateApproverReviewer(std::int32_t borgId, const std::vector<std::int32_t>& borgs);
    bool LogToReqLog(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const std::string& comment);
    std::shared_ptr<ado::Recordset> GetAdHocApprovalsRs(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    bool SetPending(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    bool NotifyPendingApprovers(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                const ChainOwner& owner);

    // One workflow mail through the notifier; its failure is raised.
    void notify(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                std::int32_t sendToWho, std::int16_t message, std::int32_t userId = 0, std::int32_t borgId = 0);
    // The mail about a step the caller's decision has just changed: the step as the decision left it.
    void notifyOfDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                          std::int32_t sendToWho, std::int16_t message);
    // The requisition log entry of a committed decision, in the decider's name. The decision was the
    // question: a delegate or a scope holder who may decide need not edit the requisition to have it logged.
    bool logDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const std::string& comment);
    // Raises the engine's own recorded error again, after a private procedure failed.
    [[noreturn]] void raiseOwnError();
    void setReturnCode(std::int32_t value) { returnCode_ = value; }

    // Building the chain (the approval templates' rules asked in list order, the steps numbered and
    // linked in memory) and replacing the stored one.
    struct Chain;
    struct Rebuild;
    Chain buildChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const Settings& settings,
                     std::int32_t requisitioner);
    void addTemplateSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                          IBorgApprovalTemplate& approvalTemplate, Chain& chain);
    // Sorts the old chain's ad hoc approvers and the reviewers into those kept and those dropped.
    Rebuild planRebuild(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const Chain& chain,
                        const ChainOwner& owner);
    // One transaction: the new steps and items replace the old ones (the steps' access questions asked
    // against the owner the build read), the kept ad hoc approvers are added again and, outside a
    // preview, the dropped reviewers are removed. A preview leaves a chain
    // that has been set going as it is.
    bool SaveApprovalProcess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const Chain& chain,
                             const Rebuild& rebuild, const ChainOwner& owner, bool preview);
    // Fails with the gathered removal messages, if any.
    void reportRemovals(const std::shared_ptr<IKxSession>& session, const Rebuild& rebuild, bool preview);

    // Decisions, ad hoc approvers, reviewers and queries.
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, std::int32_t code,
                             const WorkflowMessage& message);
    // Whether another user (a reviewer) holds the code: asked without the caller's session.
    bool holdsPrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t borgId, std::int32_t userId,
                        const std::string& code);
    // Whether the session's own user holds "bac": asked with the session.
    bool holdsApprovePrivilege(const std::shared_ptr<IKxSession>& session);
    std::shared_ptr<ICDataAccess> executor(const std::shared_ptr<IKxSession>& session);
    std::int32_t outputOf(const std::shared_ptr<IKxSession>& session, const std::string& procedure, VariantList values);
    // A yes-or-no question about a requisition's chain, asked only by a reader of the chain (12159, ReturnCode
    // 16, the same for a requisition that does not exist).
    bool counts(std::string_view member, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                const std::string& procedure, VariantList values);
    // Whether the user approves a step of the requisition or reviews it: the ad hoc additions' own question,
    // after they asked who may change the chain.
    bool involved(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t userId);
    std::shared_ptr<IRequisition> requisitionObject();
    [[noreturn]] void failWithLoggedError(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                          const IKxFrame& requisition, const WorkflowMessage& prefix,
                                          bool decided = false);
    // `decided`: the steps are those the caller's decision has just changed (notifyOfDecision).
    void notifySteps(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<ado::Recordset>& steps,
                     std::int16_t message, bool decided = false);
    void requireDecider(const std::shared_ptr<IKxSession>& session, IApproval& step, std::int32_t requisitioner);
    // Refuses a decision on a step that is no longer open, with what became of it.
    void refuseUndecidable(const std::shared_ptr<IKxSession>& session, const DecisionKind& kind, std::int32_t reqId,
                           std::int32_t status);
    // The numbers of the requisition's steps still open (pending or waiting).
    std::vector<std::int32_t> openSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    [[noreturn]] void refuseLateDecision(const std::shared_ptr<IKxSession>& session, const DecisionKind& kind,
                                         const IApproval& step);
    std::shared_ptr<ado::Recordset> recordDecision(const std::shared_ptr<IKxSession>& session, const DecisionKind& kind,
                                                   std::int32_t reqId, std::int32_t seqNum, const std::string& comments,
                                                   IApproval& step, std::string& logText);
    void finishChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    bool addApprover(const AdHocKind& kind, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                     std::int32_t seqNum, std::int32_t approverId, std::int32_t approverBorgId);

    std::int32_t returnCode_ = 0;
};

// The escalation pass's question whether a due step's approver has a supervisor: the library's own engine
// through supervisorOfDueStep, a replacement class through IsSupervisorExist.
bool supervisorOfDueStep(IWorkflow& workflow, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                         std::int32_t seqNum);

}  // namespace kx::wf
