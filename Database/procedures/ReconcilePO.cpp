// Reconciliations of purchase orders: the header of one, the list of those a user may see, the header
// edit, the removal of a reconciliation and its acceptance into the order. Every write takes the
// order's key lock and refuses a reconciliation that is no longer open (OpenReconciliation.h).
#include <map>
#include <string>

#include "Database/procedures/DeletedLines.h"
#include "Database/procedures/EditableOrder.h"
#include "Database/procedures/ListFilters.h"
#include "Database/procedures/OpenReconciliation.h"
#include "Database/procedures/OrderCurrency.h"
#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/DisplayedSingle.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// The header view's columns, as the reconciliation service reads them.
constexpr const char* kHeaderColumns =
    "SELECT CreateDate, BorgName, OrderedOnDate, OrderStatus, POID, POName, PONum, POStatus, POStatusID, "
    "POStatusDate, SubTotal, SupplierName, SupplierID, BorgID, SubmitterID, TotalAmtDue, TotalTaxAmt, CurrencyCode, "
    "SalesTaxPct, SubmitterName, SupplierNote FROM ReconcilePOView ";
// The percentage falls back to the order's: the view's expression has no declared type on SQLite.
const std::vector<ado::ColumnType> kHeaderTypes{{"SalesTaxPct", ado::adSingle}};

// "ReconcilePOView_Sel_POID": @POID, @LockHolderGUID. The reconciliation header of the order. It only
// reads: the lock holder is taken and not used.
void viewSelPOID(ado::ProcedureCall& call) {
    call.returnRows(std::string(kHeaderColumns) + "WHERE POID = ?", {call.arg(0)}, kHeaderTypes);
}

// The list's orders a page may ask for by name, optionally followed by ASC or DESC.
const ado::OrderBy kListOrders({
    {"CreateDate", "CreateDate, POID"},
    {"OrderedOnDate", "OrderedOnDate, POID"},
    {"POID", "POID"},
    {"PONum", "PONum"},
    {"POName", "POName, POID"},
    {"POStatus", "POStatus, POID"},
    {"POStatusID", "POStatusID, POID"},
    {"SupplierName", "SupplierName, POID"},
    {"SubmitterName", "SubmitterName, POID"},
    {"BorgName", "BorgName, POID"},
    {"TotalAmtDue", "TotalAmtDue, POID"},
});

// "ReconcilePOView_Lst": @UserName, @BorgName, @SortBy, @StatusList, @BorgIDList, @UserID (0: every
// purchaser). The reconciliations of the listed organizations (none for an empty list), of the one
// purchaser's orders when the user value is not 0, whose submitter's and organization's names contain
// the filters (a blank filter matches all), in the listed order statuses (all for an empty list), in
// one of the known orders (by order id when blank). Every value is bound.
void viewLst(ado::ProcedureCall& call) {
    const std::string sortBy = vb::Trim(vb::CStr(call.arg(2)));
    const auto order = kListOrders.clause(sortBy.empty() ? "POID" : sortBy);
    if (!order) call.raise("Unknown sort order for the reconciliation list: " + sortBy);
    const auto statuses = call.idList(3);
    const auto borgs = call.idList(4);
    std::string sql = std::string(kHeaderColumns) + "WHERE BorgID IN " + ado::IdList::markers(borgs.size());
    VariantList values = ado::IdList::values(borgs);
    if (vb::CLng(call.arg(5)) != 0) {
        sql += " AND POID IN (SELECT POID FROM PO WHERE PurchaserID = ?)";
        values.push_back(Variant(vb::CLng(call.arg(5))));
    }
    addContains(call, sql, values,
                {{"COALESCE(SubmitterName, '')", literalBody(call.arg(0))}, {"BorgName", literalBody(call.arg(1))}});
    addAnyOf(sql, values, "POStatusID", statuses);
    call.returnRows(sql + *order, values, kHeaderTypes);
}

constexpr std::int32_t kResponseCurrencyKept = 10930;
constexpr const char* kResponseCurrencyKeptText =
    "The supplier's response is in @1, as the supplier sent it, and the reconciliation's header does not change it "
    "to @2. Have the supplier answer in the order's currency, or clear the prices the response gives so that the "
    "order's stay.";

// The response's currency is the supplier's: the prices it gives are in it, and the acceptance takes them only in
// the order's currency (requireAcceptedInOrdersCurrency). A header naming another than the one its read shows (the
// response's, or the order's for a response that names none) is refused; one naming the same in another letter
// case, or none, changes nothing, and the stored code is never written.
void requireResponsesCurrency(ado::ProcedureCall& call, const Variant& poId, const Variant& given) {
    const std::string named = currencyText(given);
    if (named.empty()) return;
    const std::string shown = currencyText(call.session().scalar(
        "SELECT COALESCE(NULLIF(TRIM(r.CurrencyCode), ''), p.CurrencyCode) FROM ReconcilePO r JOIN PO p ON p.POID = "
        "r.POID WHERE r.POID = ?",
        {poId}));
    if (vb::EqualsText(named, shown)) return;
    call.raiseMessage(kResponseCurrencyKept,
                      fillPlaces(kResponseCurrencyKeptText, {Variant(currencyNamed(shown)), Variant(named)}));
}

