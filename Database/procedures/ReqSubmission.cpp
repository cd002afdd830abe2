// Requisitions on their way to orders: the prices and quantities the totals are summed from, the
// status writes of submission, and the ERP's order numbers.
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/LineFigures.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// A submission whose lines were written between its decision and its move out of the editable statuses.
constexpr std::int32_t kLinesChangedMessage = 11328;
constexpr const char* kLinesChangedText =
    "The Requisition's lines changed while it was being submitted. Submit it again.";

// "Req_Sel_PriceQty": @ReqID. One row per line, in line order, with the requisition's date (the rate
// date of its conversions), its line count and its organization's currency on every row. Its one
// statement can be named ahead (ReadAhead.h).
ado::AheadRead priceQtyRead(const VariantList& values) {
    return {
        "SELECT r.CreateDate AS ReqDate, (SELECT COUNT(*) FROM ReqItem c WHERE c.ReqID = r.ReqID) AS ReqItemCount, "
        "b.CurrencyCode AS DisplayCurrencyCode, i.LineNum, i.CurrencyCode, i.SalesTaxAmt, i.UnitPrice, i.OrderQty "
        "FROM Req r JOIN Borg b ON b.BorgID = r.BorgID JOIN ReqItem i ON i.ReqID = r.ReqID "
        "WHERE r.ReqID = ? ORDER BY i.LineNum",
        values};
}

void reqSelPriceQty(ado::ProcedureCall& call) {
    const ado::AheadRead read = priceQtyRead({call.arg(0)});
    call.returnRows(read.sql, read.values, {{"ReqItemCount", ado::adInteger}});
}

// Writes the status to the requisition and its lines, dated now.
void writeStatus(ado::ProcedureCall& call, const Variant& reqId, const Variant& status) {
    const Variant now(call.now());
    call.executeUnwaited("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?", {status, now, reqId});
    call.executeUnwaited("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?", {status, now, reqId});
}

// "Req_Upd_ReqStatus_From": @ReqID, @FromStatusID, @ToStatusID, @Changed in-out, and optionally
// @Version. Moves the requisition to the new status only while it still has the old one (one
// conditional update), so a submission never writes over what another session made of the requisition
// since it read the status. A move to awaiting approval (2) or submitted (7) is the requisition's
// submission: the same statement dates it, so the submission and its date commit together, and a
// resubmission dates it anew. Given the count of line writes submission read before deciding on the
// lines (the chain, the spending limit), the move is refused (11328) when a line or cost row was written
// since: the requisition then stays editable, to be submitted again. The move into approval stamps every
// step of the chain submission built with that count, which makes it the chain of the current submission:
// only such a chain marks the requisition approved (Req_Upd_Approved, kChainOfItsLines). A requisition a
// line of which holds a figure below zero (stored before the rule held, LineFigures.h) is not submitted
// (11360). Under the requisition's key lock, taken first, as the line writes and the order maker take it, so
// a line write either ends before the move or is refused after it (11320), and none waits on the other's rows.
void reqUpdStatusFrom(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    if (call.argCount() > 4 && !call.arg(4).isNull() && !call.arg(4).isEmpty()) {
        const Variant written = call.session().scalar(
            "SELECT LinesVersion FROM Req WHERE ReqID = ? AND ReqStatusID = ?", {call.arg(0), call.arg(1)});
        if (!written.isNull() && !written.isEmpty() && vb::CLng(written) != vb::CLng(call.arg(4)))
            call.raiseMessage(kLinesChangedMessage, kLinesChangedText);
    }
    const Variant now(call.now());
    const std::int32_t to = vb::CLng(call.arg(2));
    const bool submits = to == kReqAwaitingApproval || to == kReqSubmitted;
    if (submits) requireReqLinesNotBelowZero(call, call.arg(0));
    const std::int64_t changed =
        call.execute(std::string("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ?") +
                         (submits ? ", SubmitDate = ?" : "") + " WHERE ReqID = ? AND ReqStatusID = ?",
                     submits ? VariantList{call.arg(2), now, now, call.arg(0), call.arg(1)}
                             : VariantList{call.arg(2), now, call.arg(0), call.arg(1)});
    if (changed == 1)
        call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                     {call.arg(2), now, call.arg(0)});
    // Into approval: the chain just built is this submission's, stamped with the count the move checked.
    if (changed == 1 && to == kReqAwaitingApproval)
        call.execute(
            "UPDATE Approval SET LinesVersion = (SELECT LinesVersion FROM Req WHERE ReqID = ?) WHERE ReqID = ?",
            {call.arg(0), call.arg(0)});
    call.setOutput(3, Variant(changed == 1));
}

