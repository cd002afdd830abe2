// The end of a requisition's approval: marking it approved once its last step is, for exactly one of
// the approvers who finish the chain at the same moment, whether it awaits approval or (with the ERP's
// public sector) waits at the ERP's hand-over, and only on the chain of its current submission.
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// A configuration switch of the "StartUp" section as submission reads it: the value trimmed and
// lower-cased; a missing row is off.
bool startUpSetting(ado::ProcedureCall& call, const char* name, const char* on) {
    const Variant value = call.session().scalar(
        "SELECT Value FROM AppIni WHERE UPPER(AppName) = 'ORDAVIA' AND UPPER(Section) = 'STARTUP' AND "
        "UPPER(Name) = UPPER(?)",
        {Variant(std::string(name))});
    return vb::LCase(vb::Trim(vb::NullToString(value))) == on;
}

// The ERP's public sector is on: submission hands a requisition with approvals pending over to the ERP,
// which leaves it at 3 while its approvers decide.
bool publicSector(ado::ProcedureCall& call) {
    return startUpSetting(call, "ERP Req Integration", "true") && startUpSetting(call, "ERP Public Sector", "y");
}

// Whether a requisition found at this status waits for the end of its chain: awaiting approval (2), or,
// with the ERP's public sector on, at the status the ERP's hand-over left it at (3, or 1 when the ERP
// refused it): the hand-over keeps the chain either way. A requisition there is held while its chain runs
// (no line write, EditableRequisition.h; a caller's status write ends the chain, Req.cpp), so its lines
// are those its approvers saw.
bool awaitsChainEnd(ado::ProcedureCall& call, std::int32_t status) {
    if (status == kReqAwaitingApproval) return true;
    return (status == kReqReturned || status == kReqNotSubmitted) && publicSector(call);
}

// "Req_Upd_Approved": @ReqID requisition, @Marked in-out: 1 when this call marked it approved. The
// requisition goes to approved, with its lines, only while it waits for the end of its chain (above), every
// step of its chain is Approved and every step carries the count of line writes it has now (the chain of
// its current submission, kChainOfItsLines), under the requisition's key lock, so of two approvals that
// both saw the chain end only one marks it (and goes on to submit it), the other gets 0. A complete chain
// of a requisition that no longer waits for it (taken out of approval, the public sector switched off
// meanwhile, or its lines changed since the chain was submitted) is refused (12176): the decision that
// completed it fails with it, in its transaction, and never stands as the chain's end while the
// requisition stays where it was.
void reqUpdApproved(ado::ProcedureCall& call) {
    const std::int32_t reqId = vb::CLng(call.arg(0));
    call.lockKey("Requisition", reqId);
    const ado::ResultSet found = call.session().query(std::string("SELECT ReqStatusID, CASE WHEN ") + kChainComplete +
                                                          " THEN 1 ELSE 0 END, CASE WHEN " + kChainOfItsLines +
                                                          " THEN 1 ELSE 0 END FROM Req "
                                                          "WHERE ReqID = ?",
                                                      {Variant(reqId), Variant(reqId), Variant(reqId), Variant(reqId)});
    const bool exists = found.isRowSet() && !found.rowSet->rows.empty();
    if (!exists || vb::CLng(found.rowSet->rows[0][1]) == 0) {
        call.setOutput(1, Variant(0));
        return;
    }
    const auto& row = found.rowSet->rows[0];
    if (!awaitsChainEnd(call, vb::CLng(row[0])) || vb::CLng(row[2]) == 0)
        call.raiseMessage(kChainEndNotAwaited,
                          "The approval chain is complete, but the Requisition no longer waits for its approval, so "
                          "it cannot be marked approved.");
    const Variant now(call.now());
    call.execute("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                 {Variant(kReqApproved), now, Variant(reqId)});
    call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                 {Variant(kReqApproved), now, Variant(reqId)});
    call.setOutput(1, Variant(1));
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Req_Upd_Approved",
     reqUpdApproved,
     {{"@ReqID", ado::adInteger}, {"@Marked", ado::adInteger, ado::adParamInputOutput}},
     "Marks a requisition approved when every step of its chain is"},
});

}  // namespace kx::db
