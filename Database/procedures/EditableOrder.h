// An order changes only while its status allows editing (the code table's CanEdit: New and To Be Adjusted as
// seeded): the buyer's header, line and cost-row writes. It is deleted only while it was never sent (New, and no
// dispatch begun: the dispatcher's mark on the row). Once sent, received, accepted or cancelled it stays as it
// finished; the workflows move it on through procedures of their own. The status is read under the order's key
// lock, which every writer of the order takes and holds to the end of its transaction, so no move slips between
// the check and the write. An order's totals are its lines': summed here for the writers that set them all, and
// moved by each line write's difference for the line writers (addToOrderTotals).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/Receiving.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/TransactionMemo.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"

namespace kx::db {

inline constexpr std::int32_t kOrderNotEditable = 10660;
inline constexpr const char* kOrderNotEditableText =
    "This purchase order is @1 and can no longer be changed: an order is changed only while @2.";
inline constexpr std::int32_t kOrderNotDeletable = 10661;
inline constexpr const char* kOrderNotDeletableText =
    "This purchase order is @1 and is not deleted: an order is deleted only while @2; one sent is cancelled.";
inline constexpr std::int32_t kOrderReceivedAgainst = 10662;
inline constexpr const char* kOrderReceivedAgainstText =
    "Goods have been received against this purchase order (@1): it is neither deleted nor cancelled.";
inline constexpr std::int32_t kOrderTotalTooLarge = 10672;
inline constexpr std::int32_t kLineBeyondOrderTotal = 10668;
inline constexpr const char* kLineBeyondOrderTotalText =
    "This line would take the purchase order's total beyond the largest amount an order can hold. Lower the line's "
    "quantity or price.";

// A code of the table (POStatus, ReceiveStatus) as a reader knows it: its description and its number,
// "Sent to Supplier (2)"; a code without a row by its number alone, a Null as "none".
inline std::string namedCode(ado::ProcedureCall& call, const std::string& table, const Variant& id) {
    if (id.isNull() || id.isEmpty()) return "none";
    const Variant desc =
        call.session().scalar("SELECT BuyerDesc FROM " + table + " WHERE " + table + "ID = ?", {Variant(vb::CLng(id))});
    const std::string number = vb::CStr(vb::CLng(id));
    return desc.isNull() ? "status " + number : vb::CStr(desc) + " (" + number + ")";
}

// Refuses (10652) a status or a receive status a workflow writes, given where the stored one is kept: names
// what the order holds and what the call gave.
[[noreturn]] inline void refuseWorkflowStatus(ado::ProcedureCall& call, bool receiveStatus, const Variant& found,
                                              const Variant& given) {
    const std::string kind = receiveStatus ? "receive status " : "status ";
    const std::string number = given.isNull() || given.isEmpty() ? "0" : vb::CStr(vb::CLng(given));
    const std::string held = kind + namedCode(call, receiveStatus ? "ReceiveStatus" : "POStatus", found);
    call.raiseMessage(kPOStatusOfWorkflow,
                      fillPlaces(kPOStatusOfWorkflowText, {Variant(held), Variant(kind + number)}));
}

// The statuses named, "New (1) or To Be Adjusted (66)"; "none" for no status.
inline std::string namedCodes(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string text = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) text += (i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// The order statuses that allow editing (the code table's CanEdit), named.
inline std::string editableStatuses(ado::ProcedureCall& call) {
    const ado::ResultSet rows =
        call.session().query("SELECT POStatusID FROM POStatus WHERE CanEdit = TRUE ORDER BY POStatusID", {});
    std::vector<std::string> names;
    for (const auto& row : rows.rowSet->rows) names.push_back(namedCode(call, "POStatus", row[0]));
    return namedCodes(names);
}

// The order's row as a writer reads it, once, under the order's key lock: its status, whether that allows
// editing (the code table's CanEdit), its currency, its totals and when a dispatch of it began (Null: none).
// `found` is false for an order without a row.
struct OrderRow {
    bool found = false;
    Variant status, canEdit, currency, subTotal, tax, dispatched;
};

inline OrderRow orderRow(ado::ProcedureCall& call, const Variant& poId) {
    const ado::ResultSet read = call.session().query(
        "SELECT p.POStatusID, st.CanEdit, p.CurrencyCode, p.SubTotal, p.TotalSalesTaxAmt, p.DispatchedDate FROM PO p "
        "LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID WHERE p.POID = ?",
        {poId});
    if (!read.isRowSet() || read.rowSet->rows.empty()) return {};
    const auto& row = read.rowSet->rows[0];
    return {true, row[0], row[1], row[2], row[3], row[4], row[5]};
}

// Takes the order's key lock and refuses (10660, with the status found and the statuses that allow editing)
// unless the order's status allows editing; answers the row read. An order without a row is left to the write,
// which reports it.
inline OrderRow requireEditableOrder(ado::ProcedureCall& call, const Variant& poId) {
    call.lockKey("PurchaseOrder", vb::CLng(poId));
    OrderRow order = orderRow(call, poId);
    if (!order.found || (!order.canEdit.isNull() && vb::CBool(order.canEdit))) return order;
    call.raiseMessage(kOrderNotEditable,
                      fillPlaces(kOrderNotEditableText, {Variant(namedCode(call, "POStatus", order.status)),
                                                         Variant(editableStatuses(call))}));
}

// Whether the dispatch log of the order's own database names it: the dispatcher's log where the installation
// shares its database with the dispatcher (`kx init` does), written by a dispatcher that leaves no mark on the
// row. A log shared by tenants may name another tenant's order of the same number, which this reads as
// dispatched too: an order kept can still be cancelled, one deleted is gone.
inline bool loggedAsDispatched(ado::ProcedureCall& call, const Variant& poId) {
    return !call.session().scalar("SELECT 1 FROM DispatchLog WHERE POID = ? LIMIT 1", {poId}).isNull();
}

// Takes the order's key lock and refuses (10661, with the status found and what allows a deletion) unless the order was
// never sent: New, which no order returns to once it moves on, and no dispatch begun (the mark the dispatcher leaves on
// the row before the order leaves, "PO_Upd_Dispatched", which stays when its Sent status never follows; or a dispatch
// log of the order's own database naming it). An order the supplier may hold is cancelled, not deleted. An order
// without a row is left to the deletion, which reports it.
inline void requireNeverSent(ado::ProcedureCall& call, const Variant& poId) {
    call.lockKey("PurchaseOrder", vb::CLng(poId));
    const OrderRow order = orderRow(call, poId);
    if (!order.found) return;
    const Variant& status = order.status;
    const bool isNew = !status.isNull() && vb::CLng(status) == kPONew;
    if (isNew && order.dispatched.isNull() && !loggedAsDispatched(call, poId)) return;
    const std::string newOrder = namedCode(call, "POStatus", Variant(kPONew));
    const std::string held = isNew ? newOrder + ", dispatched to its supplier," : namedCode(call, "POStatus", status);
    call.raiseMessage(kOrderNotDeletable, fillPlaces(kOrderNotDeletableText,
                                                     {Variant(held), Variant(newOrder + " and not yet dispatched")}));
}

// Whether anything was received against the order: a receipt stored for it, or a receive status past "not
// received". Asked under the order's key lock, which receiving takes too.
inline bool receivedAgainst(ado::ProcedureCall& call, const Variant& poId) {
    const Variant status = call.session().scalar("SELECT ReceiveStatusID FROM PO WHERE POID = ?", {poId});
    if (!status.isNull() && vb::CLng(status) > 1) return true;
    return !call.session()
                .scalar("SELECT 1 FROM Receipt WHERE DocID = ? AND DocType = ?", {poId, Variant(kReceiptOfOrder)})
                .isNull();
}

// Refuses (10662) an order something was received against (receivedAgainst), naming its receive status.
[[noreturn]] inline void refuseReceived(ado::ProcedureCall& call, const Variant& poId) {
    const Variant status = call.session().scalar("SELECT ReceiveStatusID FROM PO WHERE POID = ?", {poId});
    call.raiseMessage(kOrderReceivedAgainst,
                      fillPlaces(kOrderReceivedAgainstText, {Variant(namedCode(call, "ReceiveStatus", status))}));
}

// Refuses (10662) an order anything was received against.
inline void requireNothingReceived(ado::ProcedureCall& call, const Variant& poId) {
    if (receivedAgainst(call, poId)) refuseReceived(call, poId);
}

// A stored amount or quantity as a Decimal, Null as 0.
inline Decimal decimalOf(const Variant& value) { return value.isNull() ? Decimal() : vb::CDec(value); }

// An order amount as the Currency its columns keep; refused (10672) beyond the currency's range, so a save whose
// totals could not be written says why and writes nothing.
inline Variant currencyOf(ado::ProcedureCall& call, const Decimal& amount) {
    const auto scaled = amount.toCurrency();
    if (!scaled)
        call.raiseMessage(kOrderTotalTooLarge,
                          "The purchase order total exceeds the maximum amount allowed. Lower the quantities or prices "
                          "of its lines, or delete a line.");
    return Variant(Currency{*scaled});
}

// What an order line's part of its order's totals is made of: its quantity, unit price and tax as stored
// (Null for none, and all Null for no line).
struct OrderLine {
    Variant quantity, price, tax;
};
// The line of the first row of `rows`, its three values from column `first` on; no line for no row.
inline OrderLine orderLine(const ado::ResultSet& rows, std::size_t first = 0) {
    if (!rows.isRowSet() || rows.rowSet->rows.empty()) return {};
    const auto& row = rows.rowSet->rows[0];
    return {row[first], row[first + 1], row[first + 2]};
}

// A line's part of its order's totals: its amount, quantity times unit price at the four places an order's
// amounts keep, and its tax. Raises overflow (6) for an amount beyond what a decimal holds.
struct LineAmounts {
    Decimal amount, tax;
};
inline LineAmounts lineAmounts(const OrderLine& line) {
    return {Decimal::multiply(decimalOf(line.quantity), decimalOf(line.price)).roundedTo(4), decimalOf(line.tax)};
}

// Writes the order's totals from its lines: SubTotal the sum of the lines' amounts, TotalSalesTaxAmt the
// lines' taxes, TotalAmtDue the two together.
inline void writeOrderTotals(ado::ProcedureCall& call, const Variant& poId) {
    const ado::ResultSet lines =
        call.session().query("SELECT OrderQty, UnitPrice, SalesTaxAmt FROM POItem WHERE POID = ?", {poId});
    Decimal subTotal, tax;
    for (const auto& line : lines.rowSet->rows) {
        const LineAmounts amounts = lineAmounts({line[0], line[1], line[2]});
        subTotal = Decimal::add(subTotal, amounts.amount);
        tax = Decimal::add(tax, amounts.tax);
    }
    const Variant sub = currencyOf(call, subTotal), taxes = currencyOf(call, tax);
    call.execute("UPDATE PO SET SubTotal = ?, TotalSalesTaxAmt = ?, TotalAmtDue = ? WHERE POID = ?",
                 {sub, taxes, currencyOf(call, Decimal::add(decimalOf(sub), decimalOf(taxes))), poId});
}

// The totals a run of line writes leaves an order (TransactionMemo.h), written once as the run ends: the sums
// of its notes, the run's first note carrying the totals the row held before.
inline void writeNotedTotals(ado::SqlSession& session, std::int64_t poId, const ado::MemoSums& sums) {
    const auto sub = sums[0].toCurrency(), tax = sums[1].toCurrency();
    const auto due = Decimal::add(sums[0], sums[1]).toCurrency();
    if (!sub || !tax || !due)
        ado::raiseProviderError(ado::kProviderCommandError, session.engine(),
                                "An order amount is beyond the currency's range");
    session.execute("UPDATE PO SET SubTotal = ?, TotalSalesTaxAmt = ?, TotalAmtDue = ? WHERE POID = ?",
                    {Variant(Currency{*sub}), Variant(Currency{*tax}), Variant(Currency{*due}),
                     Variant(static_cast<std::int32_t>(poId))});
}
inline const ado::MemoKind kOrderTotals{"OrderTotals", writeNotedTotals};

// Moves the order's totals by one line write, from the line as it was to the line as it is now (none for an
// added or a deleted line): the difference, noted for the end of the transaction's run of line writes, so a
// call of N lines costs N times a line and writes the order's row once, never summing its lines again (on
// PostgreSQL a row written at every line leaves a version each later line walks). `order` is the row the
// write read under the key lock. A change that takes a total beyond an order amount's range is refused
// (10668), and the line write with it.
inline void addToOrderTotals(ado::ProcedureCall& call, const Variant& poId, const OrderRow& order, const OrderLine& was,
                             const OrderLine& is) {
    auto& memo = call.session().memo();
    const std::int32_t id = vb::CLng(poId);
    const ado::MemoSums* held = memo.find(kOrderTotals, id);
    ado::MemoSums change;
    bool fits = false;
    const bool computed = withoutOverflow([&] {
        const LineAmounts before = lineAmounts(was), after = lineAmounts(is);
        change = {Decimal::subtract(after.amount, before.amount), Decimal::subtract(after.tax, before.tax)};
        if (!held)
            change = {Decimal::add(change[0], decimalOf(order.subTotal)),
                      Decimal::add(change[1], decimalOf(order.tax))};
        const Decimal sub = held ? Decimal::add((*held)[0], change[0]) : change[0];
        const Decimal tax = held ? Decimal::add((*held)[1], change[1]) : change[1];
        fits = sub.toCurrency() && tax.toCurrency() && Decimal::add(sub, tax).toCurrency();
    });
    if (!computed || !fits) call.raiseMessage(kLineBeyondOrderTotal, kLineBeyondOrderTotalText);
    memo.note(kOrderTotals, id, change);
}

}  // namespace kx::db
