// Purchase-order cost distributions: one distribution's insert, read and delete, a line's list and
// the removal of all its distributions, and the cost centres an order may be charged to. A distribution is
// written as the order's lines are: only while the order's status allows editing (EditableOrder.h, 10660),
// under the order's key lock.
#include <iterator>
#include <string>

#include "Database/procedures/EditableOrder.h"
#include "Database/procedures/LineFigures.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"

namespace kx::db {
namespace {

// The columns of a distribution in the order "POCostDistrib_Ins" takes its values.
constexpr const char* kColumns[] = {"POID",
                                    "LineNum",
                                    "DistribNum",
                                    "CostCenterID",
                                    "DistribType",
                                    "DistribQty",
                                    "DistribAmt",
                                    "DistribPct",
                                    "Location",
                                    "Account",
                                    "Product",
                                    "Project",
                                    "StatCode",
                                    "GLBusUnit",
                                    "AssetID",
                                    "ActivityID",
                                    "Affiliate",
                                    "CustChartField1",
                                    "CustChartField2",
                                    "CustChartField3",
                                    "CustChartField4",
                                    "CustChartField5",
                                    "CustChartField6",
                                    "CustChartField7",
                                    "CustChartField8",
                                    "CustChartField9",
                                    "CustChartField10",
                                    "CustChartField11",
                                    "CustChartField12",
                                    "CustChartField13",
                                    "CustChartField14",
                                    "CustChartField15",
                                    "CustChartField16",
                                    "CustChartField17",
                                    "CustChartField18",
                                    "CustChartField19",
                                    "CustChartField20",
                                    "Comments",
                                    "AccountAssignments"};

std::string columnList() {
    std::string list;
    for (const char* column : kColumns) list += (list.empty() ? "" : ", ") + std::string(column);
    return list;
}

// "POCostDistrib_Ins": the 39 values of one distribution, of an order that may be edited; a share below zero
// is refused (LineFigures.h).
void distribIns(ado::ProcedureCall& call) {
    requireEditableOrder(call, call.arg(0));
    std::string markers;
    VariantList values;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        requireFigure(call, kOrderCostFigures, kColumns[i], call.arg(i));
        markers += i ? ", ?" : "?";
        values.push_back(call.arg(i));
    }
    call.execute("INSERT INTO POCostDistrib (" + columnList() + ") VALUES (" + markers + ")", values);
}

// "POCostDistrib_Sel": @POID, @LineNum, @DistribNum.
void distribSel(ado::ProcedureCall& call) {
    call.returnRows("SELECT " + columnList() + " FROM POCostDistrib WHERE POID = ? AND LineNum = ? AND DistribNum = ?",
                    {call.arg(0), call.arg(1), call.arg(2)});
}

// "POCostDistrib_Del": @POID, @LineNum, @DistribNum, of an order that may be edited.
void distribDel(ado::ProcedureCall& call) {
    requireEditableOrder(call, call.arg(0));
    call.execute("DELETE FROM POCostDistrib WHERE POID = ? AND LineNum = ? AND DistribNum = ?",
                 {call.arg(0), call.arg(1), call.arg(2)});
}

// "POCostDistrib_Lst": @POID, @LineNum. The line's distributions by number.
void distribLst(ado::ProcedureCall& call) {
    call.returnRows("SELECT " + columnList() + " FROM POCostDistrib WHERE POID = ? AND LineNum = ? ORDER BY DistribNum",
                    {call.arg(0), call.arg(1)});
}

// "POCostDistrib_Del_All": @POID, @LineNum, of an order that may be edited. The order's key lock, taken first,
// is held until the caller's transaction ends, so two saves of one line replace its distributions one after
// the other instead of mixing their rows.
void distribDelAll(ado::ProcedureCall& call) {
    requireEditableOrder(call, call.arg(0));
    call.execute("DELETE FROM POCostDistrib WHERE POID = ? AND LineNum = ?", {call.arg(0), call.arg(1)});
}

// "Costcenter_Lst_POID": @POID. The cost centres of the order's buying organization.
void costCentersOfOrder(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT c.CostCenterID, c.BorgID, c.Description, c.ERPCostCenterID FROM CostCenter c "
        "JOIN PO p ON p.BorgID = c.BorgID WHERE p.POID = ? ORDER BY c.Description, c.CostCenterID",
        {call.arg(0)});
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kLineNum{"@LineNum", ado::adInteger};
const ado::ProcedureParameter kDistribNum{"@DistribNum", ado::adInteger};

// The key, then the distribution's further values, each named after its column.
std::vector<ado::ProcedureParameter> insertParameters() {
    std::vector<ado::ProcedureParameter> parameters{kPOID, kLineNum, kDistribNum};
    for (std::size_t i = parameters.size(); i < std::size(kColumns); ++i)
        parameters.push_back({std::string("@") + kColumns[i], ado::adVariant});
    return parameters;
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"POCostDistrib_Ins", distribIns, insertParameters(), "Adds a cost distribution to an order line"},
    {"POCostDistrib_Sel",
     distribSel,
     {kPOID, kLineNum, kDistribNum},
     "One cost distribution of an order line",
     ado::ProcedureAccess::Reads},
    {"POCostDistrib_Del", distribDel, {kPOID, kLineNum, kDistribNum}, "Deletes a cost distribution"},
    {"POCostDistrib_Lst",
     distribLst,
     {kPOID, kLineNum},
     "An order line's cost distributions",
     ado::ProcedureAccess::Reads},
    {"POCostDistrib_Del_All", distribDelAll, {kPOID, kLineNum}, "Deletes an order line's cost distributions"},
    {"Costcenter_Lst_POID",
     costCentersOfOrder,
     {kPOID},
     "The cost centres an order may be charged to",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
