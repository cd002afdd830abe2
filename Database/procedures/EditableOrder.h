// An order changes only while its status allows editing (the code table's CanEdit: New and To Be Adjusted as
// seeded): the buyer's header, line and cost-row writes. It is deleted only while it was never sent. Once sent,
// received, accepted or cancelled it stays as it finished; the workflows move it on through procedures of their
// own. The status is read under the order's key lock, which every writer of the order takes and holds to the end
// of its transaction, so no move slips between the check and the write. An order's totals are its lines', summed
// here for every writer that sets them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/Receiving.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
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

// Takes the order's key lock and refuses (10660, with the status found and the statuses that allow editing)
// unless the order's status allows editing. An order without a row is left to the write, which reports it.
inline void requireEditableOrder(ado::ProcedureCall& call, const Variant& poId) {
    call.lockKey("PurchaseOrder", vb::CLng(poId));
    const ado::ResultSet found = call.session().query(
        "SELECT p.POStatusID, st.CanEdit FROM PO p LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID "
        "WHERE p.POID = ?",
        {poId});
    if (!found.isRowSet() || found.rowSet->rows.empty()) return;
    const auto& row = found.rowSet->rows[0];
    if (!row[1].isNull() && vb::CBool(row[1])) return;
    call.raiseMessage(kOrderNotEditable,
                      fillPlaces(kOrderNotEditableText,
                                 {Variant(namedCode(call, "POStatus", row[0])), Variant(editableStatuses(call))}));
}

// Whether the dispatcher's log names the order. The tenant's database carries the log and is the dispatcher's
// where the installation makes it so (`kx init` does); a log shared by tenants may name another tenant's order
// of the same number, which this reads as dispatched too: an order kept can still be cancelled, one deleted is
// gone.
inline bool dispatched(ado::ProcedureCall& call, const Variant& poId) {
    return !call.session().scalar("SELECT 1 FROM DispatchLog WHERE POID = ? LIMIT 1", {poId}).isNull();
}

// Takes the order's key lock and refuses (10661, with the status found and what allows a deletion) unless the
// order was never sent: New, which no order returns to once it moves on, and not in the dispatcher's log (a
// dispatch whose mark never reached the order). An order the supplier may hold is cancelled, not deleted. An
// order without a row is left to the deletion, which reports it.
inline void requireNeverSent(ado::ProcedureCall& call, const Variant& poId) {
    call.lockKey("PurchaseOrder", vb::CLng(poId));
    const ado::ResultSet found = call.session().query("SELECT POStatusID FROM PO WHERE POID = ?", {poId});
    if (!found.isRowSet() || found.rowSet->rows.empty()) return;
    const Variant& status = found.rowSet->rows[0][0];
    const bool isNew = !status.isNull() && vb::CLng(status) == kPONew;
    if (isNew && !dispatched(call, poId)) return;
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
    if (!scaled) call.raiseMessage(kOrderTotalTooLarge, "The purchase order total exceeds the maximum amount allowed.");
    return Variant(Currency{*scaled});
}

// Writes the order's totals from its lines, as the order maker sums them: SubTotal the sum of quantity times
// unit price, TotalSalesTaxAmt the lines' taxes, TotalAmtDue the two together.
inline void writeOrderTotals(ado::ProcedureCall& call, const Variant& poId) {
    const ado::ResultSet lines =
        call.session().query("SELECT OrderQty, UnitPrice, SalesTaxAmt FROM POItem WHERE POID = ?", {poId});
    Decimal subTotal, tax;
    for (const auto& line : lines.rowSet->rows) {
        subTotal = Decimal::add(subTotal, Decimal::multiply(decimalOf(line[0]), decimalOf(line[1])));
        tax = Decimal::add(tax, decimalOf(line[2]));
    }
    const Variant sub = currencyOf(call, subTotal), taxes = currencyOf(call, tax);
    call.execute("UPDATE PO SET SubTotal = ?, TotalSalesTaxAmt = ?, TotalAmtDue = ? WHERE POID = ?",
                 {sub, taxes, currencyOf(call, Decimal::add(decimalOf(sub), decimalOf(taxes))), poId});
}

}  // namespace kx::db
