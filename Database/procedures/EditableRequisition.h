// Lines and their cost rows change only while their requisition is being made: a requisition awaiting
// approval, approved or ordered keeps the lines its approvers saw. The status is read under the
// requisition's key lock, which the write that follows holds to the end of its transaction, so a
// submission cannot slip between the check and the write. Every such write also counts itself on the
// requisition (`LinesVersion`), which submission's move out of the editable statuses compares with the
// count its decision was made at (Req_Upd_ReqStatus_From).
#pragma once
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/TransactionMemo.h"
#include "Platform/com/Vb.h"

namespace kx::db {

inline constexpr std::int32_t kNotEditableMessage = 11320;
inline constexpr std::int32_t kWithItsApproversMessage = 11331;

// Refuses unless the status read under the requisition's key lock is one a requisitioner edits in
// (isEditableReqStatus). No status (a requisition without a row) is left to the write, which reports it.
// At 3 or 1 a requisition may also be with its approvers (the ERP's hand-over leaves it there while they
// decide, kWithItsApprovers): while a step of its current submission's chain is still Pending or Waiting
// it keeps the lines they are deciding on. Taking it back (a caller's status write, which suspends those
// steps) makes it editable again.
inline void requireEditableStatus(ado::ProcedureCall& call, const Variant& status, const Variant& reqId) {
    if (status.isNull() || status.isEmpty()) return;
    const std::int32_t code = vb::CLng(status);
    if (!isEditableReqStatus(code))
        call.raiseMessage(kNotEditableMessage, "The Requisition is not in an editable state.");
    if ((code == kReqReturned || code == kReqNotSubmitted) &&
        !call.session().scalar(std::string("SELECT 1 WHERE ") + kWithItsApprovers, {reqId}).isNull())
        call.raiseMessage(kWithItsApproversMessage,
                          "The Requisition is with its approvers and cannot be changed until it is taken back.");
}

// The mark of a requisition whose count of line writes this run of line writes has moved already.
inline const ado::MemoKind kLinesCounted{"LinesCounted"};

// Counts a write of the requisition's lines or cost rows, under its key lock (taken before): a submission
// that decided on the lines before this write is refused when it moves the requisition on. Once a run of
// line writes in one transaction (TransactionMemo.h): the count moves at the run's first write, which is
// all a submission in another transaction compares, and the requisition's row is written once however
// many lines the call writes (on PostgreSQL each write of the row leaves a version every later write of the
// transaction walks). Whatever else runs in the transaction, a reader of the count among it, ends the run,
// so a write after that moves the count again.
inline void countLinesWrite(ado::ProcedureCall& call, const Variant& reqId) {
    auto& memo = call.session().memo();
    const std::int32_t id = vb::CLng(reqId);
    if (memo.find(kLinesCounted, id)) return;
    call.executeUnwaited("UPDATE Req SET LinesVersion = LinesVersion + 1 WHERE ReqID = ?", {reqId});
    memo.note(kLinesCounted, id);
}

// Takes the requisition's key lock, refuses unless its status is an editable one (above), and counts the
// write that follows.
inline void requireEditable(ado::ProcedureCall& call, const Variant& reqId) {
    call.lockKey("Requisition", vb::CLng(reqId));
    requireEditableStatus(call, call.session().scalar("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {reqId}), reqId);
    countLinesWrite(call, reqId);
}

// Takes the requisition's key lock and refuses unless it is approved: the one status past editing whose
// lines submission's own tax step still writes (their tax alone) before the orders are made.
inline void requireApproved(ado::ProcedureCall& call, const Variant& reqId) {
    call.lockKey("Requisition", vb::CLng(reqId));
    const Variant status = call.session().scalar("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {reqId});
    if (status.isNull() || status.isEmpty() || vb::CLng(status) != kReqApproved)
        call.raiseMessage(kNotEditableMessage, "The Requisition is not in an editable state.");
}

}  // namespace kx::db
