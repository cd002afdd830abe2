// A requisition's approval chain as its links describe it, and the one readiness rule that every
// procedure changing the chain applies: a Waiting step becomes Pending when all its predecessors are
// Approved, and a Pending step whose predecessors are no longer all Approved (a step was put before
// it) waits again.
//
// A step's predecessors are the step its PrevSeqNum names and every step whose NextSeqNum names it
// (so a join step, PrevSeqNum -999, waits for the last step of each branch). A step that no link
// reaches starts a segment; segments follow each other in stages: the steps added before the chain,
// then each approval type's steps in the order the chain lists them (a template's steps share its
// type), then the steps added after the chain. A segment's first step waits for every step of the
// earlier stages. Steps added parallel to the chain wait for nothing and hold nothing up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/com/Variant.h"

namespace kx::ado {
class ProcedureCall;
class SqlSession;
}  // namespace kx::ado

namespace kx::db {

enum AdHocKind : std::int32_t {
    kFromTemplate = 0,
    kBeforeChain = 1,
    kAfterChain = 2,
    kParallelToChain = 3,
    kAtStep = 4,
};

// The link value that marks an edge of a parallel section.
inline constexpr std::int32_t kParallelEdge = -999;

// The condition that a requisition's chain is complete: it has a step and every step is Approved. Both
// markers take the requisition.
inline const std::string kChainComplete =
    "EXISTS (SELECT 1 FROM Approval WHERE ReqID = ?) "
    "AND NOT EXISTS (SELECT 1 FROM Approval WHERE ReqID = ? AND ApprovalStatusID <> " +
    std::to_string(kStepApproved) + ")";

// The statuses of a step still open, pending or waiting (a decision closes it, a suspension ends it), as a
// list for IN.
inline const std::string kOpenStepStatuses =
    "(" + std::to_string(kStepPending) + ", " + std::to_string(kStepWaiting) + ")";

// The condition that every step of a requisition's chain carries the count of line writes its requisition
// has now (Approval.LinesVersion against Req.LinesVersion): the chain is its current submission's, built on
// the lines as they are. A step of no submission (Null) fails it. The marker takes the requisition.
inline constexpr const char* kChainOfItsLines =
    "NOT EXISTS (SELECT 1 FROM Approval sa JOIN Req sq ON sq.ReqID = sa.ReqID WHERE sa.ReqID = ? "
    "AND (sa.LinesVersion IS NULL OR sa.LinesVersion <> sq.LinesVersion))";

// The condition that a requisition is with its approvers: awaiting approval (2), or at 1 or 3, where the
// ERP's public-sector hand-over leaves it while they decide, with a step of its current submission's chain
// still open (pending or waiting, and carrying the count of line writes the requisition has now). Taken
// back (a status a caller writes suspends the open steps), changed (its count of line writes moves on) or
// given a chain outside a submission (unstamped), it is with them no more. The marker takes the requisition.
inline const std::string kWithItsApprovers =
    "EXISTS (SELECT 1 FROM Req wq JOIN Approval wa ON wa.ReqID = wq.ReqID WHERE wq.ReqID = ? AND wq.ReqStatusID IN (" +
    std::to_string(kReqNotSubmitted) + ", " + std::to_string(kReqAwaitingApproval) + ", " +
    std::to_string(kReqReturned) + ") AND wa.ApprovalStatusID IN " + kOpenStepStatuses +
    " AND wa.LinesVersion = wq.LinesVersion)";

// A step added to a chain that no longer runs.
inline constexpr std::int32_t kChainNoLongerRuns = 12180;

struct ChainStep {
    std::int32_t seq = 0;
    std::int32_t prev = 0;
    std::int32_t next = 0;
    std::int32_t status = 0;
    std::int32_t adHoc = 0;
    std::int32_t type = 0;
};

class ApprovalChain {
public:
    // The requisition's steps, by sequence number.
    static ApprovalChain load(ado::SqlSession& session, std::int32_t reqId);
    explicit ApprovalChain(std::vector<ChainStep> steps);

    const std::vector<ChainStep>& steps() const { return steps_; }
    std::vector<std::int32_t> predecessorsOf(const ChainStep& step) const;
    // Waiting steps whose predecessors are all Approved.
    std::vector<std::int32_t> ready() const;
    // Pending steps with a predecessor that is not Approved.
    std::vector<std::int32_t> blocked() const;
    // Some step has left Waiting: the chain has been set going.
    bool started() const;

private:
    const ChainStep* find(std::int32_t seq) const;
    std::int32_t stageOf(const ChainStep& step) const;
    bool allApproved(const std::vector<std::int32_t>& seqs) const;

    std::vector<ChainStep> steps_;
    std::vector<std::int32_t> typeOrder_;  // approval types in the order their first step appears
};

// Applies the readiness rule to the requisition's stored chain inside the call's transaction:
// blocked steps wait again, ready steps take `status`. With startDates, a step made Pending gets the
// dates of a step that has just become due (ApprovalStep::startDates). Returns the steps made ready.
std::vector<std::int32_t> settleChain(ado::ProcedureCall& call, std::int32_t reqId, std::int32_t status,
                                      bool startDates);

// The count of line writes a step added to the requisition's chain carries, read under the requisition's key
// lock (taken before): the requisition's own while it is with its approvers (kWithItsApprovers); none (Null)
// while its chain has not been set going (being built or previewed, or no step yet), which submission's move
// into approval stamps. A chain that has stopped (taken back, rejected, cancelled, complete, or built on
// lines that changed since) takes no step: refused with 12180, nothing written.
Variant stampOfNewStep(ado::ProcedureCall& call, std::int32_t reqId);

// Sets the dates of a step that has just become due: its approval period begins now, the first
// reminder and the escalation fall due after their time-outs (minutes; no time-out, no date).
void startStepDates(ado::ProcedureCall& call, std::int32_t reqId, std::int32_t seq);

// A moment a number of minutes after another; the end of time for no minutes.
Date minutesAfter(Date from, std::int32_t minutes);

}  // namespace kx::db
