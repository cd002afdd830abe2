// Purchase-order lines: the list of an order's lines and the line writes. A new line takes the next
// number of its order, the order's row held meanwhile; a quantity its column cannot hold is refused (10654).
// Every line write moves its order's totals by the line's change (EditableOrder.h), in the same transaction.
// The order service's line writes change only an order whose status allows editing (EditableOrder.h, 10660);
// the reconciliation adds its alternate parts while the order's reconciliation is open. Every line is in its
// order's one currency (OrderCurrency.h), and a line's currency changes only with its price.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Database/procedures/DeletedLines.h"
#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/EditableOrder.h"
#include "Database/procedures/LineFigures.h"
#include "Database/procedures/OpenReconciliation.h"
#include "Database/procedures/OrderCurrency.h"
#include "Database/procedures/POValueOrder.h"
#include "Database/procedures/QuantityColumn.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"
#include "Platform/com/ZeroDate.h"

namespace kx::db {
namespace {

// "POItem_Lst": @POID, @LineNum (0: every line). The line rows, by line number, with the names of
// their supplier, unit and ship method.
void itemLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT i.POID, i.LineNum, i.PartID, i.BuyerPartNum, i.SupplierID, i.AdHocFlag AS AdhocFlag, i.PartDesc, "
        "i.MfrName, i.POStatusID, i.POStatusDate, i.UOMID, uom.BuyerDesc AS UOMBuyerDesc, i.OrderQty, "
        "i.BackOrderQty, i.UnitPrice, i.Taxable, i.SalesTaxAmt, i.ActualPrice, i.DeliverByDate, i.ShipMethodID, "
        "i.ShipFOB, i.ShipInstructions, i.SpecialInstructions, i.UserDefined1, i.UserDefined2, i.UserDefined3, "
        "i.UserDefined4, i.UserDefined5, i.SupplierPartNum, i.SupplierPartNumExt, i.CurrencyCode, "
        "sm.BuyerDesc AS ShipMethodBuyerDesc, sup.Name AS SupplierName, i.SmartFormID, i.CommodityAlias, "
        "i.CommodityID, i.CostCenterID FROM POItem i LEFT JOIN Supplier sup ON sup.SupplierID = i.SupplierID "
        "LEFT JOIN UOM uom ON uom.UOMID = i.UOMID LEFT JOIN ShipMethod sm ON sm.ShipMethodID = i.ShipMethodID "
        "WHERE i.POID = ? AND (CAST(? AS INTEGER) = 0 OR i.LineNum = ?) ORDER BY i.LineNum",
        {call.arg(0), call.arg(1), call.arg(1)});
}

// A flag value as the tables keep it: any number but 0 is true.
Variant flag(const Variant& value) { return Variant(!value.isNull() && vb::CBool(value)); }

constexpr std::int32_t kQuantityTooLarge = 10654;
constexpr std::int32_t kNotTheOrdersCurrency = 10663;
constexpr std::int32_t kCurrencyWithoutPrice = 10680;
constexpr const char* kCurrencyWithoutPriceText =
    "Line @1 of this purchase order is priced in @2, and its currency is not changed to @3 without its price: write "
    "its price in @3 with it, or delete the line and add it priced in @3.";
constexpr std::int32_t kNoCurrencyYet = 10681;
constexpr const char* kNoCurrencyYetText =
    "This purchase order names no currency yet, and neither does its first line: give the line the currency it is "
    "priced in, and the order takes it.";

// The argument that carries a line value, in a line write's values (`first` is the first line value's).
template <std::size_t N>
std::size_t lineArgument(const char* const (&columns)[N], std::string_view column, std::size_t first) {
    return first + static_cast<std::size_t>(std::find_if(std::begin(columns), std::end(columns),
                                                         [&](const char* c) { return c == column; }) -
                                            std::begin(columns));
}

// An order's lines are all in its currency (the order maker makes one order per supplier and currency):
// a line named in another is refused, so no total adds amounts of two currencies; 10663, or 10929 for the
// reconciliation's alternate part that would be line `alternate` (0 for the order service's line). A line
// that names none stands in the order's, as callers always sent it; an order that names none takes none.
void requireOrdersCurrency(ado::ProcedureCall& call, const OrderRow& order, const Variant& currency,
                           std::int32_t alternate = 0) {
    const std::string line = currencyText(currency), ordered = currencyText(order.currency);
    if (inOrdersCurrency(ordered, line)) return;
    if (alternate != 0) refuseReconciledLine(call, Variant(alternate), line, ordered);
    call.raiseMessage(kNotTheOrdersCurrency, "A line of this purchase order is in the order's currency, " +
                                                 currencyNamed(ordered) + ", not " + line + ".");
}