// "ReconcilePO_Upd": @POID, @POStatusID, @SalesTaxPct, @CurrencyCode, @SupplierNote. The response's
// percentage and note as the buyer leaves them. The header carries the order's status, which the response intake
// and the acceptance decide, and the response's currency, which its supplier decides: one other than the order's
// status, or than the response's currency, is refused before anything is written, and both stay as they are. The
// percentage is kept as the decimal it shows as.
void reconcilePOUpd(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    const Variant status = call.session().scalar("SELECT POStatusID FROM PO WHERE POID = ?", {call.arg(0)});
    if (statusDiffers(call.arg(1), status))
        call.raiseMessage(kOrderStatusNotTheReconciliations,
                          "The order's status is not changed through its reconciliation's header.");
    requireResponsesCurrency(call, call.arg(0), call.arg(3));
    const Variant pct =
        call.arg(2).isNull() || call.arg(2).isEmpty() ? Variant() : Variant(displayedDecimal(vb::CSng(call.arg(2))));
    call.execute("UPDATE ReconcilePO SET SalesTaxPct = ?, SupplierNote = ? WHERE POID = ?",
                 {pct, call.arg(4), call.arg(0)});
}

// "ReconcilePO_Del": @POID. Removes the open reconciliation with its lines; the order stays as it is.
void reconcilePODel(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    call.execute("DELETE FROM ReconcilePOItem WHERE POID = ?", {call.arg(0)});
    call.execute("DELETE FROM ReconcilePO WHERE POID = ?", {call.arg(0)});
}

// A status id by its code; raises when the status is not there.
Variant statusByCode(ado::ProcedureCall& call, const std::string& table, const std::string& code) {
    const Variant id =
        call.session().scalar("SELECT " + table + "ID FROM " + table + " WHERE VelmoraCode = ?", {Variant(code)});
    if (id.isNull()) call.raise("No " + table + " with the code " + code);
    return id;
}

// The accepted lines' (those of the reconciliation) amounts as they were, quantity times unit price, by line.
std::map<std::int32_t, Decimal> acceptedLinesBefore(ado::ProcedureCall& call, const Variant& poId) {
    const ado::ResultSet rows = call.session().query(
        "SELECT i.LineNum, i.OrderQty, i.UnitPrice FROM POItem i WHERE i.POID = ? AND EXISTS "
        "(SELECT 1 FROM ReconcilePOItem r WHERE r.POID = i.POID AND r.LineNum = i.LineNum)",
        {poId});
    std::map<std::int32_t, Decimal> before;
    for (const auto& row : rows.rowSet->rows)
        before[vb::CLng(row[0])] = Decimal::multiply(decimalOf(row[1]), decimalOf(row[2]));
    return before;
}

// After the accepted lines took their reconciled quantity and price: each accepted line's unit price is
// its accepted price (a price of 0 is none given and keeps the line's), its tax follows its amount (an
// order line keeps its tax, not its rate), and the order's totals are its lines' again, as the order was
// made: SubTotal the sum of quantity times unit price, TotalAmtDue with the lines' taxes.
void recomputeTotals(ado::ProcedureCall& call, const Variant& poId, const std::map<std::int32_t, Decimal>& before) {
    call.execute(
        "UPDATE POItem SET UnitPrice = ActualPrice WHERE POID = ? AND ActualPrice > 0 AND LineNum IN "
        "(SELECT LineNum FROM ReconcilePOItem WHERE POID = ?)",
        {poId, poId});
    const ado::ResultSet lines =
        call.session().query("SELECT LineNum, OrderQty, UnitPrice, SalesTaxAmt FROM POItem WHERE POID = ?", {poId});
    for (const auto& line : lines.rowSet->rows) {
        const Decimal amount = Decimal::multiply(decimalOf(line[1]), decimalOf(line[2]));
        const Decimal lineTax = decimalOf(line[3]);
        const auto was = before.find(vb::CLng(line[0]));
        if (was != before.end() && !was->second.isZero() && !lineTax.isZero() &&
            !Decimal::subtract(amount, was->second).isZero())
            call.execute(
                "UPDATE POItem SET SalesTaxAmt = ? WHERE POID = ? AND LineNum = ?",
                {currencyOf(call, Decimal::divide(Decimal::multiply(lineTax, amount), was->second)), poId, line[0]});
    }
    writeOrderTotals(call, poId);
}

