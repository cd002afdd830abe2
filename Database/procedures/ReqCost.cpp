// Cost accounting of requisition lines: the cost distributions of a line, the cost centres a
// requisition may charge, and the line's account-assignment allocations.
#include <string>
#include <vector>

#include "Database/procedures/EditableRequisition.h"
#include "Database/procedures/LineFigures.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// A distribution's columns, in the order of its procedures' parameters and of its rows.
const std::vector<std::string>& distribColumns() {
    static const std::vector<std::string> columns = {
        "ReqID",           "LineNum",         "DistribNum",      "CostCenterID",      "DistribType",
        "DistribQty",      "DistribAmt",      "DistribPct",      "Location",          "Account",
        "Product",         "Project",         "StatCode",        "GLBusUnit",         "AssetID",
        "ActivityID",      "Affiliate",       "EntryEvent",      "FundCode",          "Program",
        "Class",           "BudgetPeriod",    "DeptID",          "BCMStatus",         "AssetMgtID",
        "AssetProfileID",  "CapFlag",         "PCBusUnit",       "ResType",           "ResCat",
        "ResSubCat",       "CurrencyCode",    "CustChartField1", "CustChartField2",   "CustChartField3",
        "CustChartField4", "CustChartField5", "Comments",        "AccountAssignments"};
    return columns;
}

constexpr std::size_t kKeyColumns = 3;

std::string joined(std::size_t from, const char* suffix = "") {
    std::string list;
    for (std::size_t i = from; i < distribColumns().size(); ++i)
        list += (list.empty() ? "" : ", ") + distribColumns()[i] + suffix;
    return list;
}

std::string distribSelect() { return "SELECT " + joined(0) + " FROM ReqCostDistrib "; }

VariantList args(ado::ProcedureCall& call, std::size_t from, std::size_t to) {
    VariantList values;
    for (std::size_t i = from; i < to; ++i) values.push_back(call.arg(i));
    return values;
}

// The requisition's key lock for a write of a line's cost rows, the requisition being editable, and
// the line there: a line deleted meanwhile (its deletion takes the same lock) gets no cost rows. A share
// below zero is refused first (LineFigures.h).
void requireEditableLine(ado::ProcedureCall& call) {
    for (std::size_t i = 0; i < distribColumns().size(); ++i)
        requireFigure(call, kReqCostFigures, distribColumns()[i], call.arg(i));
    requireEditable(call, call.arg(0));
    const Variant line =
        call.session().scalar("SELECT 1 FROM ReqItem WHERE ReqID = ? AND LineNum = ?", {call.arg(0), call.arg(1)});
    if (line.isNull() || line.isEmpty())
        call.raise("No line " + vb::CStr(call.arg(1)) + " on requisition " + vb::CStr(call.arg(0)));
}

// "ReqCostDistrib_Ins": the 39 columns. A key the line already has is refused.
void distribIns(ado::ProcedureCall& call) {
    requireEditableLine(call);
    std::string markers;
    for (std::size_t i = 0; i < distribColumns().size(); ++i) markers += i ? ", ?" : "?";
    call.execute("INSERT INTO ReqCostDistrib (" + joined(0) + ") VALUES (" + markers + ")",
                 args(call, 0, distribColumns().size()));
}

// "ReqCostDistrib_Upd": the 39 columns; the first three find the row.
void distribUpd(ado::ProcedureCall& call) {
    requireEditableLine(call);
    VariantList values = args(call, kKeyColumns, distribColumns().size());
    for (const Variant& key : args(call, 0, kKeyColumns)) values.push_back(key);
    call.execute("UPDATE ReqCostDistrib SET " + joined(kKeyColumns, " = ?") +
                     " WHERE ReqID = ? AND LineNum = ? AND DistribNum = ?",
                 values);
}

// "ReqCostDistrib_Del" and "ReqCostDistrib_Sel": @ReqID, @LineNum, @DistribNum.
void distribDel(ado::ProcedureCall& call) {
    requireEditable(call, call.arg(0));
    call.execute("DELETE FROM ReqCostDistrib WHERE ReqID = ? AND LineNum = ? AND DistribNum = ?", args(call, 0, 3));
}
void distribSel(ado::ProcedureCall& call) {
    call.returnRows(distribSelect() + "WHERE ReqID = ? AND LineNum = ? AND DistribNum = ?", args(call, 0, 3));
}

// "ReqCostDistrib_Lst": @ReqID, @LineNum. The line's distributions by number.
void distribLst(ado::ProcedureCall& call) {
    call.returnRows(distribSelect() + "WHERE ReqID = ? AND LineNum = ? ORDER BY DistribNum", args(call, 0, 2));
}

