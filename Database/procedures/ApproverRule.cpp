// The rows the standard approver rules choose from, and the requisition lines each rule's steps cover.
// Every rule-row list is the requisition's organization's rows, in SeqNum order within a key; the
// keyed lists name only keys the requisition uses (its lines' commodities and suppliers, its cost
// distributions' cost centres) and come ordered by key, so each key's rows stand together.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// "BorgUser_Sel_SpendingLimit": @ReqID requisition; out @SpendingLimit the requisitioner's spending limit (none set is
// 0), @RequisitionerID the requisitioner, @BorgID the requisition's organization, @CurrencyCode that organization's
// currency. An unknown requisition fails the call.
void spendingLimitOfRequisition(ado::ProcedureCall& call) {
    const ado::ResultSet found = call.session().query(
        "SELECT COALESCE(bu.SpendingLimit, 0), r.RequisitionerID, r.BorgID, b.CurrencyCode FROM Req r "
        "JOIN Borg b ON b.BorgID = r.BorgID "
        "LEFT JOIN BorgUser bu ON bu.BorgID = r.BorgID AND bu.SysUserID = r.RequisitionerID WHERE r.ReqID = ?",
        {call.arg(0)});
    if (!found.isRowSet() || found.rowSet->rows.empty()) call.raise("No requisition " + vb::CStr(call.arg(0)));
    const auto& row = found.rowSet->rows[0];
    call.setOutput(1, Variant(vb::CDbl(row[0])));
    call.setOutput(2, row[1]);
    call.setOutput(3, row[2]);
    call.setOutput(4, row[3]);
}

// "BorgUserApprover_Lst_Apr": @BorgID organization, @SysUserID user. The user's spending-limit approvers there,
// in order, each with the currency of the organization it approves in.
void userApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT a.ApproverID, a.ApproverBorgID, b.CurrencyCode AS ApproverCurrencyCode FROM BorgUserApprover a "
        "JOIN Borg b ON b.BorgID = a.ApproverBorgID WHERE a.BorgID = ? AND a.SysUserID = ? ORDER BY a.SeqNum",
        {call.arg(0), call.arg(1)});
}

// "BorgUser_Sel": @BorgID organization, @SysUserID user. The user's row in the organization, or none.
void borgUserSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT BorgID, SysUserID, SpendingLimit, ApprovalLimit, SupervisorID FROM BorgUser "
        "WHERE BorgID = ? AND SysUserID = ?",
        {call.arg(0), call.arg(1)});
}

// "BorgReqTotalApprover_Lst_Apr": @ReqID requisition. The organization's rows by requisition total, in
// order, with the requisition's organization and currency and the approver's currency.
void reqTotalApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT rb.CurrencyCode AS REQBorgCurrencyCode, a.ReqTotalLimit, r.BorgID AS ReqBorgID, a.ApproverID, "
        "a.ApproverBorgID, ab.CurrencyCode AS ApproverCurrencyCode FROM Req r "
        "JOIN Borg rb ON rb.BorgID = r.BorgID JOIN BorgReqTotalApprover a ON a.BorgID = r.BorgID "
        "JOIN Borg ab ON ab.BorgID = a.ApproverBorgID WHERE r.ReqID = ? ORDER BY a.SeqNum",
        {call.arg(0)});
}

// "BorgSpecialApprover_Lst_Apr": @ReqID requisition. The organization's special-item approvers, in order,
// when the requisition has a special-request line; none otherwise.
void specialApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT a.ApproverID, a.ApproverBorgID, r.BorgID AS ReqBorgID FROM Req r "
        "JOIN BorgSpecialApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ? "
        "AND EXISTS (SELECT 1 FROM ReqItem i WHERE i.ReqID = r.ReqID AND i.AdHocFlag = TRUE) ORDER BY a.SeqNum",
        {call.arg(0)});
}

// "BorgCommodityApprover_Lst_Apr": @ReqID requisition. The rows of the commodities its lines order, by
// commodity, each with its quantity threshold.
void commodityApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT a.CommodityID AS OrigCommodityID, a.OrderQty, a.ApproverID, a.ApproverBorgID, r.BorgID AS ReqBorgID "
        "FROM Req r JOIN BorgCommodityApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ? "
        "AND a.CommodityID IN (SELECT i.CommodityID FROM ReqItem i WHERE i.ReqID = r.ReqID) "
        "ORDER BY a.CommodityID, a.SeqNum",
        {call.arg(0)});
}

// "BorgCostCenterApprover_Lst_Apr": @ReqID requisition. The rows of the cost centres its cost
// distributions charge, by cost centre.
void costCenterApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT a.CostCenterID, a.ApproverID, a.ApproverBorgID, r.BorgID AS ReqBorgID FROM Req r "
        "JOIN BorgCostCenterApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ? "
        "AND a.CostCenterID IN (SELECT d.CostCenterID FROM ReqCostDistrib d WHERE d.ReqID = r.ReqID) "
        "ORDER BY a.CostCenterID, a.SeqNum",
        {call.arg(0)});
}

