// The end of a requisition's approval: marking it approved once its last step is, for exactly one of
// the approvers who finish the chain at the same moment.
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// "Req_Upd_Approved": @ReqID requisition, @Marked in-out: 1 when this call marked it approved. The
// requisition goes from awaiting approval to approved, with its lines, only while every step of its
// chain is Approved; one conditional update under the requisition's lock, so of two approvals that
// both saw the chain end only one marks it (and goes on to submit it), the other gets 0.
void reqUpdApproved(ado::ProcedureCall& call) {
    const std::int32_t reqId = vb::CLng(call.arg(0));
    call.lockKey("Requisition", reqId);
    const Variant now(call.now());
    const auto marked = call.execute(
        std::string("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ? AND ReqStatusID = ? AND ") +
            kChainComplete,
        {Variant(kReqApproved), now, Variant(reqId), Variant(kReqAwaitingApproval), Variant(reqId), Variant(reqId)});
    if (marked > 0) {
        call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                     {Variant(kReqApproved), now, Variant(reqId)});
    }
    call.setOutput(1, Variant(marked > 0 ? 1 : 0));
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Req_Upd_Approved",
     reqUpdApproved,
     {{"@ReqID", ado::adInteger}, {"@Marked", ado::adInteger, ado::adParamInputOutput}},
     "Marks a requisition approved when every step of its chain is"},
});

}  // namespace kx::db
