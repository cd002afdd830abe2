// Reconciliation lines: the lines of a reconciliation beside their order lines, the buyer's edit of one
// line, and the lines a reconciliation gains for order lines that have none. Every write takes the
// order's key lock, refuses a reconciliation that is no longer open (OpenReconciliation.h), a quantity
// its column cannot hold (10927, QuantityColumn.h) and a quantity or price below zero (LineFigures.h).
#include <initializer_list>
#include <string>

#include "Database/procedures/LineFigures.h"
#include "Database/procedures/OpenReconciliation.h"
#include "Database/procedures/QuantityColumn.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr std::int32_t kQuantityTooLarge = 10927;

// Refuses, before anything is written, a quantity at one of the positions that its column cannot hold
// as stored (QuantityColumn.h). Null stays Null.
void requireQuantities(ado::ProcedureCall& call, std::initializer_list<std::size_t> positions) {
    for (const std::size_t i : positions)
        if (!fitsQuantityColumn(call.arg(i))) call.raiseMessage(kQuantityTooLarge, "A quantity is too large.");
}

// "ReconcilePOItemView_Sel": @POID, @LineNum (0: every line). The lines still in the reconciliation,
// by line number.
void itemViewSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT POID, LineNum, UOMID, POUOMID, OrderQty, BackOrderQty, ShippedQty, InStockQty, POOrderQty, "
        "POBackOrderQty, ActualPrice, UnitPrice, PriceErrorID, PriceErrorCode, PriceErrorDesc, QtyErrorID, "
        "AvailabilityErrorCode, AvailabilityErrorDesc, AdHocFlag, PartID, POPartDesc, SupplierPartNum, "
        "SupplierPartNumExt, POMfrName, POSupplierID, SupplierName, SupplierNote, POStatusID, POStatusDate, "
        "CurrencyCode, POCurrencyCode, BuyerPartNum, SmartFormID FROM ReconcilePOItemView "
        "WHERE POID = ? AND (CAST(? AS INTEGER) = 0 OR LineNum = ?) ORDER BY LineNum",
        {call.arg(0), call.arg(1), call.arg(1)});
}

// "ReconcilePOItem_Upd": @POID, @LineNum, @OrderQty, @ShippedQty, @BackOrderQty, @InStockQty,
// @ActualPrice, @Deleted (-1 deleted, 0 not), @SupplierNote. Raises for a line the reconciliation
// does not have.
void itemUpd(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    requireQuantities(call, {2, 3, 4, 5});
    requireFigures(call, kReconcileLineFigures,
                   {{"OrderQty", call.arg(2)},
                    {"ShippedQty", call.arg(3)},
                    {"BackOrderQty", call.arg(4)},
                    {"InStockQty", call.arg(5)},
                    {"ActualPrice", call.arg(6)}});
    const bool deleted = !call.arg(7).isNull() && vb::CLng(call.arg(7)) != 0;
    const std::int64_t changed = call.execute(
        "UPDATE ReconcilePOItem SET OrderQty = ?, ShippedQty = ?, BackOrderQty = ?, InStockQty = ?, "
        "ActualPrice = ?, Deleted = ?, SupplierNote = ? WHERE POID = ? AND LineNum = ?",
        {call.arg(2), call.arg(3), call.arg(4), call.arg(5), call.arg(6), Variant(deleted), call.arg(8), call.arg(0),
         call.arg(1)});
    if (changed == 0)
        call.raise("No reconciliation line " + vb::CStr(call.arg(1)) + " of purchase order " + vb::CStr(call.arg(0)));
}

// "ReconcilePOItem_Upd_Qty": @POID, @LineNum, @ShippedQty, @BackOrderQty. The buyer's shipped and
// back-ordered quantities of one line; raises for a line the reconciliation does not have.
void itemUpdQty(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    requireQuantities(call, {2, 3});
    requireFigures(call, kReconcileLineFigures, {{"ShippedQty", call.arg(2)}, {"BackOrderQty", call.arg(3)}});
    const std::int64_t changed =
        call.execute("UPDATE ReconcilePOItem SET ShippedQty = ?, BackOrderQty = ? WHERE POID = ? AND LineNum = ?",
                     {call.arg(2), call.arg(3), call.arg(0), call.arg(1)});
    if (changed == 0)
        call.raise("No reconciliation line " + vb::CStr(call.arg(1)) + " of purchase order " + vb::CStr(call.arg(0)));
}

// "ReconcilePOItem_Ins_All": @POID, @ShippedQty. A reconciliation line for each order line without
// one: the order line's unit, quantities and price, shipping the quantity given.
void itemInsAll(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    requireQuantities(call, {1});
    requireFigure(call, kReconcileLineFigures, "ShippedQty", call.arg(1));
    call.execute(
        "INSERT INTO ReconcilePOItem (POID, LineNum, UOMID, OrderQty, ShippedQty, BackOrderQty, InStockQty, "
        "ActualPrice) SELECT i.POID, i.LineNum, i.UOMID, i.OrderQty, CAST(? AS NUMERIC(19,4)), i.BackOrderQty, "
        "i.OrderQty, COALESCE(i.ActualPrice, i.UnitPrice) FROM POItem i WHERE i.POID = ? AND NOT EXISTS "
        "(SELECT 1 FROM ReconcilePOItem r WHERE r.POID = i.POID AND r.LineNum = i.LineNum)",
        {call.arg(1), call.arg(0)});
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kLineNum{"@LineNum", ado::adInteger};

ado::ProcedureParameter quantity(const char* name) { return {name, ado::adNumeric}; }

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ReconcilePOItemView_Sel",
     itemViewSel,
     {kPOID, kLineNum},
     "A reconciliation's lines beside the order's, or one of them",
     ado::ProcedureAccess::Reads},
    {"ReconcilePOItem_Upd",
     itemUpd,
     {kPOID,
      kLineNum,
      quantity("@OrderQty"),
      quantity("@ShippedQty"),
      quantity("@BackOrderQty"),
      quantity("@InStockQty"),
      {"@ActualPrice", ado::adCurrency},
      {"@Deleted", ado::adInteger},
      {"@SupplierNote", ado::adVarWChar, ado::adParamInput, 2000}},
     "Writes a reconciliation line"},
    {"ReconcilePOItem_Upd_Qty",
     itemUpdQty,
     {kPOID, kLineNum, quantity("@ShippedQty"), quantity("@BackOrderQty")},
     "Writes the shipped and back-ordered quantities of a reconciliation line"},
    {"ReconcilePOItem_Ins_All",
     itemInsAll,
     {kPOID, quantity("@ShippedQty")},
     "Adds a reconciliation line for each order line without one"},
});

}  // namespace kx::db
