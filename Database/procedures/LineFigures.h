// The figures of a document's rows that are never below zero: a line's quantities, prices and taxes, a cost row's
// share of its line. A figure below zero takes a line's total, and with it its document's, below what is ordered:
// the spending limit and the approvals judge a requisition by its total, so 900 desks beside a paper line of -880
// made a requisition of 5,000 that needed no approval, and orders of 225,000 and -220,000. A credit is no line of
// these documents. Each record's figures are one table here, each figure with the message its writers refuse one
// with; every procedure that writes the record's rows asks it of the values it is given (requireFigure) and of the
// stored rows it copies (firstBelowZero) before anything is written. The schema holds the same rule (migration
// 348), so a writer that forgets fails instead of storing. A receipt line's received quantity may be below zero
// (a correction of earlier receipts) and is no figure here. Header only, as QuantityColumn.h.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Places.h"
#include "Platform/com/Variant.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// A figure of a record: its column, its name in a message about a stored row, and the refusal of a value below
// zero given for it.
struct Figure {
    const char* column;
    const char* name;
    std::int32_t message;
    const char* text;
};
using Figures = std::span<const Figure>;

// A requisition line (ReqItem). Its quantity and unit price are refused by the class too, before its write, with
// the same messages.
inline constexpr std::int32_t kReqQuantityBelowZero = 11311;
inline constexpr const char* kReqQuantityBelowZeroText = "A negative Order quantity is not allowed.";
inline constexpr std::int32_t kReqPriceBelowZero = 11318;
inline constexpr const char* kReqPriceBelowZeroText = "A negative unit price is not allowed.";
inline constexpr Figure kReqLineFigures[] = {
    {"OrderQty", "quantity", kReqQuantityBelowZero, kReqQuantityBelowZeroText},
    {"UnitPrice", "unit price", kReqPriceBelowZero, kReqPriceBelowZeroText},
    {"ActualPrice", "actual price", 11361, "A negative actual price is not allowed."},
    {"SalesTaxPct", "tax rate", 11325, "A negative tax rate is not allowed."},
    {"SalesTaxAmt", "tax amount", 11326, "A negative tax amount is not allowed."},
};
// A requisition line's quantity beyond its column (QuantityColumn.h): the line procedures' refusal, and the class's
// of a number beyond a decimal.
inline constexpr std::int32_t kReqQuantityTooLarge = 11324;
inline constexpr const char* kReqQuantityTooLargeText = "The order quantity is too large.";

// A cost distribution's figures, of a requisition line or an order line, each refused with the message given.
inline constexpr const char* kCostRowBelowZeroText =
    "A cost distribution's quantity, amount or percentage may not be negative.";
constexpr std::array<Figure, 3> costRowFigures(std::int32_t message) {
    return {{{"DistribQty", "distributed quantity", message, kCostRowBelowZeroText},
             {"DistribAmt", "distributed amount", message, kCostRowBelowZeroText},
             {"DistribPct", "distributed percentage", message, kCostRowBelowZeroText}}};
}

// A requisition line's cost distribution (ReqCostDistrib). Its account-assignment allocations carry no figure.
inline constexpr auto kReqCostFigures = costRowFigures(11362);

// An order line (POItem).
inline constexpr const char* kOrderQuantityBelowZeroText = "A negative quantity of the line is not allowed.";
inline constexpr const char* kOrderPriceBelowZeroText = "A negative price of the line is not allowed.";
inline constexpr Figure kOrderLineFigures[] = {
    {"OrderQty", "quantity", 10690, kOrderQuantityBelowZeroText},
    {"BackOrderQty", "back-ordered quantity", 10690, kOrderQuantityBelowZeroText},
    {"UnitPrice", "unit price", 10691, kOrderPriceBelowZeroText},
    {"ActualPrice", "actual price", 10691, kOrderPriceBelowZeroText},
    {"SalesTaxAmt", "tax amount", 10658, "A negative tax amount is not allowed."},
};

// An order line's cost distribution (POCostDistrib).
inline constexpr auto kOrderCostFigures = costRowFigures(10692);

// A reconciliation line (ReconcilePOItem): the supplier's answer as the buyer reconciles it.
inline constexpr const char* kReconcileQuantityBelowZeroText = "A negative order quantity is not allowed.";
inline constexpr Figure kReconcileLineFigures[] = {
    {"OrderQty", "quantity", 10913, kReconcileQuantityBelowZeroText},
    {"ShippedQty", "shipped quantity", 10913, kReconcileQuantityBelowZeroText},
    {"BackOrderQty", "back-ordered quantity", 10915, "A negative backordered quantity is not allowed."},
    {"InStockQty", "quantity in stock", 10935, "A negative quantity in stock is not allowed."},
    {"ActualPrice", "price", 10936, "A negative price is not allowed."},
};

