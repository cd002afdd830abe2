// The approval steps of a requisition's chain: one step with its names, storing and deleting steps,
// the decisions and the timers, the chain's lists and counts. Every procedure that changes a chain
// holds the requisition's key lock to the end of its transaction, and a decision changes a step only
// while it is still open, so two people deciding at once give one decision and one refusal.
#include <string>
#include <vector>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/Delegations.h"
#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

constexpr char kLockScope[] = "Requisition";

// Refusals of a decision on a step that is no longer open (the product's messages).
constexpr std::int32_t kDecidedByOther = 12078;
constexpr std::int32_t kApprovedByOther = 12079;
constexpr std::int32_t kRejectedByOther = 12080;
constexpr std::int32_t kSuspendedBySystem = 12081;
constexpr std::int32_t kNoSuchStep = 12160;
constexpr std::int32_t kDecisionOnlyByTheEngine = 12171;
constexpr std::int32_t kTemplateStepKept = 12172;
constexpr std::int32_t kSuspendedStays = 12181;

std::int32_t asLong(const Variant& v) { return v.isNull() ? 0 : vb::CLng(v); }

// A step with the names, codes and requisition details that belong to it.
constexpr char kStepView[] =
    "SELECT a.ReqID, a.SeqNum, a.ApprovalTypeID, a.AdHocTypeID, a.SubmitterID, a.ApproverID, a.ApproverBorgID, "
    "a.ApprovalStatusID, a.PrevSeqNum, a.NextSeqNum, a.SubmitterNotify, a.SubmitterNotifySteps, a.ApproverNotify, "
    "a.ReNotifyCount, a.NextNotifyDate, a.ApproveBeginDate, a.ApproveEndDate, a.ApprovalCreateDate, "
    "a.ReNotifyTimeOut, a.EscalationTimeOut, a.NextEscalationDate, a.Comments, a.ActedByID, "
    "r.ReqName, r.ReqCreateDate, r.ReqJustification, "
    "su.Name AS SubmitterName, su.Email AS SubmitterEmail, "
    "au.Name AS ApproverName, au.Email AS ApproverEmail, ab.BorgName AS ApproverBorgName, "
    "t.ApprovalTypeCode, t.ApprovalTypeDesc, h.AdHocTypeCode, h.AdHocTypeDesc, "
    "st.ApprovalStatusCode, st.ApprovalStatusDesc, "
    "r.RequisitionerID, ru.Name AS RequisitionerName, ru.Email AS RequisitionerEmail, "
    "r.ReqSubmitterID, rs.Name AS ReqSubmitterName, rs.Email AS ReqSubmitterEmail, "
    "r.ReqBorgID, rb.BorgName AS ReqBorgName, xu.Name AS ActedByName "
    "FROM Approval a "
    "LEFT JOIN ApprovalRequisition r ON r.ReqID = a.ReqID "
    "LEFT JOIN SysUser su ON su.SysUserID = a.SubmitterID "
    "LEFT JOIN SysUser au ON au.SysUserID = a.ApproverID "
    "LEFT JOIN Borg ab ON ab.BorgID = a.ApproverBorgID "
    "LEFT JOIN ApprovalType t ON t.ApprovalTypeID = a.ApprovalTypeID "
    "LEFT JOIN AdHocType h ON h.AdHocTypeID = a.AdHocTypeID "
    "LEFT JOIN ApprovalStatus st ON st.ApprovalStatusID = a.ApprovalStatusID "
    "LEFT JOIN SysUser ru ON ru.SysUserID = r.RequisitionerID "
    "LEFT JOIN SysUser rs ON rs.SysUserID = r.ReqSubmitterID "
    "LEFT JOIN Borg rb ON rb.BorgID = r.ReqBorgID "
    "LEFT JOIN SysUser xu ON xu.SysUserID = a.ActedByID ";

// The computed columns' types, so both engines describe them alike.
const std::vector<ado::ColumnType> kStepViewTypes = {
    {"ReqName", ado::adVarWChar, 100},           {"ReqCreateDate", ado::adDBTimeStamp},
    {"ReqJustification", ado::adVarWChar, 2000}, {"RequisitionerID", ado::adInteger},
    {"ReqSubmitterID", ado::adInteger},          {"ReqBorgID", ado::adInteger}};

// The columns of the step rows the decisions return.
constexpr char kChangedSteps[] =
    "SELECT ReqID, SeqNum, ApproverID, ApproverBorgID, ApprovalStatusID FROM Approval WHERE ReqID = ? AND SeqNum IN ";

void lock(ado::ProcedureCall& call, std::int32_t reqId) { call.lockKey(kLockScope, reqId); }

void returnSteps(ado::ProcedureCall& call, std::int32_t reqId, const std::vector<std::int32_t>& seqs) {
    VariantList values{Variant(reqId)};
    std::string markers = "(";
    for (std::size_t i = 0; i < seqs.size(); ++i) {
        markers += i ? ", ?" : "?";
        values.push_back(Variant(seqs[i]));
    }
    if (seqs.empty()) markers += "NULL";
    call.returnRows(std::string(kChangedSteps) + markers + ") ORDER BY SeqNum", values);
}

// The chain moves on after a change only once it has been set going: a chain being built stays
// Waiting until "Approval_Upd_Pending".
void settleIfStarted(ado::ProcedureCall& call, std::int32_t reqId) {
    if (ApprovalChain::load(call.session(), reqId).started()) settleChain(call, reqId, kStepPending, true);
}

