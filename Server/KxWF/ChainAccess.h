// Who may read, change and decide a requisition's approval chain. Every question goes to the database
// and the security component at the call; nothing is cached.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ado/ReadAhead.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxUtility03.h"

namespace kx::wf {

// A message of the engine: its number and English text.
struct WorkflowMessage {
    std::int16_t id;
    const char* text;
};

// The refusals of who reaches a chain, the same from the engine and from the step's record. Their
// English texts live here: the base message table does not hold them.
inline constexpr WorkflowMessage kNotTheDecider{
    12156, "User is not the approver of this approval step and does not act for the approver."};
inline constexpr WorkflowMessage kOwnRequisition{
    12158, "A requisitioner cannot decide an approval step of their own Requisition."};
inline constexpr WorkflowMessage kNotInTheChain{12162, "User may not change the approval chain of this Requisition."};
inline constexpr WorkflowMessage kNoChainRead{12159,
                                              "User does not have Requisition privilege to read this approval step."};

// A delegation is its user's own, or one whose organization the writer's approve privilege covers: saved,
// or mailed about, by no one else.
inline constexpr WorkflowMessage kNotTheDelegationOwner{
    12170,
    "Only your own delegation can be saved, unless your approve privilege covers the organization of the user "
    "who delegates."};

// A delegate whose delegation (or one passing the approvals on to them) the requisitioner saved decides no
// step of that requisitioner's requisitions.
inline constexpr WorkflowMessage kDelegatedByRequisitioner{
    12173,
    "A delegation the requisitioner saved does not let its delegate decide a step of the requisitioner's own "
    "Requisition."};

// A step's decision (approved, rejected) is the engine's to write, through its approve and reject: the
// step's record writes none for a caller, nor changes one written.
inline constexpr WorkflowMessage kDecisionOnlyByTheEngine{
    12171, "An approval step is approved or rejected only through the approval engine's decision."};

// The ReturnCode the engine's and the step's refusals of a decider or reader of the chain leave.
inline constexpr std::int32_t kNotTheDeciderCode = 16;
// The ReturnCode a refused writer of the chain leaves.
inline constexpr std::int32_t kNotInTheChainCode = 14;

// The requisition an approval chain belongs to, as the database has it; borgId 0 when it does not exist.
// A question given one asks against it as read earlier in the same call (a step's row carries the
// requisitioner and organization, not the status) instead of reading it again.
struct ChainOwner {
    std::int32_t status = 0;
    std::int32_t requisitionerId = 0;
    std::int32_t borgId = 0;
};
ChainOwner chainOwner(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

// Whether the code, with its scope, covers a document of that user and organization.
bool covers(const std::shared_ptr<IKxSession>& session, const char* code, std::int32_t userId, std::int32_t borgId);

// Whether the user is the requisition's requisitioner, who never approves it.
bool isRequisitioner(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t userId);

// Whether the session's user approves a step of the requisition, or reviews it.
bool approvesOrReviews(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

// Adds to or changes the chain: the requisitioner holding "ree" over it, an approver of its chain, or
// a holder of "bac" whose scope covers the requisition's organization.
bool mayChangeChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

// Writes a new step into the chain: who changes it, or who may submit the requisition ("ret" with its
// scope), since submitting builds the chain.
// It asks against `owner`, the requisition's as read earlier in the same call; when that holds none
// the owner is read (chainOwner's answer) into it, for the caller's next questions.
bool mayWriteChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::optional<ChainOwner>& owner);

// Reads the chain, its steps and reviews: a reader of the requisition ("req" with its scope), one of
// its approvers or reviewers, or a holder of "bac" over its organization.
bool mayReadChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
bool mayReadChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const ChainOwner& owner);

// The same question for a reader whose answer would tell whether the requisition exists (a count, a list,
// a yes or no): a requisition that does not exist is refused as one the reader may not read.
bool mayReadFoundChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

// The engine's own marker (`EngineHandOver`) of one of its steps on a requisition, held in this thread with the
// session it acts with, once it asked who may act: a kind of its own beside the requisition, which nothing a
// page or a script passes can stand in for.
template <const utility::DocumentKind& Kind>
class EngineMarker {
public:
    EngineMarker(const IKxSession& session, std::int32_t reqId) : marker_(session, Kind, reqId) {}

    // Whether the engine holds this marker for this requisition with this session now.
    static bool held(const IKxSession& session, std::int32_t reqId) {
        return utility::EngineHandOver::held(session, Kind, reqId);
    }

private:
    utility::EngineHandOver marker_;
};

// A chain is read through its requisition's owner; the names keep the engine's steps apart from a hand-over.
inline constexpr utility::DocumentKind kChainBuilt{"approval chain", "Req_Sel_StatusCode", 4, 3};
inline constexpr utility::DocumentKind kStepDecided{"approval decision", "Req_Sel_StatusCode", 4, 3};

// The engine's build of a requisition's chain, held around its calls of the approver rules, with the
// builder's session, once it asked who may write the chain: a rule of this library asks that session nothing
// more about that requisition.
using ChainBuild = EngineMarker<kChainBuilt>;
// The engine's decision of a requisition's step, held around the step record's write of the decision, with
// the decider's session, once the engine asked who may decide and found the step Pending: the record writes a
// decision only under it.
using StepDecision = EngineMarker<kStepDecided>;

// Decides a step: its approver, a delegate in force for the approver, or a holder of "bac" whose scope
// covers the approver's organization. A delegate acts only through delegations the step's requisitioner did
// not save: a requisitioner who may write an approver's delegation would otherwise choose who decides.
bool mayDecideFor(const std::shared_ptr<IKxSession>& session, std::int32_t approverId, std::int32_t approverBorgId,
                  std::int32_t requisitionerId);

// The refusal of a user who may not decide a step: 12173 when the user, not the requisitioner, would act for
// the approver but for a delegation the requisitioner saved; `otherwise` else. Asked on a refusal only, to say
// why.
const WorkflowMessage& deciderRefusal(const std::shared_ptr<IKxSession>& session, std::int32_t approverId,
                                      std::int32_t approverBorgId, std::int32_t requisitionerId,
                                      const WorkflowMessage& otherwise);

// The installation setting Ordavia/Workflow/AnyApproverDecides: any holder of "bac" decides any open step.
bool anyApproverDecides(const std::shared_ptr<IKxSession>& session);
// Its read named ahead of the requisition's owner read made before it, then the clock's read that a
// delegation's or a decision's time takes after it: each still asked at every call (ado::ReadAhead).
// Without an owner read (the owner known from a row read earlier in the call) only the clock is named,
// and the setting's read carries it.
struct DecisionReadsAhead {
    explicit DecisionReadsAhead(bool ownerRead = true);
    std::optional<ado::ReadAhead> setting;
    std::optional<ado::ReadAhead> clock;
};

// What deciding a step of the requisition asks, the step's approver and the requisition's owner given
// (as read earlier in the call; a step's row carries it): never its requisitioner; then the setting's
// older rule where it is on, mayDecideFor otherwise.
bool mayDecideStep(const std::shared_ptr<IKxSession>& session, const ChainOwner& owner, std::int32_t approverId,
                   std::int32_t approverBorgId);

}  // namespace kx::wf