// A receipt line (ReceiptItem): the order line's ordered quantity it copies, and the packing slip's.
inline constexpr Figure kReceiptLineFigures[] = {
    {"OrderQty", "ordered quantity", 10831,
     "The purchase order line's ordered quantity is below zero: nothing is received against it."},
    {"PackingSlipQty", "packing slip quantity", 10830, "A negative packing slip quantity is not allowed."},
};

// Whether a value given for a figure is below zero. Null and Empty (none) are not; a value that is no number is
// left to the write. Any value below zero is, however small: SQLite would store it as it comes.
inline bool isBelowZero(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || !vb::IsNumeric(v)) return false;
    return vb::CDbl(v) < 0;
}

// Refuses, with its figure's message, a value below zero given for the column when it is one of the record's
// figures.
inline void requireFigure(ado::ProcedureCall& call, Figures figures, std::string_view column, const Variant& value) {
    for (const Figure& f : figures)
        if (column == f.column && isBelowZero(value)) call.raiseMessage(f.message, f.text);
}

// The same for several values, each given with its column, in order.
inline void requireFigures(ado::ProcedureCall& call, Figures figures,
                           std::initializer_list<std::pair<std::string_view, Variant>> given) {
    for (const auto& [column, value] : given) requireFigure(call, figures, column, value);
}

// A stored row holding a figure below zero: its line number, the figure and its value.
struct BelowZero {
    Variant line;
    const Figure* figure = nullptr;
    Variant value;
};

// The first row, by line number, of the table's rows that meet `where` (with its values) holding one of the
// record's figures below zero; none when no row does.
inline std::optional<BelowZero> firstBelowZero(ado::ProcedureCall& call, Figures figures, const std::string& table,
                                               const std::string& where, const VariantList& values) {
    std::string columns, below;
    for (const Figure& f : figures) {
        columns += std::string(", ") + f.column;
        below += std::string(below.empty() ? "" : " OR ") + f.column + " < 0";
    }
    const ado::ResultSet found = call.session().query("SELECT LineNum" + columns + " FROM " + table + " WHERE (" +
                                                          where + ") AND (" + below + ") ORDER BY LineNum LIMIT 1",
                                                      values);
    if (!found.isRowSet() || found.rowSet->rows.empty()) return std::nullopt;
    const auto& row = found.rowSet->rows[0];
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (isBelowZero(row[i + 1])) return BelowZero{row[0], &figures[i], row[i + 1]};
    return std::nullopt;
}

// Refuses a stored row holding a figure below zero with the message (@1 its line, @2 the figure, @3 its value).
[[noreturn]] inline void refuseBelowZero(ado::ProcedureCall& call, const BelowZero& found, std::int32_t message,
                                         const char* text) {
    call.raiseMessage(message, fillPlaces(text, {found.line, Variant(found.figure->name), found.value}));
}

// A requisition holding a line or cost row with a figure below zero (stored before the rule held): it is neither
// submitted, ordered nor copied until the line is changed or deleted.
inline constexpr std::int32_t kReqLineBelowZero = 11360;
inline constexpr const char* kReqLineBelowZeroText =
    "Line @1 of this requisition holds a @2 below zero (@3): change or delete the line first.";

// Refuses (11360, naming the first) a requisition a line or cost row of which holds a figure below zero.
inline void requireReqLinesNotBelowZero(ado::ProcedureCall& call, const Variant& reqId) {
    if (const auto found = firstBelowZero(call, kReqLineFigures, "ReqItem", "ReqID = ?", {reqId}))
        refuseBelowZero(call, *found, kReqLineBelowZero, kReqLineBelowZeroText);
    if (const auto found = firstBelowZero(call, kReqCostFigures, "ReqCostDistrib", "ReqID = ?", {reqId}))
        refuseBelowZero(call, *found, kReqLineBelowZero, kReqLineBelowZeroText);
}

// An order a line of which holds a figure below zero (stored before the rule held) is not copied into a
// requisition.
inline constexpr std::int32_t kOrderLineBelowZero = 10693;
inline constexpr const char* kOrderLineBelowZeroText =
    "Line @1 of this purchase order holds a @2 below zero (@3): change or delete the line first.";

}  // namespace kx::db