// "Approval_Sel": @ReqID requisition, @SeqNum step. Its one statement can be named ahead (ReadAhead.h).
ado::AheadRead approvalRead(const VariantList& values) {
    return {std::string(kStepView) + "WHERE a.ReqID = ? AND a.SeqNum = ?", values};
}

void approvalSel(ado::ProcedureCall& call) {
    const ado::AheadRead read = approvalRead({call.arg(0), call.arg(1)});
    call.returnRows(read.sql, read.values, kStepViewTypes);
}

// "Approval_Lst": @ReqID requisition, @ApprovalTypeID approval type (0: every type). The chain's steps in order.
void approvalLst(ado::ProcedureCall& call) {
    call.returnRows(std::string(kStepView) +
                        "WHERE a.ReqID = ? AND (CAST(? AS INTEGER) = 0 OR a.ApprovalTypeID = ?) ORDER BY a.SeqNum",
                    {call.arg(0), call.arg(1), call.arg(1)}, kStepViewTypes);
}

// "Approval_Sel_Reviewer": @ReqID requisition, @ApproverID approver, @ReviewerID reviewer, @ReviewerBorgID reviewer's
// organization. The reviewer's view of the requisition, with the approver named; no row without that review.
void approvalSelReviewer(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT v.ReqID, r.ReqName, r.ReqCreateDate, r.ReqJustification, r.ReqBorgID, rb.BorgName AS ReqBorgName, "
        "v.ReviewerID, vu.Name AS ReviewerName, vu.Email AS ReviewerEmail, vb.BorgName AS ReviewerBorgName, "
        "au.SysUserID AS ApproverID, au.Name AS ApproverName, au.Email AS ApproverEmail, "
        "r.RequisitionerID, ru.Name AS RequisitionerName, ru.Email AS RequisitionerEmail, "
        "r.ReqSubmitterID, rs.Name AS ReqSubmitterName, rs.Email AS ReqSubmitterEmail, v.Comments "
        "FROM ApprovalReview v "
        "LEFT JOIN ApprovalRequisition r ON r.ReqID = v.ReqID "
        "LEFT JOIN Borg rb ON rb.BorgID = r.ReqBorgID "
        "LEFT JOIN SysUser vu ON vu.SysUserID = v.ReviewerID "
        "LEFT JOIN Borg vb ON vb.BorgID = v.ReviewerBorgID "
        "LEFT JOIN SysUser au ON au.SysUserID = ? "
        "LEFT JOIN SysUser ru ON ru.SysUserID = r.RequisitionerID "
        "LEFT JOIN SysUser rs ON rs.SysUserID = r.ReqSubmitterID "
        "WHERE v.ReqID = ? AND v.ReviewerID = ? AND v.ReviewerBorgID = ?",
        {call.arg(1), call.arg(0), call.arg(2), call.arg(3)}, kStepViewTypes);
}

constexpr char kStepColumns[] =
    "ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, ApproverBorgID, ApprovalStatusID, "
    "PrevSeqNum, NextSeqNum, SubmitterNotify, SubmitterNotifySteps, ApproverNotify, ReNotifyCount, NextNotifyDate, "
    "ApproveBeginDate, ApproveEndDate, ApprovalCreateDate, ReNotifyTimeOut, EscalationTimeOut, NextEscalationDate, "
    "Comments";

VariantList stepValues(const ado::ProcedureCall& call) {
    VariantList values;
    for (std::size_t i = 0; i < 22; ++i) values.push_back(call.arg(i));
    return values;
}

// Whether a step's status is a decision, which the engine's decision alone writes ("Approval_Upd_Action").
bool isDecision(const Variant& status) {
    const std::int32_t value = asLong(status);
    return value == kStepApproved || value == kStepRejected;
}

void refuseDecision(ado::ProcedureCall& call) {
    call.raiseMessage(kDecisionOnlyByTheEngine,
                      "An approval step is approved or rejected only through the approval engine's decision.");
}

// A step of the chain submission built from the templates, while that chain runs, is the template's
// approval: deleting it, or making it one a caller added, would pass the requisition on as if approved.
void refuseTemplateStepChange(ado::ProcedureCall& call) {
    call.raiseMessage(kTemplateStepKept,
                      "A step of the approval chain its templates give is decided, not deleted, while the "
                      "Requisition awaits approval.");
}

// A suspended step belongs to a chain that stopped (a rejection, a cancellation, the requisition taken out of
// its approval): it decides nothing again, so no write moves it back to open. A new submission builds a new
// chain. Refused, nothing written.
void refuseRevival(ado::ProcedureCall& call, const Variant& stored, const Variant& to) {
    if (stored.isNull() || asLong(stored) != kStepSuspended || asLong(to) == kStepSuspended) return;
    call.raiseMessage(kSuspendedStays,
                      "An approval step once suspended stays suspended: its chain has stopped. Submit the "
                      "Requisition again for a new chain.");
}

// The stored status of the step the first two values name (Null when the chain does not have it), read under
// the requisition's lock.
Variant stepStatus(ado::ProcedureCall& call) {
    return call.session().scalar("SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? AND SeqNum = ?",
                                 {call.arg(0), call.arg(1)});
}
// The same, refused when the chain does not have the step, so its caller never takes nothing done for done.
Variant storedStatus(ado::ProcedureCall& call) {
    const Variant stored = stepStatus(call);
    if (stored.isNull()) call.raiseMessage(kNoSuchStep, "The approval step does not exist.");
    return stored;
}

