// Approvers added to a requisition's chain by hand: before or after one of its steps, ahead of the
// whole chain, behind it, or beside it. Each addition relinks the chain under the requisition's key
// lock and, once the chain has been set going, applies the readiness rule, so a step put before a
// Pending step takes its place and the step it precedes waits again.
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr double kBeginningOfTime = -36522.0;  // 1800-01-01
constexpr double kEndOfTime = 767011.0;        // 4000-01-01

std::int32_t asLong(const Variant& v) { return v.isNull() ? 0 : vb::CLng(v); }

struct NewStep {
    std::int32_t reqId = 0;
    std::int32_t approverBorgId = 0;
    std::int32_t addedBy = 0;
    std::int32_t approverId = 0;
    std::int32_t adHoc = 0;
    std::int32_t type = 0;
    std::int32_t prev = 0;
    std::int32_t next = 0;
};

// Stores the step, Waiting, with the chain's notification settings (those of its first step) and
// its submitter; without a chain, the adding user submits and nobody is mailed. Returns its number. Only
// a chain being built or still running takes it (stampOfNewStep), with that chain's count of line writes.
std::int32_t insertStep(ado::ProcedureCall& call, const NewStep& step) {
    const Variant stamp = stampOfNewStep(call, step.reqId);
    auto& session = call.session();
    const std::int32_t seq = asLong(
        session.scalar("SELECT COALESCE(MAX(SeqNum), 0) + 1 FROM Approval WHERE ReqID = ?", {Variant(step.reqId)}));
    const ado::ResultSet model = session.query(
        "SELECT SubmitterID, SubmitterNotify, SubmitterNotifySteps, ApproverNotify, ReNotifyCount, ReNotifyTimeOut, "
        "EscalationTimeOut FROM Approval WHERE ReqID = ? ORDER BY SeqNum LIMIT 1",
        {Variant(step.reqId)});
    VariantList settings = {
        Variant(step.addedBy), Variant(false), Variant(false), Variant(false), Variant(0), Variant(0), Variant(0)};
    if (model.isRowSet() && !model.rowSet->rows.empty()) {
        for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = model.rowSet->rows[0][i];
    }
    call.execute(
        "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, ApproverBorgID, "
        "ApprovalStatusID, PrevSeqNum, NextSeqNum, SubmitterNotify, SubmitterNotifySteps, ApproverNotify, "
        "ReNotifyCount, ReNotifyTimeOut, EscalationTimeOut, NextNotifyDate, ApproveBeginDate, ApproveEndDate, "
        "ApprovalCreateDate, NextEscalationDate, Comments, LinesVersion) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)",
        {Variant(step.reqId),
         Variant(seq),
         Variant(step.type),
         Variant(step.adHoc),
         settings[0],
         Variant(step.approverId),
         Variant(step.approverBorgId),
         Variant(kStepWaiting),
         Variant(step.prev),
         Variant(step.next),
         settings[1],
         settings[2],
         settings[3],
         settings[4],
         settings[5],
         settings[6],
         Variant(Date{kEndOfTime}),
         Variant(Date{kBeginningOfTime}),
         Variant(Date{kEndOfTime}),
         Variant(call.now()),
         Variant(Date{kEndOfTime}),
         stamp});
    return seq;
}

// The chain has been set going: the readiness rule places the new step.
void settleIfStarted(ado::ProcedureCall& call, std::int32_t reqId) {
    if (ApprovalChain::load(call.session(), reqId).started()) settleChain(call, reqId, kStepPending, true);
}

// The step an addition is placed at; an unknown step fails the call.
ChainStep stepAt(ado::ProcedureCall& call, std::int32_t reqId, std::int32_t seq) {
    const ApprovalChain chain = ApprovalChain::load(call.session(), reqId);
    for (const ChainStep& s : chain.steps()) {
        if (s.seq == seq) return s;
    }
    call.raise("Requisition " + std::to_string(reqId) + " has no approval step " + std::to_string(seq) + ".");
}

// A step put before or after another joins its segment: the same approval type, and the same ad hoc
// kind when the other was itself added to the chain.
std::int32_t kindBeside(const ChainStep& at) { return at.adHoc == kFromTemplate ? kAtStep : at.adHoc; }

