/*
 * Works out which steps of a requisition's approval chain may proceed and writes the outcome back
 * to the Approval table. ApprovalChain is an in-memory snapshot: load reads the rows, the
 * constructor sorts them and derives the stage order, and ready and blocked test each step's
 * predecessors without touching the database. settleChain loads a snapshot, puts blocked steps
 * back to Waiting, then moves ready ones on, calling startStepDates where dates are wanted.
 * stampOfNewStep stands apart and decides in SQL whether a chain can still take a step.
 */
#include "Database/procedures/ApprovalChain.h"

#include <algorithm>
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr double kEndOfTime = 767011.0;  // 4000-01-01: no date due
constexpr double kMinutesPerDay = 1440.0;

// Null columns read as 0, so a null link names no step and a null AdHocTypeID counts as
// kFromTemplate.
std::int32_t asLong(const Variant& v) { return v.isNull() ? 0 : vb::CLng(v); }

}  // namespace

Date minutesAfter(Date from, std::int32_t minutes) {
    if (minutes <= 0) return Date{kEndOfTime};
    // The divisor is a double, so part-days survive: 90 minutes adds 90 / 1440 = 0.0625 of a day.
    return Date{from.value + minutes / kMinutesPerDay};
}

ApprovalChain ApprovalChain::load(ado::SqlSession& session, std::int32_t reqId) {
    const ado::ResultSet rows = session.query(
        "SELECT SeqNum, PrevSeqNum, NextSeqNum, ApprovalStatusID, AdHocTypeID, ApprovalTypeID FROM Approval "
        "WHERE ReqID = ? ORDER BY SeqNum",
        {Variant(reqId)});
    std::vector<ChainStep> steps;
    if (rows.isRowSet()) {
        for (const auto& row : rows.rowSet->rows) {
            // Values are matched by position, so the SELECT list and the fields of ChainStep must
            // keep the same order.
            steps.push_back(
                {asLong(row[0]), asLong(row[1]), asLong(row[2]), asLong(row[3]), asLong(row[4]), asLong(row[5])});
        }
    }
    return ApprovalChain(std::move(steps));
}

ApprovalChain::ApprovalChain(std::vector<ChainStep> steps) : steps_(std::move(steps)) {
    std::sort(steps_.begin(), steps_.end(), [](const ChainStep& a, const ChainStep& b) { return a.seq < b.seq; });
    // Relies on the sort above, since a type's place is set by its lowest sequence number. Steps
    // of types 5, 5, 2 give typeOrder_ {5, 2}, hence stages 1 and 2.
    for (const ChainStep& s : steps_) {
        const bool inTemplateStage = s.adHoc == kFromTemplate || s.adHoc == kAtStep;
        if (inTemplateStage && std::find(typeOrder_.begin(), typeOrder_.end(), s.type) == typeOrder_.end()) {
            typeOrder_.push_back(s.type);
        }
    }
}

const ChainStep* ApprovalChain::find(std::int32_t seq) const {
    for (const ChainStep& s : steps_) {
        if (s.seq == seq) return &s;
    }
    return nullptr;
}

// Stage 0: added before the chain; 1..n: the approval types in chain order; n + 1: added after.
std::int32_t ApprovalChain::stageOf(const ChainStep& step) const {
    if (step.adHoc == kBeforeChain) return 0;
    if (step.adHoc == kAfterChain) return static_cast<std::int32_t>(typeOrder_.size()) + 1;
    // A type missing from typeOrder_ would land on size + 1, the stage of steps added after;
    // predecessorsOf therefore leaves parallel steps out before asking for a stage.
    const auto at = std::find(typeOrder_.begin(), typeOrder_.end(), step.type);
    return static_cast<std::int32_t>(at - typeOrder_.begin()) + 1;
}

std::vector<std::int32_t> ApprovalChain::predecessorsOf(const ChainStep& step) const {
    std::vector<std::int32_t> links;
    // The test on prev drops both 0 and kParallelEdge, and find drops a link to a step not in the
    // chain, which allApproved could not look up.
    if (step.prev > 0 && find(step.prev)) links.push_back(step.prev);
    for (const ChainStep& s : steps_) {
        // Skipping step.prev keeps a step linked from both sides from being listed twice.
        if (s.next == step.seq && s.seq != step.seq && s.seq != step.prev) links.push_back(s.seq);
    }
    // Any link found overrides the stages; they decide only for a step that starts a segment. With
    // step 1 added before the chain, 2 and 3 of type 5 and an unlinked 4 of type 2, step 4 waits
    // for 1, 2 and 3.
    if (!links.empty() || step.adHoc == kParallelToChain) return links;
    const std::int32_t stage = stageOf(step);
    for (const ChainStep& s : steps_) {
        if (s.adHoc != kParallelToChain && stageOf(s) < stage) links.push_back(s.seq);
    }
    return links;
}

