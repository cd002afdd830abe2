#include "Server/KxWF/Workflow.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {

Workflow::Workflow() : ClassFrame({"Workflow", std::string(kWorkflowTitle)}) {}

void Workflow::raiseOwnError() { utility::raiseFailureOf(*this); }

bool Workflow::BuildApprovalProcess(const std::shared_ptr<IKxSession>&, std::int32_t, bool,
                                    std::int16_t& p_iApprovalsCount, const Variant&) {
    p_iApprovalsCount = 0;
    return false;
}

bool Workflow::GetAppIniData(const std::shared_ptr<IKxSession>&, Settings&) { return false; }

bool Workflow::GetRequisitionerID(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t&) { return false; }

std::string Workflow::GetUserName(const std::shared_ptr<IKxSession>&, std::int32_t) { return {}; }

std::vector<std::int32_t> Workflow::GetParentBorgs(const std::shared_ptr<IKxSession>&, std::int32_t) { return {}; }

bool Workflow::ValidateApproverReviewer(std::int32_t, const std::vector<std::int32_t>&) { return false; }

bool Workflow::LogToReqLog(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&) { return false; }

std::shared_ptr<ado::Recordset> Workflow::GetAdHocApprovalsRs(const std::shared_ptr<IKxSession>&, std::int32_t) {
    return nullptr;
}

bool Workflow::SaveApprovalProcess(const std::shared_ptr<IKxSession>&, std::int32_t,
                                   const std::shared_ptr<IApprovalItems>&, const std::shared_ptr<IApprovals>&) {
    return false;
}

bool Workflow::SetPending(const std::shared_ptr<IKxSession>&, std::int32_t) { return false; }

bool Workflow::NotifyPendingApprovers(const std::shared_ptr<IKxSession>&, std::int32_t) { return false; }

void Workflow::notify(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int16_t,
                      std::int32_t, std::int32_t) {}

const DispatchTable& Workflow::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Workflow>()
            .extends(frameMembers())
            .get("ReturnCode", &Workflow::ReturnCode)
            .method("AddAfter", &Workflow::AddAfter, {Variant::missing()})
            .method("AddAfterApprovalChain", &Workflow::AddAfterApprovalChain, {Variant::missing()})
            .method("AddBefore", &Workflow::AddBefore, {Variant::missing()})
            .method("AddBeforeApprovalChain", &Workflow::AddBeforeApprovalChain, {Variant::missing()})
            .method("AddComments", &Workflow::AddComments, {Variant::missing()})
            .method("AddParallelApprovalChain", &Workflow::AddParallelApprovalChain, {Variant::missing()})
            .method("AddReviewer", &Workflow::AddReviewer, {Variant::missing()})
            .method("Approve", &Workflow::Approve, {Variant::missing()})
            .method("BuildApprovalProcess", &Workflow::BuildApprovalProcess, {Variant::missing()})
            .method("Cancel", &Workflow::Cancel, {Variant::missing()})
            .method("CustomTriggerAdminCleanup", &Workflow::CustomTriggerAdminCleanup, {Variant::missing()})
            .method("GetApprovalCount", &Workflow::GetApprovalCount, {Variant::missing()})
            .method("GetApproverSearchResultsRs", &Workflow::GetApproverSearchResultsRs, {Variant::missing()})
            .method("IsApprovalStatusExist", &Workflow::IsApprovalStatusExist, {Variant::missing()})
            .method("IsApprover", &Workflow::IsApprover, {Variant::missing()})
            .method("IsReviewer", &Workflow::IsReviewer, {Variant::missing()})
            .method("IsSupervisorExist", &Workflow::IsSupervisorExist, {Variant::missing()})
            .method("Reject", &Workflow::Reject, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.Workflow", Workflow);

// ---- Ad hoc approvers, decisions, reviewers, comments, queries and rule clean-up ----

bool Workflow::AddAfter(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        const Variant&) {
    return false;
}
bool Workflow::AddAfterApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                     const Variant&) {
    return false;
}
bool Workflow::AddBefore(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const Variant&) {
    return false;
}
bool Workflow::AddBeforeApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                      const Variant&) {
    return false;
}
bool Workflow::AddComments(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&, const Variant&) {
    return false;
}
bool Workflow::AddParallelApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                        const Variant&) {
    return false;
}
bool Workflow::AddReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                           const Variant&) {
    return false;
}
bool Workflow::Approve(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                       const Variant&) {
    return false;
}
bool Workflow::Cancel(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) { return false; }
bool Workflow::CustomTriggerAdminCleanup(const std::string&, const Variant&) { return false; }
std::int32_t Workflow::GetApprovalCount(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) { return 0; }
std::shared_ptr<ado::Recordset> Workflow::GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                                     const std::string&, const std::string&,
                                                                     const Variant&) {
    return nullptr;
}
bool Workflow::IsApprovalStatusExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::IsApprover(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                          const Variant&) {
    return false;
}
bool Workflow::IsReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::IsSupervisorExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::Reject(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                      const Variant&) {
    return false;
}

}  // namespace kx::wf