// "Req_Sel_LinesVersion": @ReqID, @Version in-out. How many writes the requisition's lines and cost
// rows have had (0 for a requisition without a row): what submission decides at.
void reqSelLinesVersion(ado::ProcedureCall& call) {
    const Variant written = call.session().scalar("SELECT LinesVersion FROM Req WHERE ReqID = ?", {call.arg(0)});
    call.setOutput(1, Variant(written.isNull() || written.isEmpty() ? 0 : vb::CLng(written)));
}

// "ReqItem_IsValid": @ReqID. Refuses (11360, naming the line) a requisition a line or cost row of which holds a
// figure below zero: submission asks it before it writes anything, and its moves ask it again (above).
void reqItemIsValid(ado::ProcedureCall& call) { requireReqLinesNotBelowZero(call, call.arg(0)); }

// "Req_Upd_ReqStatus_Approved": @ReqID, @Approved in-out. Marks the requisition approved only while it
// awaits approval (so its chain is the one submission built, not one left from before the requisition
// was changed), its approval chain is complete (it has a step, and every step is approved) and every step
// carries the count of line writes the requisition has now. Under the requisition's key lock, which every
// procedure that changes a chain or the lines takes, so neither can change in between.
void reqUpdStatusApproved(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    const Variant status = call.session().scalar("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {call.arg(0)});
    if (status.isNull()) call.raise("No requisition " + vb::CStr(call.arg(0)));
    const bool complete = vb::CLng(status) == kReqAwaitingApproval &&
                          !call.session()
                               .scalar(std::string("SELECT 1 WHERE ") + kChainComplete + " AND " + kChainOfItsLines,
                                       {call.arg(0), call.arg(0), call.arg(0)})
                               .isNull();
    if (complete) writeStatus(call, call.arg(0), Variant(kReqApproved));
    call.setOutput(1, Variant(complete));
}

// "KxHv_PO_Upd_PONum": @ReqID. Gives the orders just made from the requisition the ERP's numbers. The
// ERP of this installation numbers orders as the system does, so the numbers stand; a requisition
// without orders is refused, so a call after a failed conversion never reads as done.
void kxHvPoUpdPoNum(ado::ProcedureCall& call) {
    const Variant ordered = call.session().scalar("SELECT 1 FROM PO WHERE ReqID = ?", {call.arg(0)});
    if (ordered.isNull()) call.raise("The requisition " + vb::CStr(call.arg(0)) + " has no purchase orders");
}

const ado::ProcedureParameter kReqID{"@ReqID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Req_Sel_PriceQty",
     reqSelPriceQty,
     {kReqID},
     "The prices and quantities of a requisition's lines",
     ado::ProcedureAccess::Reads,
     priceQtyRead},
    {"Req_Upd_ReqStatus_From",
     reqUpdStatusFrom,
     {kReqID,
      {"@FromStatus", ado::adInteger},
      {"@ToStatus", ado::adInteger},
      {"@Changed", ado::adBoolean, ado::adParamInputOutput},
      {"@Version", ado::adInteger}},
     "Sets a requisition's status while it still has the one read"},
    {"Req_Sel_LinesVersion",
     reqSelLinesVersion,
     {kReqID, {"@Version", ado::adInteger, ado::adParamInputOutput}},
     "How many writes a requisition's lines have had",
     ado::ProcedureAccess::Reads},
    {"ReqItem_IsValid",
     reqItemIsValid,
     {kReqID},
     "Refuses a requisition whose lines hold a figure below zero",
     ado::ProcedureAccess::Reads},
    {"Req_Upd_ReqStatus_Approved",
     reqUpdStatusApproved,
     {kReqID, {"@Approved", ado::adBoolean, ado::adParamInputOutput}},
     "Marks a requisition approved when its approval chain is complete"},
    {"KxHv_PO_Upd_PONum",
     kxHvPoUpdPoNum,
     {kReqID},
     "Gives a requisition's orders the ERP's numbers",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