bool ApprovalChain::allApproved(const std::vector<std::int32_t>& seqs) const {
    // Dereferences find unchecked, so seqs must name steps of this chain. An empty list counts as
    // approved, which lets a step without predecessors start at once.
    return std::all_of(seqs.begin(), seqs.end(), [&](std::int32_t seq) { return find(seq)->status == kStepApproved; });
}

std::vector<std::int32_t> ApprovalChain::ready() const {
    std::vector<std::int32_t> seqs;
    for (const ChainStep& s : steps_) {
        if (s.status == kStepWaiting && allApproved(predecessorsOf(s))) seqs.push_back(s.seq);
    }
    return seqs;
}

std::vector<std::int32_t> ApprovalChain::blocked() const {
    std::vector<std::int32_t> seqs;
    for (const ChainStep& s : steps_) {
        if (s.status == kStepPending && !allApproved(predecessorsOf(s))) seqs.push_back(s.seq);
    }
    return seqs;
}

bool ApprovalChain::started() const {
    return std::any_of(steps_.begin(), steps_.end(), [](const ChainStep& s) { return s.status != kStepWaiting; });
}

Variant stampOfNewStep(ado::ProcedureCall& call, std::int32_t reqId) {
    // One read: whether the requisition is with its approvers, whether its chain has been set going (a step
    // has left Waiting, as ApprovalChain::started asks), and its count of line writes.
    const ado::ResultSet found = call.session().query(
        std::string("SELECT CASE WHEN ") + kWithItsApprovers +
            " THEN 1 ELSE 0 END, CASE WHEN EXISTS (SELECT 1 FROM Approval WHERE ReqID = ? AND ApprovalStatusID <> ?) "
            "THEN 1 ELSE 0 END, (SELECT LinesVersion FROM Req WHERE ReqID = ?)",
        {Variant(reqId), Variant(reqId), Variant(kStepWaiting), Variant(reqId)});
    // A SELECT without FROM yields exactly one row, so the first is read without a check.
    const auto& row = found.rowSet->rows[0];
    // Tested before the started flag, because a chain still being decided may well have steps that
    // have left Waiting.
    if (asLong(row[0]) == 1) return row[2];
    if (asLong(row[1]) == 0) return Variant::null();
    call.raiseMessage(kChainNoLongerRuns,
                      "The Requisition's approval chain no longer runs: an approver is added only to a chain being "
                      "built or one its approvers are still deciding. Submit the Requisition again.");
}

void startStepDates(ado::ProcedureCall& call, std::int32_t reqId, std::int32_t seq) {
    const ado::ResultSet found = call.session().query(
        "SELECT ReNotifyTimeOut, ReNotifyCount, EscalationTimeOut FROM Approval WHERE ReqID = ? AND SeqNum = ?",
        {Variant(reqId), Variant(seq)});
    if (!found.isRowSet() || found.rowSet->rows.empty()) return;
    const auto& row = found.rowSet->rows[0];
    const Date now = call.now();
    const std::int32_t reminders = asLong(row[1]);
    // A reminder needs both a positive count and a positive time-out; otherwise the date is the
    // end of time.
    const Date notify = reminders > 0 ? minutesAfter(now, asLong(row[0])) : Date{kEndOfTime};
    call.executeUnwaited(
        "UPDATE Approval SET ApproveBeginDate = ?, NextNotifyDate = ?, NextEscalationDate = ?, ReNotifySent = 0 "
        "WHERE ReqID = ? AND SeqNum = ?",
        {Variant(now), Variant(notify), Variant(minutesAfter(now, asLong(row[2]))), Variant(reqId), Variant(seq)});
}

std::vector<std::int32_t> settleChain(ado::ProcedureCall& call, std::int32_t reqId, std::int32_t status,
                                      bool startDates) {
    const ApprovalChain chain = ApprovalChain::load(call.session(), reqId);
    // Both loops use the statuses as loaded, so a step given Approved here does not release its
    // successors until the chain is settled again.
    for (std::int32_t seq : chain.blocked()) {
        call.executeUnwaited(
            "UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = ? AND ApprovalStatusID = ?",
            {Variant(kStepWaiting), Variant(reqId), Variant(seq), Variant(kStepPending)});
    }
    std::vector<std::int32_t> made;
    for (std::int32_t seq : chain.ready()) {
        const auto changed = call.execute(
            "UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = ? AND ApprovalStatusID = ?",
            {Variant(status), Variant(reqId), Variant(seq), Variant(kStepWaiting)});
        // The UPDATE matches only a step still Waiting; one that no longer is stays untouched and
        // is not reported as made ready.
        if (changed == 0) continue;
        made.push_back(seq);
        if (startDates && status == kStepPending) startStepDates(call, reqId, seq);
    }
    return made;
}

}  // namespace kx::db