// "ReqCostDistrib_Del_All": @ReqID, @LineNum. A replacement deletes and re-inserts a line's rows in
// one transaction: the requisition's key locks, held to its end, keep two replacements from mixing.
// The requisition's own lock comes first, the order a deletion of lines takes them in.
void distribDelAll(ado::ProcedureCall& call) {
    requireEditable(call, call.arg(0));
    call.lockKey("ReqCostDistrib", vb::CLng(call.arg(0)));
    call.execute("DELETE FROM ReqCostDistrib WHERE ReqID = ? AND LineNum = ?", args(call, 0, 2));
}

// "Costcenter_Lst_ReqID": @ReqID. The cost centres of the requisition's organization.
void costCenters(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT c.CostCenterID, c.Description, c.ERPCostCenterID, c.BorgID FROM CostCenter c "
        "JOIN Req r ON r.BorgID = c.BorgID WHERE r.ReqID = ? ORDER BY c.CostCenterID",
        {call.arg(0)});
}

constexpr const char* kAllocColumns =
    "ReqID, LineNum, CostCenterID, ProjectID, PlantID, InternalOrderID, AccountAssignmentID, GLAccountID, "
    "MaterialGroupID, PurchasingGroupID";

// "ReqCostAlloc_Del" and "ReqCostAlloc_Sel": @ReqID, @LineNum. A line's account assignments are held as
// its cost distributions are: written only while the requisition is editable, under its key lock, and
// counted as a write of its lines (requireEditable). The delete also takes the allocations' own key lock,
// as the distributions' does: rows without a key of their own would otherwise pile up when two
// replacements of a line run at once.
void allocDel(ado::ProcedureCall& call) {
    requireEditable(call, call.arg(0));
    call.lockKey("ReqCostAlloc", vb::CLng(call.arg(0)));
    call.execute("DELETE FROM ReqCostAlloc WHERE ReqID = ? AND LineNum = ?", args(call, 0, 2));
}
void allocSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kAllocColumns +
                        " FROM ReqCostAlloc WHERE ReqID = ? AND LineNum = ? ORDER BY ReqCostAllocID",
                    args(call, 0, 2));
}

// "ReqCostAlloc_Upd": the ten values of one allocation; stores it after the line's others, while the
// requisition it names is editable (its own, which a save may give another than the line it clears).
void allocUpd(ado::ProcedureCall& call) {
    requireEditable(call, call.arg(0));
    call.execute(std::string("INSERT INTO ReqCostAlloc (") + kAllocColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 args(call, 0, 10));
}

ado::ProcedureParameter input(const std::string& name, std::int32_t type = ado::adInteger) { return {name, type}; }

const std::vector<ado::ProcedureParameter> kLine = {input("@ReqID"), input("@LineNum")};
const std::vector<ado::ProcedureParameter> kDistribKey = {input("@ReqID"), input("@LineNum"), input("@DistribNum")};

// The key, then each further value named after the column it is stored in, in the order they come.
std::vector<ado::ProcedureParameter> columnParameters(std::vector<ado::ProcedureParameter> key,
                                                      const std::vector<std::string>& columns) {
    for (std::size_t i = key.size(); i < columns.size(); ++i) key.push_back(input("@" + columns[i], ado::adVariant));
    return key;
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ReqCostDistrib_Ins", distribIns, columnParameters(kDistribKey, distribColumns()),
     "Adds a cost distribution to a line", ado::ProcedureAccess::WritesDeferred},
    {"ReqCostDistrib_Upd", distribUpd, columnParameters(kDistribKey, distribColumns()), "Changes a cost distribution",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqCostDistrib_Del", distribDel, kDistribKey, "Deletes a cost distribution",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqCostDistrib_Sel", distribSel, kDistribKey, "One cost distribution", ado::ProcedureAccess::Reads},
    {"ReqCostDistrib_Lst", distribLst, kLine, "A line's cost distributions", ado::ProcedureAccess::Reads},
    {"ReqCostDistrib_Del_All", distribDelAll, kLine, "Deletes a line's cost distributions",
     ado::ProcedureAccess::WritesDeferred},
    {"Costcenter_Lst_ReqID",
     costCenters,
     {input("@ReqID")},
     "The cost centres a requisition may charge",
     ado::ProcedureAccess::Reads},
    {"ReqCostAlloc_Del", allocDel, kLine, "Deletes a line's account-assignment allocations",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqCostAlloc_Sel", allocSel, kLine, "A line's account-assignment allocations", ado::ProcedureAccess::Reads},
    {"ReqCostAlloc_Upd", allocUpd, columnParameters(kLine, vb::Split(kAllocColumns, ", ")),
     "Stores one account-assignment allocation of a line", ado::ProcedureAccess::WritesDeferred},
});

}  // namespace kx::db