// A new line's currency, `next` its number. An order without lines that names no currency takes its first line's,
// written to its header with the line (an order with lines always names one, so a blank header never lets in
// lines of two currencies); a first line naming none either is refused (10681). Any other line is held to the
// order's currency (requireOrdersCurrency).
void requireNewLinesCurrency(ado::ProcedureCall& call, const OrderRow& order, const Variant& currency,
                             std::int32_t next, bool alternate) {
    if (next != 1 || !currencyText(order.currency).empty())
        return requireOrdersCurrency(call, order, currency, alternate ? next : 0);
    const std::string line = currencyText(currency);
    if (line.empty()) call.raiseMessage(kNoCurrencyYet, kNoCurrencyYetText);
    call.execute("UPDATE PO SET CurrencyCode = ? WHERE POID = ?", {Variant(line), call.arg(0)});
}

// A stored price as a Decimal, Null as 0.
Decimal priceOf(const Variant& price) { return decimalOf(price).roundedTo(4); }

// A line's currency changes only with its price: a save that names another currency than the line is in (a line
// that names none is in the order's), while it leaves a price the line holds (unit or actual, above 0) as it was,
// is refused (10680): the number the supplier quoted would read as one in the other currency. `was` is the line
// as stored: its currency, unit price and actual price.
void requirePriceWithCurrency(ado::ProcedureCall& call, const OrderRow& order, const std::vector<Variant>& was) {
    const std::string ordered = currencyText(order.currency);
    const auto in = [&](const Variant& code) {
        const std::string named = currencyText(code);
        return named.empty() ? ordered : named;
    };
    const std::string from = in(was[0]), to = in(call.arg(lineArgument(kPOUpdatedLine, "CurrencyCode", 2)));
    if (vb::EqualsText(from, to)) return;
    const auto left = [&](const char* column, const Variant& stored) {
        const Decimal price = priceOf(stored);
        const Decimal saved = priceOf(call.arg(lineArgument(kPOUpdatedLine, column, 2)));
        return !price.isZero() && Decimal::subtract(price, saved).isZero();
    };
    if (!left("UnitPrice", was[1]) && !left("ActualPrice", was[2])) return;
    call.raiseMessage(
        kCurrencyWithoutPrice,
        fillPlaces(kCurrencyWithoutPriceText, {call.arg(1), Variant(currencyNamed(from)), Variant(currencyNamed(to))}));
}

// A line value as its column keeps it: a flag as above, and the zero date as no date (the order line
// record reads a Null date as the zero date, so a line read and written back, or an alternate part made
// without a delivery date, would otherwise store 1899-12-30). A quantity its column cannot hold as stored
// (QuantityColumn.h), or a quantity, price or tax below zero (LineFigures.h), is refused before the line is
// written.
Variant stored(ado::ProcedureCall& call, const std::string& column, const Variant& value) {
    if (column == "Taxable" || column == "AdHocFlag") return flag(value);
    if ((column == "OrderQty" || column == "BackOrderQty") && !fitsQuantityColumn(value))
        call.raiseMessage(kQuantityTooLarge, "A quantity of the line is too large.");
    requireFigure(call, kOrderLineFigures, column, value);
    return vb::NullIfZeroDate(value);
}

// What a line write hands back of the line as stored: what the order's totals count of it.
constexpr const char* kReturningAmounts = " RETURNING OrderQty, UnitPrice, SalesTaxAmt";

// "POItem_Ins": @POID, the 24 line values, @CostCenterID, then @CommodityAlias (27 values, the order
// service) or @CommodityID and @CommodityAlias (28 values, the reconciliation's alternate parts). The
// line takes the next number of the order, with the order's status, and its amount goes to the order's
// totals.
void itemIns(ado::ProcedureCall& call) {
    const bool withCommodity = call.argCount() > 27;
    // The order's key lock, held until the caller's transaction ends: two sessions adding lines to one
    // order take turns for the next number. A lock and not a write to the order's row: PostgreSQL keeps
    // a row version per write, which every later line of a long transaction would walk. The order service
    // adds to an order that may be edited; the reconciliation to one whose reconciliation is open, its own road.
    if (withCommodity) requireOpenReconciliation(call, call.arg(0));
    const OrderRow order = withCommodity ? orderRow(call, call.arg(0)) : requireEditableOrder(call, call.arg(0));
    if (!order.found) call.raise("No purchase order " + vb::CStr(call.arg(0)));
    // The last number read as the key's first entry from the top: PostgreSQL may plan MAX over an order
    // it believes small as a walk over every line, which a call adding thousands of lines in one
    // transaction repeats for each of them.
    const Variant last =
        call.session().scalar("SELECT LineNum FROM POItem WHERE POID = ? ORDER BY LineNum DESC LIMIT 1", {call.arg(0)});
    const std::int32_t next = last.isNull() ? 1 : vb::CLng(last) + 1;
    // The reconciliation's alternate parts too: one offered in another currency is refused as it is added.
    requireNewLinesCurrency(call, order, call.arg(lineArgument(kPOInsertedLine, "CurrencyCode", 1)), next,
                            withCommodity);
    std::string columns = "POID, LineNum, POStatusID, POStatusDate, CostCenterID, CommodityAlias";
    std::string markers = "?, ?, ?, ?, ?, ?";
    const Variant& alias = call.arg(withCommodity ? 27 : 26);
    VariantList values{call.arg(0), Variant(next), order.status, Variant(call.now()), call.arg(25), alias};
    if (withCommodity) {
        columns += ", CommodityID";
        markers += ", ?";
        values.push_back(call.arg(26));
    }
    for (std::size_t i = 0; i < std::size(kPOInsertedLine); ++i) {
        columns += std::string(", ") + kPOInsertedLine[i];
        markers += ", ?";
        values.push_back(stored(call, kPOInsertedLine[i], call.arg(i + 1)));
    }
    const ado::ResultSet added = call.writeReturning(
        "INSERT INTO POItem (" + columns + ") VALUES (" + markers + ")" + kReturningAmounts, values);
    addToOrderTotals(call, call.arg(0), order, {}, orderLine(added));
}