// "Approval_Ins": the 22 values of a step, in the column order above. Only a chain being built or still
// running takes it, stamped with that chain's count of line writes (stampOfNewStep).
void approvalIns(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    VariantList values = stepValues(call);
    values.push_back(stampOfNewStep(call, asLong(call.arg(0))));
    call.execute(std::string("INSERT INTO Approval (") + kStepColumns +
                     ", LinesVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 values);
}

// "Approval_Upd": the same 22 values; the step is found by the first two. A status that makes or unmakes a
// decision, or reopens a suspended step, is refused, nothing written.
void approvalUpd(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    const Variant stored = stepStatus(call);
    if (!stored.isNull() && asLong(stored) != asLong(call.arg(7)) && (isDecision(stored) || isDecision(call.arg(7))))
        refuseDecision(call);
    refuseRevival(call, stored, call.arg(7));
    // Nor does a template's step of a running chain become one a caller added, which could then be deleted.
    const Variant kind = call.session().scalar(
        std::string("SELECT AdHocTypeID FROM Approval WHERE ReqID = ? AND SeqNum = ? AND ") + kWithItsApprovers,
        {call.arg(0), call.arg(1), call.arg(0)});
    if (!kind.isNull() && asLong(kind) == kFromTemplate && asLong(call.arg(3)) != kFromTemplate)
        refuseTemplateStepChange(call);
    VariantList values = stepValues(call);
    values.push_back(call.arg(0));
    values.push_back(call.arg(1));
    values.erase(values.begin(), values.begin() + 2);
    call.execute(
        "UPDATE Approval SET ApprovalTypeID = ?, AdHocTypeID = ?, SubmitterID = ?, ApproverID = ?, ApproverBorgID = ?, "
        "ApprovalStatusID = ?, PrevSeqNum = ?, NextSeqNum = ?, SubmitterNotify = ?, SubmitterNotifySteps = ?, "
        "ApproverNotify = ?, ReNotifyCount = ?, NextNotifyDate = ?, ApproveBeginDate = ?, ApproveEndDate = ?, "
        "ApprovalCreateDate = ?, ReNotifyTimeOut = ?, EscalationTimeOut = ?, NextEscalationDate = ?, Comments = ? "
        "WHERE ReqID = ? AND SeqNum = ?",
        values);
}

// "Approval_Del": @ReqID requisition, @SeqNum step (0: every step of the requisition). The steps' lines go
// with them; the neighbours of a single step deleted are linked to each other, and the chain moves on.
void approvalDel(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    const std::int32_t seq = asLong(call.arg(1));
    lock(call, reqId);
    if (seq == 0) {
        call.execute("DELETE FROM Approval WHERE ReqID = ?", {Variant(reqId)});
        return;
    }
    const ado::ResultSet found =
        call.session().query(std::string("SELECT PrevSeqNum, NextSeqNum, AdHocTypeID, CASE WHEN ") + kWithItsApprovers +
                                 " THEN 1 ELSE 0 END FROM Approval WHERE ReqID = ? AND SeqNum = ?",
                             {Variant(reqId), Variant(reqId), Variant(seq)});
    if (!found.isRowSet() || found.rowSet->rows.empty()) return;
    const auto& step = found.rowSet->rows[0];
    const bool withItsApprovers = asLong(step[3]) == 1;
    if (asLong(step[2]) == kFromTemplate && withItsApprovers) refuseTemplateStepChange(call);
    const Variant prev = step[0];
    const Variant next = step[1];
    call.execute("DELETE FROM Approval WHERE ReqID = ? AND SeqNum = ?", {Variant(reqId), Variant(seq)});
    call.execute("UPDATE Approval SET NextSeqNum = ? WHERE ReqID = ? AND NextSeqNum = ?",
                 {next, Variant(reqId), Variant(seq)});
    call.execute("UPDATE Approval SET PrevSeqNum = ? WHERE ReqID = ? AND PrevSeqNum = ?",
                 {prev, Variant(reqId), Variant(seq)});
    settleIfStarted(call, reqId);
}

// "Approval_Cnt": @ReqID requisition, @Count out: the number of its steps.
void approvalCnt(ado::ProcedureCall& call) {
    call.setOutput(
        1, Variant(vb::CLng(call.session().scalar("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {call.arg(0)}))));
}

// A rejected step rejects its requisition (with its lines) in the same call, under the same lock:
// the decision and the requisition's status stand or fall together, whoever decided (a delegate
// holding no requisition privilege too).
void rejectRequisition(ado::ProcedureCall& call, std::int32_t reqId) {
    const Variant now(call.now());
    const Variant rejected(kReqRejected);
    call.execute("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?", {rejected, now, Variant(reqId)});
    call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                 {rejected, now, Variant(reqId)});
}

// A step still open: pending or waiting (a decision closes it, a rejection suspends it).
const std::string kOpenStep = "ApprovalStatusID IN " + kOpenStepStatuses;

// Steps of a cancelled requisition are never decided nor due.
const std::string kOfOpenRequisition =
    "NOT EXISTS (SELECT 1 FROM Req c WHERE c.ReqID = a.ReqID AND c.ReqStatusID = " + std::to_string(kReqCancelled) +
    ") ";

bool cancelled(ado::ProcedureCall& call, std::int32_t reqId) {
    return vb::CLng(call.session().scalar("SELECT COUNT(*) FROM Req WHERE ReqID = ? AND ReqStatusID = ?",
                                          {Variant(reqId), Variant(kReqCancelled)})) > 0;
}

[[noreturn]] void raiseSuspended(const ado::ProcedureCall& call) {
    call.raiseMessage(kSuspendedBySystem,
                      "This approval step is suspended by system because it has been rejected or cancelled by other "
                      "user.");
}

// Whether the requisition's suspended steps stopped because it was taken out of its approval: a status written to
// it while its chain ran (its requisitioner's take-back, Req_Upd_ReqStatus) suspends the steps still open and
// leaves it neither awaiting approval nor cancelled, with no step rejected. A rejection leaves its rejected step
// and a cancellation its status, so what each suspending writer did is read from what it left; no column keeps it.
bool takenBack(ado::ProcedureCall& call, std::int32_t reqId) {
    return !call.session()
                .scalar(
                    "SELECT 1 FROM Req WHERE ReqID = ? AND ReqStatusID NOT IN (?, ?) AND NOT EXISTS "
                    "(SELECT 1 FROM Approval WHERE ReqID = ? AND ApprovalStatusID = ?)",
                    {Variant(reqId), Variant(kReqAwaitingApproval), Variant(kReqCancelled), Variant(reqId),
                     Variant(kStepRejected)})
                .isNull();
}

// A decision on a suspended step, refused with why its chain stopped: taken back, the requisition's next
// submission asks again (12190); otherwise another user rejected or cancelled it (12081).
[[noreturn]] void raiseSuspendedStep(ado::ProcedureCall& call, std::int32_t reqId) {
    if (takenBack(call, reqId)) call.raiseMessage(kStepOfRequisitionTakenBack, kStepOfRequisitionTakenBackText);
    raiseSuspended(call);
}

// "Approval_Upd_Action": @ReqID requisition, @SeqNum step, @ApprovalStatusID status, @ApproveEndDate end date,
// @Comments comments, and optionally @ActedByID the user who records it. An approval or rejection is stored only while
// the step is still open (Pending or Waiting); otherwise it is refused with the step's fate. A rejection marks the
// requisition rejected with it. Any other status never reopens a suspended step.
void approvalUpdAction(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    const std::int32_t seq = asLong(call.arg(1));
    const std::int32_t status = asLong(call.arg(2));
    lock(call, reqId);
    const Variant actedBy = call.argCount() > 5 ? call.arg(5) : Variant::null();
    const bool decision = status == kStepApproved || status == kStepRejected;
    // A cancelled requisition's steps are closed with it, whatever their own status still says.
    if (decision && cancelled(call, reqId)) raiseSuspended(call);
    if (!decision) {
        // Another status never writes over a decision, as "Approval_Upd_Status" refuses too.
        const Variant stored = stepStatus(call);
        if (isDecision(stored)) refuseDecision(call);
        refuseRevival(call, stored, call.arg(2));
    }
    const auto changed =
        call.execute(std::string("UPDATE Approval SET ApprovalStatusID = ?, ApproveEndDate = ?, Comments = ?, "
                                 "ActedByID = COALESCE(CAST(? AS INTEGER), ActedByID) WHERE ReqID = ? AND SeqNum = ?") +
                         (decision ? " AND " + kOpenStep : ""),
                     {Variant(status), call.arg(3), call.arg(4), actedBy, Variant(reqId), Variant(seq)});
    if (changed > 0) {
        if (status == kStepRejected) rejectRequisition(call, reqId);
        return;
    }
    const Variant now = call.session().scalar("SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? AND SeqNum = ?",
                                              {Variant(reqId), Variant(seq)});
    switch (asLong(now)) {
        case kStepApproved: call.raiseMessage(kApprovedByOther, "This approval step has been approved by other user.");
        case kStepRejected: call.raiseMessage(kRejectedByOther, "This approval step has been rejected by other user.");
        case kStepSuspended: raiseSuspendedStep(call, reqId);
        default:
            call.raiseMessage(kDecidedByOther, "This Requisition has been approved/rejected/cancelled by other user.");
    }
}

// "Approval_Upd_NextStatus": @ReqID requisition, @SeqNum decided step, @NextSeqNum its next step, @NextApprovalStatusID
// the status the steps that become due take (3). Applies the readiness rule to the whole chain and returns the steps it
// made due.
void approvalUpdNextStatus(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    lock(call, reqId);
    returnSteps(call, reqId, settleChain(call, reqId, asLong(call.arg(3)), false));
}

// "Approval_Upd_SuspendedStatus": @ReqID requisition, @NextApprovalStatusID the status the open steps take (5). Returns
// them.
void approvalUpdSuspended(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    lock(call, reqId);
    const ado::ResultSet open = call.session().query(
        "SELECT SeqNum FROM Approval WHERE ReqID = ? AND " + kOpenStep + " ORDER BY SeqNum", {Variant(reqId)});
    std::vector<std::int32_t> seqs;
    for (const auto& row : open.rowSet->rows) seqs.push_back(asLong(row[0]));
    call.execute("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND " + kOpenStep,
                 {call.arg(1), Variant(reqId)});
    returnSteps(call, reqId, seqs);
}

// "Approval_Upd_NextDate": @ReqID requisition, @SeqNum step that has just become due.
void approvalUpdNextDate(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    startStepDates(call, asLong(call.arg(0)), asLong(call.arg(1)));
}

// "Approval_Upd_Status": @ReqID requisition, @SeqNum step, @ApprovalStatusID status. Sets the status as given, neither
// a decision nor over one, nor a suspended step back to open (refused, nothing written); a step the chain does not
// have is refused.
void approvalUpdStatus(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    const Variant stored = storedStatus(call);
    if (isDecision(stored) || isDecision(call.arg(2))) refuseDecision(call);
    refuseRevival(call, stored, call.arg(2));
    call.execute("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = ?",
                 {call.arg(2), call.arg(0), call.arg(1)});
}

// "Approval_Upd_Pending": @ReqID requisition. Sets a stored chain going: the steps that wait for nothing
// become Pending with their dates.
void approvalUpdPending(ado::ProcedureCall& call) {
    const std::int32_t reqId = asLong(call.arg(0));
    lock(call, reqId);
    settleChain(call, reqId, kStepPending, true);
}

// "Approval_Upd_NextNotifyDate": @ReqID requisition, @SeqNum step. Counts the reminder just sent and sets the
// next one after the time-out, while reminders are left.
void approvalUpdNextNotify(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    const ado::ResultSet found = call.session().query(
        "SELECT ReNotifySent, ReNotifyCount, ReNotifyTimeOut FROM Approval "
        "WHERE ReqID = ? AND SeqNum = ?",
        {call.arg(0), call.arg(1)});
    if (found.rowSet->rows.empty()) return;
    const auto& row = found.rowSet->rows[0];
    const std::int32_t sent = asLong(row[0]) + 1;
    const std::int32_t minutes = sent < asLong(row[1]) ? asLong(row[2]) : 0;
    call.execute("UPDATE Approval SET ReNotifySent = ?, NextNotifyDate = ? WHERE ReqID = ? AND SeqNum = ?",
                 {Variant(sent), Variant(minutesAfter(call.now(), minutes)), call.arg(0), call.arg(1)});
}

// The approver's supervisor in the organization the step is approved in, or 0.
std::int32_t supervisorOf(ado::ProcedureCall& call, const Variant& reqId, const Variant& seq) {
    return asLong(call.session().scalar(
        "SELECT bu.SupervisorID FROM Approval a JOIN BorgUser bu ON bu.BorgID = a.ApproverBorgID "
        "AND bu.SysUserID = a.ApproverID WHERE a.ReqID = ? AND a.SeqNum = ? AND bu.SupervisorID <> a.ApproverID",
        {reqId, seq}));
}

// The organization a supervisor approves an escalated step in: the step's own organization when the
// supervisor belongs to it, else the supervisor's home organization.
Variant supervisorBorg(ado::ProcedureCall& call, const Variant& reqId, const Variant& seq, std::int32_t supervisor) {
    return call.session().scalar(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM BorgUser bu WHERE bu.BorgID = a.ApproverBorgID AND bu.SysUserID = ?) "
        "THEN a.ApproverBorgID ELSE (SELECT u.HomeBorgID FROM SysUser u WHERE u.SysUserID = ?) END "
        "FROM Approval a WHERE a.ReqID = ? AND a.SeqNum = ?",
        {Variant(supervisor), Variant(supervisor), reqId, seq});
}

// "Approval_Upd_NextEscalation": @ReqID requisition, @SeqNum step. Hands the step to the approver's
// supervisor when there is one, in the supervisor's organization (reminders start again) and sets the
// next escalation date, while the
// step is still Pending and due. Under the requisition's lock, a second escalation of the same step
// finds its date moved past now (every due step has a time-out) and leaves it alone, so a step is
// never handed on twice for one lapse of its time-out.
void approvalUpdNextEscalation(ado::ProcedureCall& call) {
    lock(call, asLong(call.arg(0)));
    const ado::ResultSet due = call.session().query(
        "SELECT EscalationTimeOut FROM Approval WHERE ReqID = ? AND SeqNum = ? AND ApprovalStatusID = ? "
        "AND NextEscalationDate <= ?",
        {call.arg(0), call.arg(1), Variant(kStepPending), Variant(call.now())});
    if (due.rowSet->rows.empty()) return;
    const std::int32_t supervisor = supervisorOf(call, call.arg(0), call.arg(1));
    const Variant next(minutesAfter(call.now(), asLong(due.rowSet->rows[0][0])));
    if (supervisor == 0) {
        call.execute("UPDATE Approval SET NextEscalationDate = ? WHERE ReqID = ? AND SeqNum = ?",
                     {next, call.arg(0), call.arg(1)});
        return;
    }
    const Variant borg = supervisorBorg(call, call.arg(0), call.arg(1), supervisor);
    call.execute(
        "UPDATE Approval SET ApproverID = ?, ApproverBorgID = COALESCE(?, ApproverBorgID), NextEscalationDate = ?, "
        "ReNotifySent = 0 WHERE ReqID = ? AND SeqNum = ?",
        {Variant(supervisor), borg, next, call.arg(0), call.arg(1)});
}

// "Approval_Supervisor_Exist": @ReqID requisition, @SeqNum step, @Exists out: 1 when its approver has a supervisor.
void approvalSupervisorExist(ado::ProcedureCall& call) {
    call.setOutput(2, Variant(supervisorOf(call, call.arg(0), call.arg(1)) != 0 ? 1 : 0));
}

// "Approval_Approver_Exist": @ReqID requisition, @SeqNum a step to leave out (0: none), @SysUserID user, @Count out:
// the number of the requisition's steps the user approves.
void approvalApproverExist(ado::ProcedureCall& call) {
    call.setOutput(3, Variant(vb::CLng(call.session().scalar(
                          "SELECT COUNT(*) FROM Approval WHERE ReqID = ? AND SeqNum <> ? AND ApproverID = ?",
                          {call.arg(0), call.arg(1), call.arg(2)}))));
}

// "Approval_Status_Exist": @ReqID requisition, @ApprovalStatusID status, @Count out: the number of its steps with it.
void approvalStatusExist(ado::ProcedureCall& call) {
    call.setOutput(
        2, Variant(vb::CLng(call.session().scalar(
               "SELECT COUNT(*) FROM Approval WHERE ReqID = ? AND ApprovalStatusID = ?", {call.arg(0), call.arg(1)}))));
}

// "Approval_Sel_TakenBack": @ReqID requisition, @TakenBack out: 1 when its suspended steps stopped because it was
// taken out of its approval (takenBack), 0 otherwise. The engine's refusal of a decision on such a step says so.
void approvalSelTakenBack(ado::ProcedureCall& call) {
    call.setOutput(1, Variant(std::int32_t{takenBack(call, asLong(call.arg(0))) ? 1 : 0}));
}

// "Approval_Lst_AdHoc": @ReqID requisition. The approvals added before, after and parallel to its chain.
void approvalLstAdHoc(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT ReqID, SeqNum, ApproverID, ApproverBorgID, AdHocTypeID FROM Approval "
        "WHERE ReqID = ? AND AdHocTypeID IN (1, 2, 3) ORDER BY SeqNum",
        {call.arg(0)});
}

// The orders an in-box may be sorted by; another text gives the first.
const ado::OrderBy kInboxOrders({{"ApproveBeginDate", "a.ApproveBeginDate, a.ReqID, a.SeqNum"},
                                 {"ReqID", "a.ReqID, a.SeqNum"},
                                 {"ReqName", "r.ReqName, a.ReqID"},
                                 {"ReqCreateDate", "r.ReqCreateDate, a.ReqID"},
                                 {"RequisitionerName", "ru.Name, a.ReqID"},
                                 {"ApproverName", "au.Name, a.ReqID"},
                                 {"ApprovalTypeDesc", "t.ApprovalTypeDesc, a.ReqID"}});

std::string inboxOrder(const Variant& requested) {
    const std::string text = vb::Trim(vb::NullToString(requested));
    return kInboxOrders.clause(text).value_or(*kInboxOrders.clause(""));
}

// "Approval_Lst_Approver": @SysUserID user, @SortBy sort order, @BorgIdList organization id list ("5, 8, 9"). The
// Pending steps the user approves of the requisitions of those organizations.
void approvalLstApprover(ado::ProcedureCall& call) {
    const auto borgs = call.idList(2);
    VariantList values{call.arg(0), Variant(kStepPending)};
    for (const Variant& v : ado::IdList::values(borgs)) values.push_back(v);
    call.returnRows(std::string(kStepView) + "WHERE a.ApproverID = ? AND a.ApprovalStatusID = ? AND r.ReqBorgID IN " +
                        ado::IdList::markers(borgs.size()) + inboxOrder(call.arg(1)),
                    values, kStepViewTypes);
}

// "Approval_Lst_Delegation": the same values. The approver's whole in-box: the Pending steps the user may decide
// as their approver or as a delegate. The user's own steps are those of the requisitions of those organizations;
// a step of an approver whose approvals reach the user through delegations in force now is listed whatever the
// requisition's organization, since the delegation, not the user's scope, lets the user decide it (the mail
// tells the delegate it waits there), but not for the requisitions of a requisitioner who saved one of those
// delegations (the delegate decides none of them). Never a step of the user's own requisition, nor of a
// cancelled one, which nobody decides. Each step is one row, however it reaches the user.
void approvalLstDelegation(ado::ProcedureCall& call) {
    const auto borgs = call.idList(2);
    VariantList values{Variant(kStepPending), call.arg(0), call.arg(0)};
    std::string who = "((a.ApproverID = ? AND r.ReqBorgID IN " + ado::IdList::markers(borgs.size()) + ")";
    for (const Variant& v : ado::IdList::values(borgs)) values.push_back(v);
    for (const Delegator& d : delegatorsOf(call, vb::CLng(call.arg(0)))) {
        who += " OR (a.ApproverBorgID = ? AND a.ApproverID = ?";
        values.push_back(Variant(d.borgId));
        values.push_back(Variant(d.userId));
        if (!d.writers.empty()) {
            who += " AND COALESCE(r.RequisitionerID, 0) NOT IN " + ado::IdList::markers(d.writers.size());
            for (const std::int32_t writer : d.writers) values.push_back(Variant(writer));
        }
        who += ")";
    }
    who += ") ";
    call.returnRows(std::string(kStepView) +
                        "WHERE a.ApprovalStatusID = ? AND COALESCE(r.RequisitionerID, 0) <> ? AND " + who + "AND " +
                        kOfOpenRequisition + inboxOrder(call.arg(1)),
                    values, kStepViewTypes);
}

// The due lists' reach: @SysUserID a user (0: any) and @BorgIdList organization ids ("5, 8, 9"), the steps whose
// approver is of those organizations (and is that user): the steps a holder of the approve privilege with
// that scope may remind of or hand on, so a list tells nothing of the others.
std::string dueReach(const ado::ProcedureCall& call, VariantList& values) {
    const auto borgs = call.idList(1);
    for (const Variant& v : ado::IdList::values(borgs)) values.push_back(v);
    std::string reach = "AND a.ApproverBorgID IN " + ado::IdList::markers(borgs.size()) + " ";
    if (vb::CLng(call.arg(0)) == 0) return reach;
    values.push_back(call.arg(0));
    return reach + "AND a.ApproverID = ? ";
}

// The steps due for a reminder: Pending, the approver mailed, due another reminder now while reminders
// are left; for escalation: Pending, with an escalation time-out, due now. Each binds the Pending status
// and now.
constexpr const char* kDueForReminder =
    "a.ApprovalStatusID = ? AND a.ApproverNotify = TRUE AND a.ReNotifySent < a.ReNotifyCount "
    "AND a.NextNotifyDate <= ? ";
constexpr const char* kDueForEscalation =
    "a.ApprovalStatusID = ? AND a.EscalationTimeOut > 0 AND a.NextEscalationDate <= ? ";

// "Approval_Lst_Notification": @SysUserID, @BorgIdList the reach. The steps within it due for a reminder.
void approvalLstNotification(ado::ProcedureCall& call) {
    VariantList values{Variant(kStepPending), Variant(call.now())};
    const std::string reach = dueReach(call, values);
    call.returnRows(std::string(kStepView) + "WHERE " + kDueForReminder + reach + "AND " + kOfOpenRequisition +
                        "ORDER BY a.NextNotifyDate, a.ReqID, a.SeqNum",
                    values, kStepViewTypes);
}

// "Approval_Lst_Escalation": @SysUserID, @BorgIdList the reach. The steps within it due for escalation.
void approvalLstEscalation(ado::ProcedureCall& call) {
    VariantList values{Variant(kStepPending), Variant(call.now())};
    const std::string reach = dueReach(call, values);
    call.returnRows(std::string(kStepView) + "WHERE " + kDueForEscalation + reach + "AND " + kOfOpenRequisition +
                        "ORDER BY a.NextEscalationDate, a.ReqID, a.SeqNum",
                    values, kStepViewTypes);
}

// The due steps of open requisitions that a pass's reaches leave out, as one row "Unreached": @BorgIdList the
// organization ids whose approvers' steps it reaches ("5, 8"), @SysUserID a user and @OwnBorgIdList the organization
// ids where it reaches only that user's own steps (a scope of one's own documents). The pass logs the number, so an
// organization its service user does not reach is not passed over without a word.
void unreached(ado::ProcedureCall& call, const char* due) {
    VariantList values{Variant(kStepPending), Variant(call.now())};
    std::string outside;
    if (const auto any = call.idList(0); !any.empty()) {
        outside += "AND a.ApproverBorgID NOT IN " + ado::IdList::markers(any.size()) + " ";
        for (const Variant& v : ado::IdList::values(any)) values.push_back(v);
    }
    if (const auto own = call.idList(2); !own.empty()) {
        outside += "AND NOT (a.ApproverID = ? AND a.ApproverBorgID IN " + ado::IdList::markers(own.size()) + ") ";
        values.push_back(call.arg(1));
        for (const Variant& v : ado::IdList::values(own)) values.push_back(v);
    }
    call.returnRows(std::string("SELECT COUNT(*) AS Unreached FROM Approval a WHERE ") + due + outside + "AND " +
                        kOfOpenRequisition,
                    values, {{"Unreached", ado::adInteger}});
}

// "Approval_Cnt_Notification_Unreached": the steps due for a reminder outside the reaches.
void approvalCntNotificationUnreached(ado::ProcedureCall& call) { unreached(call, kDueForReminder); }

// "Approval_Cnt_Escalation_Unreached": the steps due for escalation outside the reaches.
void approvalCntEscalationUnreached(ado::ProcedureCall& call) { unreached(call, kDueForEscalation); }

const ado::ProcedureParameter kReq{"@ReqID", ado::adInteger};
const ado::ProcedureParameter kSeq{"@SeqNum", ado::adInteger};
const std::vector<ado::ProcedureParameter> kInboxParameters = {
    {"@SysUserID", ado::adInteger},
    {"@SortBy", ado::adVarWChar, ado::adParamInput, 100},
    {"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000}};

const std::vector<ado::ProcedureParameter> kDueReach = {{"@SysUserID", ado::adInteger},
                                                        {"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000}};
const std::vector<ado::ProcedureParameter> kUnreached = {{"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000},
                                                         {"@SysUserID", ado::adInteger},
                                                         {"@OwnBorgIdList", ado::adVarWChar, ado::adParamInput, 4000}};

std::vector<ado::ProcedureParameter> stepParameters() {
    return {kReq,
            kSeq,
            {"@ApprovalTypeID", ado::adInteger},
            {"@AdHocTypeID", ado::adInteger},
            {"@SubmitterID", ado::adInteger},
            {"@ApproverID", ado::adInteger},
            {"@ApproverBorgID", ado::adInteger},
            {"@ApprovalStatusID", ado::adInteger},
            {"@PrevSeqNum", ado::adInteger},
            {"@NextSeqNum", ado::adInteger},
            {"@SubmitterNotify", ado::adBoolean},
            {"@SubmitterNotifySteps", ado::adBoolean},
            {"@ApproverNotify", ado::adBoolean},
            {"@ReNotifyCount", ado::adInteger},
            {"@NextNotifyDate", ado::adDBTimeStamp},
            {"@ApproveBeginDate", ado::adDBTimeStamp},
            {"@ApproveEndDate", ado::adDBTimeStamp},
            {"@ApprovalCreateDate", ado::adDBTimeStamp},
            {"@ReNotifyTimeOut", ado::adInteger},
            {"@EscalationTimeOut", ado::adInteger},
            {"@NextEscalationDate", ado::adDBTimeStamp},
            {"@Comments", ado::adVarWChar, ado::adParamInput, 2000}};
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Approval_Sel",
     approvalSel,
     {kReq, kSeq},
     "One approval step with its names",
     ado::ProcedureAccess::Reads,
     approvalRead},
    {"Approval_Lst",
     approvalLst,
     {kReq, {"@ApprovalTypeID", ado::adInteger}},
     "A requisition's approval steps",
     ado::ProcedureAccess::Reads},
    {"Approval_Sel_Reviewer",
     approvalSelReviewer,
     {kReq, {"@ApproverID", ado::adInteger}, {"@ReviewerID", ado::adInteger}, {"@ReviewerBorgID", ado::adInteger}},
     "A reviewer's view of a requisition",
     ado::ProcedureAccess::Reads},
    {"Approval_Ins", approvalIns, stepParameters(), "Stores an approval step"},
    {"Approval_Upd", approvalUpd, stepParameters(), "Rewrites an approval step"},
    {"Approval_Del", approvalDel, {kReq, kSeq}, "Deletes one approval step, or every step of a requisition"},
    {"Approval_Cnt",
     approvalCnt,
     {kReq, {"@Count", ado::adInteger, ado::adParamInputOutput}},
     "The number of a requisition's approval steps",
     ado::ProcedureAccess::Reads},
    {"Approval_Upd_Action",
     approvalUpdAction,
     {kReq,
      kSeq,
      {"@ApprovalStatusID", ado::adInteger},
      {"@ApproveEndDate", ado::adDBTimeStamp},
      {"@Comments", ado::adVarWChar, ado::adParamInput, 2000},
      {"@ActedByID", ado::adInteger}},
     "Records a decision on an open approval step"},
    {"Approval_Upd_NextStatus",
     approvalUpdNextStatus,
     {kReq, kSeq, {"@NextSeqNum", ado::adInteger}, {"@NextApprovalStatusID", ado::adInteger}},
     "Moves a requisition's chain on after an approval"},
    {"Approval_Upd_SuspendedStatus",
     approvalUpdSuspended,
     {kReq, {"@NextApprovalStatusID", ado::adInteger}},
     "Suspends a requisition's open approval steps after a rejection"},
    {"Approval_Upd_NextDate", approvalUpdNextDate, {kReq, kSeq}, "Starts the dates of a step that became due"},
    {"Approval_Upd_Status",
     approvalUpdStatus,
     {kReq, kSeq, {"@ApprovalStatusID", ado::adInteger}},
     "Sets an approval step's status"},
    {"Approval_Upd_Pending", approvalUpdPending, {kReq}, "Sets a requisition's stored chain going"},
    {"Approval_Upd_NextNotifyDate",
     approvalUpdNextNotify,
     {kReq, kSeq},
     "Counts a reminder and sets the next one's date"},
    {"Approval_Upd_NextEscalation",
     approvalUpdNextEscalation,
     {kReq, kSeq},
     "Escalates a step to the approver's supervisor and sets the next escalation date"},
    {"Approval_Supervisor_Exist",
     approvalSupervisorExist,
     {kReq, kSeq, {"@Exists", ado::adInteger, ado::adParamInputOutput}},
     "Whether a step's approver has a supervisor",
     ado::ProcedureAccess::Reads},
    {"Approval_Approver_Exist",
     approvalApproverExist,
     {kReq, kSeq, {"@SysUserID", ado::adInteger}, {"@Count", ado::adInteger, ado::adParamInputOutput}},
     "The number of a requisition's steps a user approves",
     ado::ProcedureAccess::Reads},
    {"Approval_Status_Exist",
     approvalStatusExist,
     {kReq, {"@ApprovalStatusID", ado::adInteger}, {"@Count", ado::adInteger, ado::adParamInputOutput}},
     "The number of a requisition's steps with a status",
     ado::ProcedureAccess::Reads},
    {"Approval_Sel_TakenBack",
     approvalSelTakenBack,
     {kReq, {"@TakenBack", ado::adInteger, ado::adParamInputOutput}},
     "Whether a requisition's suspended approval steps stopped because it was taken back",
     ado::ProcedureAccess::Reads},
    {"Approval_Lst_AdHoc",
     approvalLstAdHoc,
     {kReq},
     "The approvals added before, after and parallel to a requisition's chain",
     ado::ProcedureAccess::Reads},
    {"Approval_Lst_Approver", approvalLstApprover, kInboxParameters, "The Pending steps a user approves",
     ado::ProcedureAccess::Reads},
    {"Approval_Lst_Delegation", approvalLstDelegation, kInboxParameters,
     "The Pending steps of a user and of the approvers who delegate to the user", ado::ProcedureAccess::Reads},
    {"Approval_Lst_Notification", approvalLstNotification, kDueReach, "The steps within a reach due for a reminder",
     ado::ProcedureAccess::Reads},
    {"Approval_Lst_Escalation", approvalLstEscalation, kDueReach, "The steps within a reach due for escalation",
     ado::ProcedureAccess::Reads},
    {"Approval_Cnt_Notification_Unreached", approvalCntNotificationUnreached, kUnreached,
     "How many steps due for a reminder lie outside the reaches given", ado::ProcedureAccess::Reads},
    {"Approval_Cnt_Escalation_Unreached", approvalCntEscalationUnreached, kUnreached,
     "How many steps due for escalation lie outside the reaches given", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