// "Approval_AddBefore": @ReqID requisition, @SeqNum step, @ApproverBorgID approver's organization, @SysUserID adding
// user, @ApproverID approver, @NewSeqNum out: the new step. The new step takes the step's place in the links and the
// step follows it.
void addBefore(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    call.lockKey("Requisition", reqId);
    const ChainStep at = stepAt(call, reqId, asLong(call.arg(1)));
    const std::int32_t seq = insertStep(call, {reqId, asLong(call.arg(2)), asLong(call.arg(3)), asLong(call.arg(4)),
                                               kindBeside(at), at.type, at.prev, at.seq});
    call.execute("UPDATE Approval SET NextSeqNum = ? WHERE ReqID = ? AND NextSeqNum = ? AND SeqNum <> ?",
                 {Variant(seq), Variant(reqId), Variant(at.seq), Variant(seq)});
    call.execute("UPDATE Approval SET PrevSeqNum = ? WHERE ReqID = ? AND SeqNum = ?",
                 {Variant(seq), Variant(reqId), Variant(at.seq)});
    settleIfStarted(call, reqId);
    call.setOutput(5, Variant(seq));
}

// "Approval_AddAfter": the same values; the new step follows the step and takes over its successors.
void addAfter(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    call.lockKey("Requisition", reqId);
    const ChainStep at = stepAt(call, reqId, asLong(call.arg(1)));
    const std::int32_t seq = insertStep(call, {reqId, asLong(call.arg(2)), asLong(call.arg(3)), asLong(call.arg(4)),
                                               kindBeside(at), at.type, at.seq, at.next});
    call.execute("UPDATE Approval SET PrevSeqNum = ? WHERE ReqID = ? AND PrevSeqNum = ? AND SeqNum <> ?",
                 {Variant(seq), Variant(reqId), Variant(at.seq), Variant(seq)});
    call.execute("UPDATE Approval SET NextSeqNum = ? WHERE ReqID = ? AND SeqNum = ?",
                 {Variant(seq), Variant(reqId), Variant(at.seq)});
    settleIfStarted(call, reqId);
    call.setOutput(5, Variant(seq));
}

// "Approval_AddBeforeApproval" / "Approval_AddAfterApproval" / "Approval_AddParallelApproval":
// @ReqID requisition, @ApproverBorgID approver's organization, @SysUserID adding user, @ApproverID approver,
// @NewSeqNum out: the new step.
// A step of its own kind, unlinked: the stages of the chain place it ahead of, behind or beside it.
template <std::int32_t kind>
void addToChain(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    call.lockKey("Requisition", reqId);
    const std::int32_t seq =
        insertStep(call, {reqId, asLong(call.arg(1)), asLong(call.arg(2)), asLong(call.arg(3)), kind, 0, 0, 0});
    settleIfStarted(call, reqId);
    call.setOutput(4, Variant(seq));
}

const ado::ProcedureParameter kReq{"@ReqID", ado::adInteger};
const ado::ProcedureParameter kApproverBorg{"@ApproverBorgID", ado::adInteger};
const ado::ProcedureParameter kAddedBy{"@SysUserID", ado::adInteger};
const ado::ProcedureParameter kApprover{"@ApproverID", ado::adInteger};
const ado::ProcedureParameter kNewSeq{"@NewSeqNum", ado::adInteger, ado::adParamInputOutput};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Approval_AddBefore",
     addBefore,
     {kReq, {"@SeqNum", ado::adInteger}, kApproverBorg, kAddedBy, kApprover, kNewSeq},
     "Adds an approver before a step of a requisition's chain"},
    {"Approval_AddAfter",
     addAfter,
     {kReq, {"@SeqNum", ado::adInteger}, kApproverBorg, kAddedBy, kApprover, kNewSeq},
     "Adds an approver after a step of a requisition's chain"},
    {"Approval_AddBeforeApproval",
     addToChain<kBeforeChain>,
     {kReq, kApproverBorg, kAddedBy, kApprover, kNewSeq},
     "Adds an approver ahead of a requisition's chain"},
    {"Approval_AddAfterApproval",
     addToChain<kAfterChain>,
     {kReq, kApproverBorg, kAddedBy, kApprover, kNewSeq},
     "Adds an approver behind a requisition's chain"},
    {"Approval_AddParallelApproval",
     addToChain<kParallelToChain>,
     {kReq, kApproverBorg, kAddedBy, kApprover, kNewSeq},
     "Adds an approver beside a requisition's chain"},
});

}  // namespace kx::db