// "BorgSupplierApprover_Lst_Apr": @ReqID requisition. The rows of the suppliers its lines buy from, by
// supplier.
void supplierApprovers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT a.SupplierID, a.ApproverID, a.ApproverBorgID, r.BorgID AS ReqBorgID FROM Req r "
        "JOIN BorgSupplierApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ? "
        "AND a.SupplierID IN (SELECT i.SupplierID FROM ReqItem i WHERE i.ReqID = r.ReqID) "
        "ORDER BY a.SupplierID, a.SeqNum",
        {call.arg(0)});
}

// "ReqItem_Sel_CommodityOrderQty": @ReqID requisition, @CommodityID commodity, in-out @OrderQty the quantity its lines
// order of the commodity, rounded to a whole number (0 when none).
void commodityOrderQty(ado::ProcedureCall& call) {
    const Variant total =
        call.session().scalar("SELECT COALESCE(SUM(OrderQty), 0) FROM ReqItem WHERE ReqID = ? AND CommodityID = ?",
                              {call.arg(0), call.arg(1)});
    call.setOutput(2, Variant(vb::CLng(total)));
}

// The line lists: @ReqID requisition (and the key after it). The numbers of the lines, in order.
void specialItems(ado::ProcedureCall& call) {
    call.returnRows("SELECT LineNum FROM ReqItem WHERE ReqID = ? AND AdHocFlag = TRUE ORDER BY LineNum", {call.arg(0)});
}
void commodityItems(ado::ProcedureCall& call) {
    call.returnRows("SELECT LineNum FROM ReqItem WHERE ReqID = ? AND CommodityID = ? ORDER BY LineNum",
                    {call.arg(0), call.arg(1)});
}
void costCenterItems(ado::ProcedureCall& call) {
    call.returnRows("SELECT DISTINCT LineNum FROM ReqCostDistrib WHERE ReqID = ? AND CostCenterID = ? ORDER BY LineNum",
                    {call.arg(0), call.arg(1)});
}
void supplierItems(ado::ProcedureCall& call) {
    call.returnRows("SELECT LineNum FROM ReqItem WHERE ReqID = ? AND SupplierID = ? ORDER BY LineNum",
                    {call.arg(0), call.arg(1)});
}

ado::ProcedureParameter id(const char* name) { return {name, ado::adInteger}; }
const ado::ProcedureParameter kReq = id("@ReqID");
const ado::ProcedureParameter kBorg = id("@BorgID");
const ado::ProcedureParameter kUser = id("@SysUserID");

}  // namespace

KX_REGISTER_PROCEDURES({
    {"BorgUser_Sel_SpendingLimit",
     spendingLimitOfRequisition,
     {kReq,
      {"@SpendingLimit", ado::adDouble, ado::adParamInputOutput},
      {"@RequisitionerID", ado::adInteger, ado::adParamInputOutput},
      {"@BorgID", ado::adInteger, ado::adParamInputOutput},
      {"@CurrencyCode", ado::adVarWChar, ado::adParamInputOutput, 3}},
     "A requisition's requisitioner, organization, spending limit and currency",
     ado::ProcedureAccess::Reads},
    {"BorgUserApprover_Lst_Apr",
     userApprovers,
     {kBorg, kUser},
     "A user's spending-limit approvers",
     ado::ProcedureAccess::Reads},
    {"BorgUser_Sel", borgUserSel, {kBorg, kUser}, "A user in an organization", ado::ProcedureAccess::Reads},
    {"BorgReqTotalApprover_Lst_Apr",
     reqTotalApprovers,
     {kReq},
     "The approvers by requisition total",
     ado::ProcedureAccess::Reads},
    {"BorgSpecialApprover_Lst_Apr",
     specialApprovers,
     {kReq},
     "The approvers of special items",
     ado::ProcedureAccess::Reads},
    {"BorgCommodityApprover_Lst_Apr",
     commodityApprovers,
     {kReq},
     "The approvers of a requisition's commodities",
     ado::ProcedureAccess::Reads},
    {"BorgCostCenterApprover_Lst_Apr",
     costCenterApprovers,
     {kReq},
     "The approvers of a requisition's cost centres",
     ado::ProcedureAccess::Reads},
    {"BorgSupplierApprover_Lst_Apr",
     supplierApprovers,
     {kReq},
     "The approvers of a requisition's suppliers",
     ado::ProcedureAccess::Reads},
    {"ReqItem_Sel_CommodityOrderQty",
     commodityOrderQty,
     {kReq, id("@CommodityID"), {"@OrderQty", ado::adInteger, ado::adParamInputOutput}},
     "The quantity a requisition orders of a commodity",
     ado::ProcedureAccess::Reads},
    {"ReqItem_Lst_SpecialItems", specialItems, {kReq}, "A requisition's special lines", ado::ProcedureAccess::Reads},
    {"ReqItem_Lst_CommodityItems",
     commodityItems,
     {kReq, id("@CommodityID")},
     "A requisition's lines of a commodity",
     ado::ProcedureAccess::Reads},
    {"ReqCostDistrib_Lst_CCItems",
     costCenterItems,
     {kReq, id("@CostCenterID")},
     "A requisition's lines charged to a cost centre",
     ado::ProcedureAccess::Reads},
    {"ReqItem_Lst_SupplierItems",
     supplierItems,
     {kReq, id("@SupplierID")},
     "A requisition's lines from a supplier",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