// The order takes from its reconciliation amounts in its own currency only. Each line it keeps stays in the
// currency it names (an alternate part in the one it was offered in: a part offered in another is refused when it
// is added, POItem.cpp, so such a line is one stored before that), and a line's accepted price (above 0, which
// becomes its unit price) is in the response's currency. The first line in another currency is refused, named
// with both currencies, before anything is written. A line or a response that names no currency stands in the
// order's; an order that names none (made from requisition lines that named none) takes the response's prices as
// they come.
void requireAcceptedInOrdersCurrency(ado::ProcedureCall& call, const Variant& poId) {
    const std::string order = orderCurrency(call, poId);
    if (order.empty()) return;
    const ado::ResultSet lines = call.session().query(
        "SELECT i.LineNum, i.CurrencyCode, CASE WHEN ri.ActualPrice > 0 THEN r.CurrencyCode END FROM POItem i "
        "JOIN ReconcilePO r ON r.POID = i.POID LEFT JOIN ReconcilePOItem ri ON ri.POID = i.POID AND "
        "ri.LineNum = i.LineNum WHERE i.POID = ? AND NOT COALESCE(ri.Deleted, FALSE) ORDER BY i.LineNum",
        {poId});
    for (const auto& line : lines.rowSet->rows)
        for (const Variant* named : {&line[1], &line[2]}) {
            const std::string currency = currencyText(*named);
            if (!inOrdersCurrency(order, currency)) refuseReconciledLine(call, line[0], currency, order);
        }
}

// The deleted lines of the reconciliation, as a condition over POID and LineNum.
constexpr const char* kDeletedLines =
    "POID = ? AND LineNum IN (SELECT LineNum FROM ReconcilePOItem WHERE POID = ? AND Deleted = TRUE)";

// "PO_Upd_ReconcileOrder_Accept": @POID. Accepts the open reconciliation into the order: lines deleted in it
// leave the order with their cost distributions and attachment records, the others take their reconciled
// quantities (shipped as ordered, back-ordered) and actual price, which becomes their unit price, the order's
// totals follow its lines, and the order with its lines becomes accepted and the reconciliation reconciled.
// Under the order's key lock, and refused for a reconciliation no longer open, so of two acceptances one does
// the work and the other changes nothing; refused too while a line it would take is in another currency.
void acceptReconcileOrder(ado::ProcedureCall& call) {
    const Variant& poId = call.arg(0);
    requireOpenReconciliation(call, poId);
    requireAcceptedInOrdersCurrency(call, poId);
    const Variant accepted = statusByCode(call, "POStatus", "ACCEPTED");
    const Variant reconciled = statusByCode(call, "ReconcileStatus", kReconciledCode);
    deleteOrderLines(call, kDeletedLines, {poId, poId});
    call.execute("DELETE FROM ReconcilePOItem WHERE POID = ? AND Deleted = TRUE", {poId});
    const auto before = acceptedLinesBefore(call, poId);
    call.execute(
        "UPDATE POItem SET "
        "OrderQty = COALESCE((SELECT r.ShippedQty FROM ReconcilePOItem r WHERE r.POID = POItem.POID AND "
        "r.LineNum = POItem.LineNum), OrderQty), "
        "BackOrderQty = COALESCE((SELECT r.BackOrderQty FROM ReconcilePOItem r WHERE r.POID = POItem.POID AND "
        "r.LineNum = POItem.LineNum), BackOrderQty), "
        "ActualPrice = COALESCE((SELECT r.ActualPrice FROM ReconcilePOItem r WHERE r.POID = POItem.POID AND "
        "r.LineNum = POItem.LineNum), ActualPrice) "
        "WHERE POID = ?",
        {poId});
    recomputeTotals(call, poId, before);
    const Variant now(call.now());
    call.execute("UPDATE POItem SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {accepted, now, poId});
    call.execute("UPDATE PO SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {accepted, now, poId});
    call.execute("UPDATE ReconcilePO SET ReconcileStatusID = ?, ReconcileStatusDate = ? WHERE POID = ?",
                 {reconciled, now, poId});
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};

ado::ProcedureParameter text(const char* name, std::int32_t size) {
    return {name, ado::adVarWChar, ado::adParamInput, size};
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ReconcilePOView_Sel_POID",
     viewSelPOID,
     {kPOID, text("@LockHolderGUID", 36)},
     "The reconciliation header of an order",
     ado::ProcedureAccess::Reads},
    {"ReconcilePOView_Lst",
     viewLst,
     {text("@UserName", 35),
      text("@BorgName", 35),
      text("@SortBy", 50),
      text("@StatusList", 50),
      text("@BorgIDList", 0),
      {"@UserID", ado::adInteger}},
     "The reconciliations a user may see",
     ado::ProcedureAccess::Reads},
    {"ReconcilePO_Upd",
     reconcilePOUpd,
     {kPOID,
      {"@POStatusID", ado::adInteger},
      {"@SalesTaxPct", ado::adSingle},
      text("@CurrencyCode", 3),
      text("@SupplierNote", 2000)},
     "Writes a reconciliation's header"},
    {"ReconcilePO_Del", reconcilePODel, {kPOID}, "Removes an open reconciliation, not its order"},
    {"PO_Upd_ReconcileOrder_Accept", acceptReconcileOrder, {kPOID}, "Accepts an order's reconciliation into the order"},
});

}  // namespace kx::db
