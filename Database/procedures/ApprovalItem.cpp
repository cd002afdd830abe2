// The requisition lines each approval step covers.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// "ApprovalItem_Ins": @ReqID requisition, @SeqNum step, @LineNum line. A line the step already covers is refused
// with the workflow's message, the same on both engines.
void itemIns(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    const Variant held =
        call.session().scalar("SELECT COUNT(*) FROM ApprovalItem WHERE ReqID = ? AND SeqNum = ? AND LineNum = ?",
                              {call.arg(0), call.arg(1), call.arg(2)});
    if (vb::CLng(held) > 0) call.raiseMessage(12161, "The line is already covered by this approval step.");
    call.execute("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, ?, ?)",
                 {call.arg(0), call.arg(1), call.arg(2)});
}

// "ApprovalItem_Del": @ReqID requisition, @SeqNum step (0: every step), @LineNum line (0: every line).
void itemDel(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    call.execute(
        "DELETE FROM ApprovalItem WHERE ReqID = ? AND (CAST(? AS INTEGER) = 0 OR SeqNum = ?) "
        "AND (CAST(? AS INTEGER) = 0 OR LineNum = ?)",
        {call.arg(0), call.arg(1), call.arg(1), call.arg(2), call.arg(2)});
}

// "ApprovalItem_Lst": @ReqID requisition, @SeqNum step, @LineNum line (0: every line). By line.
void itemLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT ReqID, SeqNum, LineNum FROM ApprovalItem WHERE ReqID = ? AND SeqNum = ? "
        "AND (CAST(? AS INTEGER) = 0 OR LineNum = ?) ORDER BY LineNum",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(2)});
}

const std::vector<ado::ProcedureParameter> kItem = {
    {"@ReqID", ado::adInteger}, {"@SeqNum", ado::adInteger}, {"@LineNum", ado::adInteger}};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ApprovalItem_Ins", itemIns, kItem, "Records a line an approval step covers"},
    {"ApprovalItem_Del", itemDel, kItem, "Deletes the lines approval steps cover"},
    {"ApprovalItem_Lst", itemLst, kItem, "The lines an approval step covers", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