// "POItem_Upd": @POID, @LineNum and the 28 line values. Raises for a line that does not exist; refuses a line
// of an order whose status does not allow editing (10660). The line's status is its order's, moved with the
// order by the workflows that decide it: a save that sends another than the line holds is refused (under the
// order's key lock, which those moves take), and the stored one stays. The order's totals move by the line's
// change.
void itemUpd(ado::ProcedureCall& call) {
    const OrderRow order = requireEditableOrder(call, call.arg(0));
    const ado::ResultSet found = call.session().query(
        "SELECT POStatusID, OrderQty, UnitPrice, SalesTaxAmt, CurrencyCode, ActualPrice FROM POItem WHERE POID = ? AND "
        "LineNum = ?",
        {call.arg(0), call.arg(1)});
    if (!found.isRowSet() || found.rowSet->rows.empty())
        call.raise("No line " + vb::CStr(call.arg(1)) + " of purchase order " + vb::CStr(call.arg(0)));
    const auto& was = found.rowSet->rows[0];
    if (statusDiffers(call.arg(2), was[0])) refuseWorkflowStatus(call, false, was[0], call.arg(2));
    requireOrdersCurrency(call, order, call.arg(lineArgument(kPOUpdatedLine, "CurrencyCode", 2)));
    requirePriceWithCurrency(call, order, {was[4], was[2], was[5]});
    std::string sql = "UPDATE POItem SET ";
    VariantList values;
    for (std::size_t i = 0; i < std::size(kPOUpdatedLine); ++i) {
        const std::string column = kPOUpdatedLine[i];
        if (isStatusColumn(column)) continue;
        sql += (values.empty() ? "" : ", ") + column + " = ?";
        values.push_back(stored(call, column, call.arg(i + 2)));
    }
    values.push_back(call.arg(0));
    values.push_back(call.arg(1));
    const ado::ResultSet written =
        call.writeReturning(sql + " WHERE POID = ? AND LineNum = ?" + kReturningAmounts, values);
    addToOrderTotals(call, call.arg(0), order, orderLine(found, 1), orderLine(written));
}

// "POItem_Del": @POID, @LineNum. The line with what hangs on it, of an order that may be edited (10660); its
// amount leaves the order's totals.
void itemDel(ado::ProcedureCall& call) {
    const OrderRow order = requireEditableOrder(call, call.arg(0));
    const ado::ResultSet deleted = deleteOrderLines(call, "POID = ? AND LineNum = ?", {call.arg(0), call.arg(1)});
    if (order.found) addToOrderTotals(call, call.arg(0), order, orderLine(deleted), {});
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kLineNum{"@LineNum", ado::adInteger};

// The key, then the values of the columns named, in that order, each named after its column.
template <std::size_t N>
std::vector<ado::ProcedureParameter> lineParameters(std::vector<ado::ProcedureParameter> key,
                                                    const char* const (&columns)[N]) {
    for (const char* column : columns) key.push_back({std::string("@") + column, ado::adVariant});
    return key;
}

// After the line values, "POItem_Ins" takes these; the order service passes 27 values, its alias in
// the place of the commodity (itemIns).
constexpr const char* kPOInsertedAfterLine[] = {"CostCenterID", "CommodityID", "CommodityAlias"};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"POItem_Lst", itemLst, {kPOID, kLineNum}, "An order's lines, or one of them", ado::ProcedureAccess::Reads},
    {"POItem_Ins", itemIns, lineParameters(lineParameters({kPOID}, kPOInsertedLine), kPOInsertedAfterLine),
     "Adds a line to an order", ado::ProcedureAccess::WritesDeferred},
    {"POItem_Upd", itemUpd, lineParameters({kPOID, kLineNum}, kPOUpdatedLine), "Writes an order line",
     ado::ProcedureAccess::WritesDeferred},
    {"POItem_Del", itemDel, {kPOID, kLineNum}, "Deletes an order line", ado::ProcedureAccess::WritesDeferred},
});

}  // namespace kx::db
