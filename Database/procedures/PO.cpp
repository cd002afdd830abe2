// Purchase orders: the header row, its edit lock, status and log, the list of orders a user may see,
// the copy of an order into a new requisition, and the conversion of a requisition into one order per
// supplier and currency.
//
// The edit lock is (LockUserID, LockGUID) on the row and follows the requisition's rules: a lock counts
// only while the holding session's row exists in UserSession, so a session that ends frees its locks
// without anyone clearing them; the same user may take a lock over from a new session.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DeletedLines.h"
#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/EditableOrder.h"
#include "Database/procedures/LineFigures.h"
#include "Database/procedures/ListFilters.h"
#include "Database/procedures/OrderCurrency.h"
#include "Database/procedures/POValueOrder.h"
#include "Database/procedures/Receiving.h"
#include "Database/procedures/RequisitionCopy.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Guid.h"

namespace kx::db {
namespace {

// A caller's session GUID as UserSession keeps it.
constexpr const char* kGuid = "UPPER(TRIM(CAST(? AS VARCHAR(100))))";

// The order maker's refusals a requisitioner reads, numbered as the requisition's messages (its callers).
constexpr std::int32_t kReqNotApproved = 11335;
constexpr std::int32_t kReqChainOpen = 11337;

// True while the order's lock belongs to a session that still exists.
constexpr const char* kLiveLock =
    "(p.LockGUID <> '' AND EXISTS (SELECT 1 FROM UserSession s "
    "WHERE s.SessionGUID = p.LockGUID AND s.SysUserID = p.LockUserID))";

// Raises when a write found no order, so a write to a missing one never reads as done.
void requireOrder(ado::ProcedureCall& call, std::int64_t changed) {
    if (changed == 0) call.raise("No purchase order " + vb::CStr(call.arg(0)));
}

// Takes the order's lock for a live session of the user when it is free, held by an ended session, or
// held by the same user: one conditional update, so of two sessions asking at once one is granted.
void takeLock(ado::ProcedureCall& call, const Variant& poId, const Variant& userId, const Variant& guid) {
    call.execute(std::string("UPDATE PO SET LockUserID = ?, LockGUID = ") + kGuid +
                     " WHERE POID = ? AND EXISTS (SELECT 1 FROM UserSession s WHERE s.SessionGUID = " + kGuid +
                     " AND s.SysUserID = ?) AND (LockUserID = ? OR NOT EXISTS (SELECT 1 FROM UserSession h "
                     "WHERE h.SessionGUID = PO.LockGUID AND h.SysUserID = PO.LockUserID))",
                 {userId, guid, poId, guid, userId, userId});
}

// "POView_Sel": @POID, @UserID, @SessionGUID ('' to read only). The header row; with a GUID the
// session asks for the edit lock first. ReadOnly is 1 when another session's live lock holds the
// order (or when the row was read without asking for the lock and another session edits it), 0 when
// the caller may edit. LockUserID shows a live lock only; LockGUId the holding session's GUID only when
// that is the caller's own, the one that asked for the lock ('' otherwise): a GUID signs its holder in,
// so no reader learns another session's.
void poViewSel(ado::ProcedureCall& call) {
    const std::string guid = vb::Trim(vb::CStr(call.arg(2)));
    if (!guid.empty()) takeLock(call, call.arg(0), call.arg(1), call.arg(2));
    const std::string mine =
        guid.empty() ? std::string("p.LockUserID = ?") : std::string("p.LockUserID = ? AND p.LockGUID = ") + kGuid;
    VariantList values{call.arg(1), call.arg(2), call.arg(1)};
    if (!guid.empty()) values.push_back(call.arg(2));
    values.push_back(call.arg(0));
    call.returnRows(
        std::string("SELECT p.POID, p.BorgID AS BORGID, b.BorgName AS BORGNAME, p.POName, p.PONum, p.AcctNum, "
                    "p.OrderedOnDate, pm.CreditName, p.SalesTaxPct, p.TotalSalesTaxAmt, p.SubTotal, p.TotalAmtDue, "
                    "p.DispatchID, d.BuyerDesc AS DispatchDesc, d.BuyerCode AS DispatchCode, p.PaymentMethodID, "
                    "pm.BuyerDesc AS PaymentMethodDesc, pt.BuyerDesc AS PaymentTypeDesc, p.POStatusID, "
                    "p.POStatusDate, st.BuyerDesc AS StatusDesc, p.SupplierID, sup.Name AS SupplierName, "
                    "p.ReceiveStatusID, rs.BuyerDesc AS ReceiveStatusDesc, p.CurrencyCode, p.PurchaserID, "
                    "p.PurchaserContactName, p.PurchaserTelephone, p.PurchaserFax, p.PurchaserEmail AS PurchaserEMail, "
                    "p.PurchaserContactLocation, p.BillToID, ba.CompanyName1 AS BillToCompanyName1, "
                    "ba.CompanyName2 AS BillToCompanyName2, ba.CompanyName3 AS BillToCompanyName3, "
                    "ba.Address1 AS BillToAddress1, ba.Address2 AS BillToAddress2, ba.Address3 AS BillToAddress3, "
                    "ba.Address4 AS BillToAddress4, ba.Address5 AS BillToAddress5, ba.City AS BillToCity, "
                    "ba.CountryCode AS BillToCountryCode, ba.StateOrProvince AS BillToStateOrProvince, "
                    "ba.PostalCode AS BillToPostalCode, ba.LocaleID AS BillToLocaleID, p.BillToContactName, "
                    "p.BillToTelephone, p.BillToFax, p.BillToEmail, p.BillToContactLocation, p.ShipToID, "
                    "sa.CompanyName1 AS ShipToCompanyName1, sa.CompanyName2 AS ShipToCompanyName2, "
                    "sa.CompanyName3 AS ShipToCompanyName3, sa.PostalCode AS ShipToPostalCode, "
                    "sa.Address1 AS ShipToAddress1, sa.Address2 AS ShipToAddress2, sa.Address3 AS ShipToAddress3, "
                    "sa.Address4 AS ShipToAddress4, sa.Address5 AS ShipToAddress5, sa.City AS ShipToCity, "
                    "sa.CountryCode AS ShipToCountryCode, sa.StateOrProvince AS ShipToStateOrProvince, "
                    "sa.LocaleID AS ShipToLocaleID, p.ShipToContactName, p.ShipToTelephone, p.ShipToFax, "
                    "p.ShipToEmail, p.ShipToContactLocation, p.UserDefined1, p.UserDefined2, p.UserDefined3, "
                    "p.UserDefined4, p.UserDefined5, p.SubmitterID, p.SubmitterName, p.CreateDate, p.RefNum, "
                    "p.InvoiceNum, ") +
            receivableOf("p") + " AS Receivable, CASE WHEN " + kLiveLock +
            " THEN p.LockUserID ELSE 0 END AS LockUserID, CASE WHEN " + kLiveLock + " AND p.LockUserID = ? AND " +
            "p.LockGUID = " + kGuid + " THEN p.LockGUID ELSE '' END AS LockGUId, CASE WHEN " + kLiveLock +
            " AND NOT (" + mine +
            ") THEN 1 ELSE 0 END AS ReadOnly "
            "FROM PO p JOIN Borg b ON b.BorgID = p.BorgID LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID "
            "LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID "
            "LEFT JOIN ReceiveStatus rs ON rs.ReceiveStatusID = p.ReceiveStatusID "
            "LEFT JOIN DispatchMethod d ON d.DispatchID = CAST(p.DispatchID AS VARCHAR(10)) "
            "LEFT JOIN PaymentMethod pm ON pm.PaymentMethodID = p.PaymentMethodID "
            "LEFT JOIN PaymentType pt ON pt.PaymentTypeID = pm.PaymentTypeID "
            "LEFT JOIN BillTo bt ON bt.BillToID = p.BillToID LEFT JOIN Address ba ON ba.AddressID = bt.AddressID "
            "LEFT JOIN ShipTo sht ON sht.ShipToID = p.ShipToID LEFT JOIN Address sa ON sa.AddressID = sht.AddressID "
            "WHERE p.POID = ?",
        values,
        {{"LockUserID", ado::adInteger},
         {"LockGUId", ado::adVarWChar, 36},
         {"ReadOnly", ado::adInteger},
         {"Receivable", ado::adBoolean}});
}

// "PO_Sel_Owner": @POID; in-out @PurchaserID, @BorgID: whose order it is. Zeros for no order.
void poSelOwner(ado::ProcedureCall& call) {
    const ado::ResultSet found =
        call.session().query("SELECT PurchaserID, BorgID FROM PO WHERE POID = ?", {call.arg(0)});
    const bool exists = found.isRowSet() && !found.rowSet->rows.empty();
    for (std::size_t i = 0; i < 2; ++i) {
        const Variant value = exists ? found.rowSet->rows[0][i] : Variant();
        call.setOutput(i + 1, Variant(value.isNull() ? 0 : vb::CLng(value)));
    }
}

// "PO_Sel_IsLocked": @POID, @UserID, @SessionGUID, @Locked in-out: whether that session holds the
// order's lock now.
void poIsLocked(ado::ProcedureCall& call) {
    const Variant held = call.session().scalar(
        std::string("SELECT 1 FROM PO p WHERE p.POID = ? AND p.LockUserID = ? AND p.LockGUID = ") + kGuid + " AND " +
            kLiveLock,
        {call.arg(0), call.arg(1), call.arg(2)});
    call.setOutput(3, Variant(!held.isNull()));
}

// "PO_Upd_InUse_Off": @UserID, @SessionGUID. Frees every order that session holds.
void poLockOff(ado::ProcedureCall& call) {
    call.execute(
        std::string("UPDATE PO SET LockUserID = 0, LockGUID = '' WHERE LockUserID = ? AND LockGUID = ") + kGuid,
        {call.arg(0), call.arg(1)});
}

// "PO_Upd_InUse_Off_One": @POID, @UserID, @SessionGUID. Frees that one order when that session holds it.
void poLockOffOne(ado::ProcedureCall& call) {
    call.execute(std::string("UPDATE PO SET LockUserID = 0, LockGUID = '' WHERE POID = ? AND LockUserID = ? AND "
                             "LockGUID = ") +
                     kGuid,
                 {call.arg(0), call.arg(1), call.arg(2)});
}

// "PO_Sel_Status": @POID. The order's status with what it allows.
void poSelStatus(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT p.POID, p.POStatusID, st.BuyerCode AS POStatusCode, st.BuyerDesc AS StatusDesc, st.CanEdit, "
        "st.CanCancel, st.CanCopy, st.CanPrint, st.CanShowHistory, st.Receivable FROM PO p "
        "LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID WHERE p.POID = ?",
        {call.arg(0)});
}

// The order's status and receive status, read under its key lock, which the caller took; raises when there is
// no order.
std::vector<Variant> lockedStatusOf(ado::ProcedureCall& call) {
    const ado::ResultSet found =
        call.session().query("SELECT POStatusID, ReceiveStatusID FROM PO WHERE POID = ?", {call.arg(0)});
    if (!found.isRowSet() || found.rowSet->rows.empty()) call.raise("No purchase order " + vb::CStr(call.arg(0)));
    const auto& row = found.rowSet->rows[0];
    return std::vector<Variant>(row.begin(), row.end());
}

// Whether an order in this status may be cancelled, as the status's seeded flag says.
bool cancellable(ado::ProcedureCall& call, const Variant& status) {
    const Variant flag = call.session().scalar("SELECT CanCancel FROM POStatus WHERE POStatusID = ?", {status});
    return !flag.isNull() && vb::CBool(flag);
}

// "PO_Upd_Status": @POID, @POStatusID. A caller's status (Sent, Cancelled; every other one a workflow writes
// through its own procedure) from the order's present one: Sent from New, Cancelled from a status that may be
// cancelled while nothing was received against the order (10662), either again over itself. The order and its
// lines take it, dated now, under the order's key lock, so a supplier's response, which asks under that lock
// whether the order still takes one, and a receipt, which asks whether it may be received, never cross it. A
// refusal names the status found and the statuses a caller sets.
void poUpdStatus(ado::ProcedureCall& call) {
    const std::int32_t wanted = vb::CLng(call.arg(1));
    call.lockKey("PurchaseOrder", vb::CLng(call.arg(0)));
    const Variant present = lockedStatusOf(call)[0];
    if (!isCallerSetPOStatus(wanted)) refuseWorkflowStatus(call, false, present, call.arg(1));
    const std::int32_t from = present.isNull() ? 0 : vb::CLng(present);
    // Whether anything was received, read once and only where a cancel asks it.
    std::optional<bool> receivedRead;
    const auto received = [&] {
        if (!receivedRead) receivedRead = receivedAgainst(call, call.arg(0));
        return *receivedRead;
    };
    if (wanted == kPOCancelled && from != kPOCancelled && received()) refuseReceived(call, call.arg(0));
    const auto allows = [&](std::int32_t to) {
        if (from == to) return true;
        return to == kPOSent ? from == kPONew : cancellable(call, present) && !received();
    };
    if (!allows(wanted)) {
        std::vector<std::string> open;
        for (const std::int32_t to : {kPOSent, kPOCancelled})
            if (allows(to)) open.push_back(namedCode(call, "POStatus", Variant(to)));
        call.raiseMessage(kPOStatusMoveRefused, fillPlaces(kPOStatusMoveRefusedText,
                                                           {Variant("status " + namedCode(call, "POStatus", present)),
                                                            Variant(namedCodes(open))}));
    }
    const Variant now(call.now());
    call.execute("UPDATE PO SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {call.arg(1), now, call.arg(0)});
    call.execute("UPDATE POItem SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {call.arg(1), now, call.arg(0)});
}

// "PO_Upd_Status_Unless": @POID, @POStatusID, @KeptStatusID. The supplier order-status check's own write of the
// status the supplier reported: the order and its lines take it, dated now, under the order's key lock, except an
// order that has the kept status: one conditional update, so a status another session stored since the check read
// the order (a closed order, say) is never overwritten. An order with the kept status is left as it is, without
// error.
void poUpdStatusUnless(ado::ProcedureCall& call) {
    call.lockKey("PurchaseOrder", vb::CLng(call.arg(0)));
    // New is the order maker's alone: a supplier answering it would hand an order it holds back to editing and
    // deletion. The order stays as it is, as for a status the supplier does not know.
    if (vb::CLng(call.arg(1)) == kPONew) {
        lockedStatusOf(call);
        return;
    }
    const Variant now(call.now());
    const std::int64_t changed = call.execute(
        "UPDATE PO SET POStatusID = ?, POStatusDate = ? WHERE POID = ? AND (POStatusID IS NULL OR POStatusID <> ?)",
        {call.arg(1), now, call.arg(0), call.arg(2)});
    if (changed == 0) {
        requireOrder(call, vb::CLng(call.session().scalar("SELECT COUNT(*) FROM PO WHERE POID = ?", {call.arg(0)})));
        return;
    }
    call.execute("UPDATE POItem SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {call.arg(1), now, call.arg(0)});
}

// "PO_Upd_Dispatched": @POID. The dispatcher's mark that a dispatch of the order began, left before the order
// leaves for its supplier, so one whose Sent status never follows (a crash after the send) is still never deleted.
// The first dispatch's time stays. Under the order's key lock, which the deletion takes to read the mark: either
// the order is deleted first and this refuses it as missing (the dispatcher then does not send it), or it is
// marked first and the deletion refuses it.
void poUpdDispatched(ado::ProcedureCall& call) {
    call.lockKey("PurchaseOrder", vb::CLng(call.arg(0)));
    requireOrder(call, call.execute("UPDATE PO SET DispatchedDate = COALESCE(DispatchedDate, ?) WHERE POID = ?",
                                    {Variant(call.now()), call.arg(0)}));
}

// "PO_Upd_PONumber": @POID, @PONum.
void poUpdNumber(ado::ProcedureCall& call) {
    requireOrder(call, call.execute("UPDATE PO SET PONum = ? WHERE POID = ?", {call.arg(1), call.arg(0)}));
}

constexpr std::int32_t kOrderCurrencyKept = 10664;
constexpr const char* kOrderCurrencyKeptText =
    "This purchase order's currency is that of its lines, @1, and a header save does not change it to @2.";

// Whether "PO_Upd" writes the header's currency. An order's currency is its lines' (the order maker's, held by
// the line writes: 10663): once the order has a line, a header naming another currency, or none (an order with
// lines always names one), is refused (10664), and one naming the same in another letter case leaves the stored
// code as it is. An order without lines takes the header's, none included: its first line then names it
// (POItem.cpp). `order` is the row read under the key lock.
bool writesHeaderCurrency(ado::ProcedureCall& call, const OrderRow& order, const Variant& given) {
    if (call.session().scalar("SELECT 1 FROM POItem WHERE POID = ? LIMIT 1", {call.arg(0)}).isNull()) return true;
    const std::string ordered = currencyText(order.currency);
    const std::string header = currencyText(given);
    if (vb::EqualsText(ordered, header)) return false;
    call.raiseMessage(kOrderCurrencyKept, fillPlaces(kOrderCurrencyKeptText, {Variant(currencyNamed(ordered)),
                                                                              Variant(currencyNamed(header))}));
}

// "PO_Upd": @POID and the 40 header values, of an order whose status allows editing (10660). A number another
// order holds is refused by the index. The order's status and receive status are the workflows' (order making,
// dispatch, the supplier's answers, responses, reconciliation, receiving): a header that sends others than the
// order holds is refused, under the order's key lock so none of them moves between the look and the write, and
// the stored ones stay. The currency is the lines' once there are lines (writesHeaderCurrency); the totals are
// the lines' (writeOrderTotals), whatever the header sends.
void poUpd(ado::ProcedureCall& call) {
    const OrderRow order = requireEditableOrder(call, call.arg(0));
    const std::vector<Variant> stored = lockedStatusOf(call);
    std::string sql = "UPDATE PO SET ";
    VariantList values;
    for (std::size_t i = 0; i < std::size(kPOUpdatedHeader); ++i) {
        const std::string_view column = kPOUpdatedHeader[i];
        if (column == "POStatusID" && statusDiffers(call.arg(i + 1), stored[0]))
            refuseWorkflowStatus(call, false, stored[0], call.arg(i + 1));
        if (column == "ReceiveStatusID" && statusDiffers(call.arg(i + 1), stored[1]))
            refuseWorkflowStatus(call, true, stored[1], call.arg(i + 1));
        if (isStatusColumn(column) || isTotalColumn(column)) continue;
        if (column == "CurrencyCode" && !writesHeaderCurrency(call, order, call.arg(i + 1))) continue;
        sql += std::string(values.empty() ? "" : ", ") + kPOUpdatedHeader[i] + " = ?";
        values.push_back(call.arg(i + 1));
    }
    values.push_back(call.arg(0));
    requireOrder(call, call.execute(sql + " WHERE POID = ?", values));
    writeOrderTotals(call, call.arg(0));
}

// "PO_Del": @POID. The order with its lines (and what hangs on them), attachments, log and reconciliation,
// while it was never sent (10661: one sent is cancelled instead) and nothing was received against it (10662),
// under its key lock.
void poDel(ado::ProcedureCall& call) {
    requireNeverSent(call, call.arg(0));
    requireNothingReceived(call, call.arg(0));
    for (const char* table : {"ReconcilePOItem", "ReconcilePO"})
        call.execute(std::string("DELETE FROM ") + table + " WHERE POID = ?", {call.arg(0)});
    deleteOrderLines(call, "POID = ?", {call.arg(0)});
    call.execute("DELETE FROM POAttachment WHERE POID = ?", {call.arg(0)});
    call.execute("DELETE FROM POLog WHERE POID = ?", {call.arg(0)});
    requireOrder(call, call.execute("DELETE FROM PO WHERE POID = ?", {call.arg(0)}));
}

// "POLog_Ins": @POID, @SysUserID, @BorgID, @Source, @Category, @Comment.
void poLogIns(ado::ProcedureCall& call) {
    call.execute(
        "INSERT INTO POLog (POID, SysUserID, BorgID, Source, Category, Comment, DateLogged) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5), Variant(call.now())});
}

// "POLog_Sel": @POID, @Category. The entries of that category, or all of them for a blank one, in the
// order they were written.
void poLogSel(ado::ProcedureCall& call) {
    const std::string category = vb::Trim(vb::CStr(call.arg(1)));
    std::string sql =
        "SELECT l.POLogID, l.POID, l.SysUserID, u.Name AS UserName, l.BorgID, l.Source, l.Category, l.Comment, "
        "l.DateLogged FROM POLog l LEFT JOIN SysUser u ON u.SysUserID = l.SysUserID WHERE l.POID = ?";
    VariantList values{call.arg(0)};
    if (!category.empty()) {
        sql += " AND l.Category = ?";
        values.push_back(Variant(category));
    }
    call.returnRows(sql + " ORDER BY l.DateLogged, l.POLogID", values);
}

// The columns of the order lists.
constexpr const char* kListColumns =
    "SELECT p.POID, p.PONum, p.POName, p.BorgID, b.BorgName, p.ReqID, p.POStatusID, st.BuyerDesc AS StatusDesc, "
    "p.POStatusDate, p.SupplierID, sup.Name AS SupplierName, p.PurchaserID, u.Name AS PurchaserName, "
    "p.CreateDate, p.OrderedOnDate, p.SubTotal, p.TotalAmtDue, p.CurrencyCode FROM PO p "
    "JOIN Borg b ON b.BorgID = p.BorgID LEFT JOIN SysUser u ON u.SysUserID = p.PurchaserID "
    "LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID ";

// "ReqPO_Sel_POs" and "ReqPO_Sel_ReqID": @ReqID. The orders made from the requisition.
void reqPOs(ado::ProcedureCall& call) {
    call.returnRows(std::string(kListColumns) + "WHERE p.ReqID = ? ORDER BY p.POID", {call.arg(0)});
}

// The list's orders a page may ask for by name, optionally followed by ASC or DESC.
const ado::OrderBy kListOrders({
    {"CreateDate", "p.CreateDate, p.POID"},
    {"OrderedOnDate", "p.OrderedOnDate, p.POID"},
    {"POID", "p.POID"},
    {"PONum", "p.PONum"},
    {"POName", "p.POName, p.POID"},
    {"POStatusID", "p.POStatusID, p.POID"},
    {"StatusDesc", "st.BuyerDesc, p.POID"},
    {"SupplierName", "sup.Name, p.POID"},
    {"PurchaserName", "u.Name, p.POID"},
    {"BorgName", "b.BorgName, p.POID"},
    {"TotalAmtDue", "p.TotalAmtDue, p.POID"},
});

// Where an order list finds its values.
struct ListArgs {
    std::size_t user, userName, borgName, poNum, sortBy, statuses, borgs;
};

// The orders of the listed organizations (none for an empty list), of the one purchaser when the user
// value is not 0, whose purchaser's and organization's names and number contain the filters (a blank
// filter matches all), in the listed statuses (all for an empty list), in one of the known orders (by
// order id when blank), and meeting `condition` when given. Every value is bound.
void listOrders(ado::ProcedureCall& call, const ListArgs& at, const std::string& columns,
                const std::string& condition = "") {
    const std::string sortBy = vb::Trim(vb::CStr(call.arg(at.sortBy)));
    const auto order = kListOrders.clause(sortBy.empty() ? "POID" : sortBy);
    if (!order) call.raise("Unknown sort order for the purchase order list: " + sortBy);
    const auto statuses = call.idList(at.statuses);
    const auto borgs = call.idList(at.borgs);
    std::string sql = columns + "WHERE p.BorgID IN " + ado::IdList::markers(borgs.size());
    VariantList values = ado::IdList::values(borgs);
    if (vb::CLng(call.arg(at.user)) != 0) {
        sql += " AND p.PurchaserID = ?";
        values.push_back(call.arg(at.user));
    }
    addContains(call, sql, values,
                {{"COALESCE(u.Name, '')", literalBody(call.arg(at.userName))},
                 {"b.BorgName", literalBody(call.arg(at.borgName))},
                 {"p.PONum", vb::CStr(call.arg(at.poNum))}});
    addAnyOf(sql, values, "p.POStatusID", statuses);
    if (!condition.empty()) sql += " AND " + condition;
    call.returnRows(sql + *order, values);
}

// "POListView_Lst": @UserID (0: every purchaser), @UserName, @BorgName, @PONum, @SortBy, @StatusList,
// @BorgIDList.
void poListViewLst(ado::ProcedureCall& call) { listOrders(call, {0, 1, 2, 3, 4, 5, 6}, kListColumns); }

// "POListView_Lst_Rcv": @UserID, @BorgIDList, @SortBy, @StatusList, @PONum, @UserName, @BorgName. The
// list's orders that may be received against, with their receive status.
void poListViewLstRcv(ado::ProcedureCall& call) {
    static const std::string columns =
        vb::Replace(kListColumns, " FROM PO p ",
                    ", p.ReceiveStatusID, rs.BuyerDesc AS ReceiveStatusDesc FROM PO p "
                    "LEFT JOIN ReceiveStatus rs ON rs.ReceiveStatusID = p.ReceiveStatusID ");
    listOrders(call, {0, 5, 6, 4, 2, 3, 1}, columns, receivableOf("p") + " = TRUE");
}

// The requisition line columns a copied order line takes over as they are.
constexpr const char* kCopiedColumns =
    "AdHocFlag, PartID, PartDesc, BuyerPartNum, SupplierID, SupplierPartNum, SupplierPartNumExt, MfrName, UOMID, "
    "CommodityID, CommodityAlias, OrderQty, UnitPrice, Taxable, SalesTaxAmt, ActualPrice, CurrencyCode, "
    "DeliverByDate, ShipMethodID, ShipFOB, ShipInstructions, SpecialInstructions, UserDefined1, UserDefined2, "
    "SmartFormID, CostCenterID";

// "PO_Cpy": @POID, @ReqName, @BorgID, @UserID, @SpecialReq, @Unused (the caller sends 0; not read). A new
// editable requisition of the user in the organization with the order's lines; special-request lines
// (AdHocFlag) only for a user who may make them. A line to copy holding a figure below zero (stored before
// the rule held) refuses the copy (10693, LineFigures.h). One row: NewReqId, NumberofItems, NumberofItemsCopied.
void poCpy(ado::ProcedureCall& call) {
    const ado::ResultSet from =
        call.session().query("SELECT PaymentMethodID, BillToID, ShipToID FROM PO WHERE POID = ?", {call.arg(0)});
    if (!from.isRowSet() || from.rowSet->rows.empty()) call.raise("No purchase order " + vb::CStr(call.arg(0)));
    const auto& po = from.rowSet->rows[0];
    const std::string copiedLines = std::string("POID = ") + kCopiedLinesOf;
    const Variant special(vb::CBool(call.arg(4)));
    if (const auto found = firstBelowZero(call, kOrderLineFigures, "POItem", copiedLines, {call.arg(0), special}))
        refuseBelowZero(call, *found, kOrderLineBelowZero, kOrderLineBelowZeroText);
    const Date now = call.now();
    const Variant id = call.session().scalar(
        "INSERT INTO Req (BorgID, ReqName, ReqStatusID, ReqStatusDate, RequisitionerID, SubmitterID, CreateDate, "
        "ReqGUID) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ReqID",
        {call.arg(2), call.arg(1), Variant(kReqIncomplete), Variant(now), call.arg(3), call.arg(3), Variant(now),
         Variant(win::Guid::create())});
    call.execute("UPDATE Req SET ReqNum = ? WHERE ReqID = ?", {Variant(vb::CStr(id)), id});
    const std::string columns = kCopiedColumns;
    const std::int64_t copied = call.execute(
        "INSERT INTO ReqItem (ReqID, LineNum, ReqStatusID, ReqStatusDate, PaymentMethodID, BillToID, ShipToID, " +
            columns + ") SELECT ?, LineNum, " + std::to_string(kReqIncomplete) +
            ", ?, CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), " + columns + " FROM POItem WHERE " +
            copiedLines,
        {id, Variant(now), po[0], po[1], po[2], call.arg(0), special});
    const Variant lines = call.session().scalar("SELECT COUNT(*) FROM POItem WHERE POID = ?", {call.arg(0)});
    call.returnRows(
        "SELECT CAST(? AS INTEGER) AS NewReqId, CAST(? AS INTEGER) AS NumberofItems, "
        "CAST(? AS INTEGER) AS NumberofItemsCopied",
        {id, Variant(vb::CLng(lines)), Variant(static_cast<std::int32_t>(copied))});
}

// Refuses a requisition that cannot become orders: none, a template, cancelled, without lines, with a
// line of no supplier, one that already has orders, or one with a figure below zero (11360, LineFigures.h).
// Called under the requisition's key lock by the conversion, so two conversions of one requisition cannot both
// pass. Answers the status it read.
std::int32_t requireConvertible(ado::ProcedureCall& call) {
    // One statement: the status, the line count and whether a line lacks a supplier or orders exist.
    const ado::ResultSet read = call.session().query(
        "SELECT r.ReqStatusID, (SELECT COUNT(*) FROM ReqItem i WHERE i.ReqID = r.ReqID), "
        "CASE WHEN EXISTS (SELECT 1 FROM ReqItem i WHERE i.ReqID = r.ReqID AND COALESCE(i.SupplierID, 0) = 0) "
        "THEN 1 ELSE 0 END, "
        "CASE WHEN EXISTS (SELECT 1 FROM PO o WHERE o.ReqID = r.ReqID) THEN 1 ELSE 0 END "
        "FROM Req r WHERE r.ReqID = ?",
        {call.arg(0)});
    if (read.rowSet->rows.empty() || read.rowSet->rows[0][0].isNull())
        call.raise("No requisition " + vb::CStr(call.arg(0)));
    const auto row = read.rowSet->rows[0];
    const std::int32_t code = vb::CLng(row[0]);
    if (code == kReqPersonalTemplate || code == kReqGlobalTemplate)
        call.raise("A requisition template cannot become purchase orders");
    if (code == kReqCancelled) call.raise("A cancelled requisition cannot become purchase orders");
    if (vb::CLng(row[1]) == 0) call.raise("The requisition has no lines");
    if (vb::CLng(row[2]) != 0) call.raise("A line of the requisition has no supplier");
    if (vb::CLng(row[3]) != 0) call.raise("The requisition has already become purchase orders");
    requireReqLinesNotBelowZero(call, call.arg(0));
    return code;
}

// "PO_Ins_ReqToPO_IsValid": @ReqID, @UserID, @BorgID. Raises when the requisition cannot become orders.
void reqToPOIsValid(ado::ProcedureCall& call) { requireConvertible(call); }

// One order to make: a supplier's lines in one currency (a line without a currency counts as ''), and
// their totals: the sum of quantity times unit price, and of the line taxes, as every writer of an order's
// lines sums them (lineAmounts).
struct Totals {
    std::int32_t supplier = 0;
    std::string currency;
    Decimal subTotal;
    Decimal tax;
};

// What a requisition carries goes with it into each of its orders: its own attachment records onto every
// order, and its lines' attachment records, smart-form values and cost split onto the order lines made
// from them (a line's number on the order is its own, so they are matched through the line's origin).
// The order's chart fields are half as wide as the requisition's and keep what fits. One statement each
// for all the requisition's orders (the only orders naming it: the conversion refused any before), rows
// made in the order's and then the source row's order, as one statement per order made them.
void carryOver(ado::ProcedureCall& call, const Variant& reqId) {
    static const std::string fromLines =
        " FROM PO o JOIN POItem p ON p.POID = o.POID JOIN {} x ON x.ReqID = p.ReqID AND x.LineNum = p.ReqLineNum "
        "WHERE o.ReqID = ? ";
    const auto from = [](const char* table) { return vb::Replace(fromLines, "{}", table); };
    static const std::string attachments =
        "INSERT INTO POAttachment (POID, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) "
        "SELECT o.POID, a.AttachmentName, a.AttachmentNameUnique, a.Purpose, a.SendtoSupplier FROM PO o "
        "JOIN ReqAttachment a ON a.ReqID = o.ReqID WHERE o.ReqID = ? ORDER BY o.POID, a.ReqAttachmentID";
    static const std::string lineAttachments =
        "INSERT INTO POItemAttachment (POID, LineNum, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) "
        "SELECT p.POID, p.LineNum, x.AttachmentName, x.AttachmentNameUnique, x.Purpose, x.SendtoSupplier" +
        from("ReqItemAttachment") + "ORDER BY p.POID, x.ReqItemAttachmentID";
    static const std::string formValues =
        "INSERT INTO SmartFormPOItem (POID, LineNum, SmartFormID, Name, Value) "
        "SELECT p.POID, p.LineNum, x.SmartFormID, x.Name, x.Value" +
        from("SmartFormReqItem") + "ORDER BY p.POID, x.SmartFormReqItemID";
    static const std::string costSplit = [&] {
        std::string columns, values;
        for (const char* column : {"DistribNum", "CostCenterID", "DistribType", "DistribQty", "DistribAmt",
                                   "DistribPct", "Location", "Account", "Product", "Project", "StatCode", "GLBusUnit",
                                   "AssetID", "ActivityID", "Affiliate", "Comments", "AccountAssignments"}) {
            columns += std::string(", ") + column;
            values += std::string(", x.") + column;
        }
        for (int i = 1; i <= 5; ++i) {
            const std::string chart = "CustChartField" + std::to_string(i);
            columns += ", " + chart;
            values += ", SUBSTR(x." + chart + ", 1, 50)";
        }
        return "INSERT INTO POCostDistrib (POID, LineNum" + columns + ") SELECT p.POID, p.LineNum" + values +
               from("ReqCostDistrib") + "ORDER BY p.POID";
    }();
    for (const std::string* sql : {&attachments, &lineAttachments, &formValues, &costSplit})
        call.executeUnwaited(*sql, {reqId});
}

// "PO_Ins_ReqToPo": @ReqID, @UserID, @BorgID, @NumberofPOs in-out. One order per supplier and currency
// of the requisition's lines, lines numbered from 1 in the requisition's order, the totals summed from them;
// the requisition becomes ordered (6). Under the requisition's key lock, and refused for a requisition
// that already has orders, so a requisition becomes orders once. Only a requisition that came through
// submission becomes orders: approved (5) with its chain complete, or submitted (7), which submission marks
// in the same transaction when no approval stands between (the public `ReqToPO` refuses a requisition found
// there); never one being made or awaiting approval.
void reqToPo(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    const std::int32_t status = requireConvertible(call);
    if (status != kReqApproved && status != kReqSubmitted)
        call.raiseMessage(kReqNotApproved,
                          "The requisition " + vb::CStr(call.arg(0)) + " has not been approved or submitted");
    // Approved stands for its chain: checked again here, under the key lock every chain change takes,
    // so a step added or reopened since the approval holds the orders back.
    if (status == kReqApproved &&
        call.session().scalar(std::string("SELECT 1 WHERE ") + kChainComplete, {call.arg(0), call.arg(0)}).isNull())
        call.raiseMessage(kReqChainOpen,
                          "The requisition " + vb::CStr(call.arg(0)) + " has an approval chain that is not complete");
    // The requisition's organization, name and requisitioner, and the submitter's name.
    const ado::ResultSet req = call.session().query(
        "SELECT r.BorgID, r.ReqName, r.RequisitionerID, u.Name, u.Telephone, u.Fax, u.Email, u.Location, "
        "(SELECT s.Name FROM SysUser s WHERE s.SysUserID = ?) FROM Req r "
        "LEFT JOIN SysUser u ON u.SysUserID = r.RequisitionerID WHERE r.ReqID = ?",
        {call.arg(1), call.arg(0)});
    const auto& head = req.rowSet->rows[0];
    const Variant& submitter = head[8];
    const ado::ResultSet lines = call.session().query(
        "SELECT SupplierID, OrderQty, UnitPrice, SalesTaxAmt, COALESCE(CurrencyCode, '') FROM ReqItem "
        "WHERE ReqID = ? ORDER BY LineNum",
        {call.arg(0)});
    // An order's amounts are in its one currency: a supplier's lines in two currencies become two orders,
    // never one whose totals add yen to dollars. Converting the lines instead would put on the order a
    // price the supplier never quoted, at a rate of the day.
    std::vector<Totals> orders;
    for (const auto& line : lines.rowSet->rows) {
        const std::int32_t supplier = vb::CLng(line[0]);
        const std::string currency = vb::CStr(line[4]);
        auto found = std::find_if(orders.begin(), orders.end(),
                                  [&](const Totals& t) { return t.supplier == supplier && t.currency == currency; });
        if (found == orders.end()) found = orders.insert(orders.end(), Totals{supplier, currency, {}, {}});
        Totals& t = *found;
        const LineAmounts amounts = lineAmounts({line[1], line[2], line[3]});
        t.subTotal = Decimal::add(t.subTotal, amounts.amount);
        t.tax = Decimal::add(t.tax, amounts.tax);
    }
    // Made by supplier, and a supplier's orders in the order of their currencies' first lines.
    std::stable_sort(orders.begin(), orders.end(),
                     [](const Totals& a, const Totals& b) { return a.supplier < b.supplier; });
    const Variant now(call.now());
    for (const Totals& totals : orders) {
        const Variant supplier(totals.supplier);
        const Variant subTotal = currencyOf(call, totals.subTotal), tax = currencyOf(call, totals.tax);
        const Variant due = currencyOf(call, Decimal::add(totals.subTotal, totals.tax));
        call.executeUnwaited(
            "INSERT INTO PO (BorgID, ReqID, PONum, POName, POStatusID, POStatusDate, ReceiveStatusID, PurchaserID, "
            "PurchaserContactName, PurchaserTelephone, PurchaserFax, PurchaserEmail, PurchaserContactLocation, "
            "SubmitterID, SubmitterName, CreateDate, OrderedOnDate, SupplierID, "
            "AcctNum, SubTotal, TotalSalesTaxAmt, TotalAmtDue, CurrencyCode, PaymentMethodID, BillToID, "
            "BillToContactName, BillToTelephone, BillToFax, BillToEmail, BillToContactLocation, ShipToID, "
            "ShipToContactName, ShipToTelephone, ShipToFax, ShipToEmail, ShipToContactLocation, POGUID) "
            "SELECT ?, ?, ?, ?, " +
                std::to_string(kPONew) +
                ", ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "(SELECT AccountNumber FROM BorgSupplier WHERE BorgID = ? AND SupplierID = ?), ?, ?, ?, "
                "i.CurrencyCode, i.PaymentMethodID, i.BillToID, i.BillToContactName, i.BillToTelephone, i.BillToFax, "
                "i.BillToEmail, i.BillToContactLocation, i.ShipToID, i.ShipToContactName, i.ShipToTelephone, "
                "i.ShipToFax, "
                "i.ShipToEmail, i.ShipToContactLocation, ? FROM ReqItem i WHERE i.ReqID = ? AND i.SupplierID = ? "
                "AND COALESCE(i.CurrencyCode, '') = ? ORDER BY i.LineNum LIMIT 1",
            {head[0],
             call.arg(0),
             Variant(win::Guid::create()),
             head[1],
             now,
             head[2],
             head[3],
             head[4],
             head[5],
             head[6],
             head[7],
             call.arg(1),
             submitter,
             now,
             now,
             supplier,
             head[0],
             supplier,
             subTotal,
             tax,
             due,
             Variant(win::Guid::create()),
             call.arg(0),
             supplier,
             Variant(totals.currency)});
    }
    // The orders are the only ones naming the requisition (the conversion refused any before), so each
    // of the following is one statement for all of them. An order's number is its id, which the identity
    // never gives twice.
    call.executeUnwaited("UPDATE PO SET PONum = 'PO' || CAST(POID AS VARCHAR(20)) WHERE ReqID = ?", {call.arg(0)});
    // A line goes to its supplier's order in the line's currency, numbered from 1 there in the
    // requisition's order. Its actual price is the requisition line's, or the line's unit price where the
    // requisition line has none: a line added from the catalogue or as a special request stores none, and
    // an order line is priced. A stored 0 is none as well: the line record reads a missing price as 0, so
    // every line saved through the line page or `UpdateItem` wrote one back (reconciliation also takes
    // only a price above 0). The zero date is no delivery date, for the same reason (the line writers
    // store Null for it).
    static const std::string orderLines =
        "INSERT INTO POItem (POID, LineNum, POStatusID, POStatusDate, BackOrderQty, ReqID, ReqLineNum, " +
        std::string(kCopiedColumns) +
        ") SELECT (SELECT o.POID FROM PO o WHERE o.ReqID = i.ReqID AND o.SupplierID = i.SupplierID "
        "AND COALESCE(o.CurrencyCode, '') = COALESCE(i.CurrencyCode, '')), "
        "ROW_NUMBER() OVER (PARTITION BY SupplierID, COALESCE(CurrencyCode, '') ORDER BY LineNum), " +
        std::to_string(kPONew) + ", ?, 0, ReqID, LineNum, " +
        vb::Replace(vb::Replace(kCopiedColumns, "ActualPrice", "COALESCE(NULLIF(ActualPrice, 0), UnitPrice)"),
                    "DeliverByDate", "NULLIF(DeliverByDate, ?)") +
        " FROM ReqItem i WHERE ReqID = ? ORDER BY SupplierID, LineNum";
    call.executeUnwaited(orderLines, {now, Variant(Date{}), call.arg(0)});
    carryOver(call, call.arg(0));
    const Variant ordered(kReqOrdered);
    call.executeUnwaited("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                         {ordered, now, call.arg(0)});
    call.executeUnwaited("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                         {ordered, now, call.arg(0)});
    call.setOutput(3, Variant(static_cast<std::int32_t>(orders.size())));
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kReqID{"@ReqID", ado::adInteger};
const ado::ProcedureParameter kUserID{"@UserID", ado::adInteger};
const ado::ProcedureParameter kBorgID{"@BorgID", ado::adInteger};
const ado::ProcedureParameter kSessionGUID{"@SessionGUID", ado::adVarWChar, ado::adParamInput, 36};

ado::ProcedureParameter text(const char* name, std::int32_t size) {
    return {name, ado::adVarWChar, ado::adParamInput, size};
}
ado::ProcedureParameter inOut(const char* name, std::int32_t type) { return {name, type, ado::adParamInputOutput}; }

std::vector<ado::ProcedureParameter> updateParameters() {
    std::vector<ado::ProcedureParameter> parameters{kPOID};
    for (const char* column : kPOUpdatedHeader) parameters.push_back({std::string("@") + column, ado::adVariant});
    return parameters;
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"POView_Sel", poViewSel, {kPOID, kUserID, kSessionGUID}, "An order's header, taking its edit lock on request"},
    {"PO_Sel_Owner",
     poSelOwner,
     {kPOID, inOut("@UserID", ado::adInteger), inOut("@BorgID", ado::adInteger)},
     "An order's purchaser and organization",
     ado::ProcedureAccess::Reads},
    {"PO_Sel_IsLocked",
     poIsLocked,
     {kPOID, kUserID, kSessionGUID, inOut("@Locked", ado::adBoolean)},
     "Whether a session holds an order's edit lock",
     ado::ProcedureAccess::Reads},
    {"PO_Upd_InUse_Off", poLockOff, {kUserID, kSessionGUID}, "Frees every order lock of a session"},
    {"PO_Upd_InUse_Off_One", poLockOffOne, {kPOID, kUserID, kSessionGUID}, "Frees one order's lock of a session"},
    {"PO_Sel_Status", poSelStatus, {kPOID}, "An order's status and what it allows", ado::ProcedureAccess::Reads},
    {"PO_Upd_Status", poUpdStatus, {kPOID, {"@POStatusID", ado::adInteger}}, "Sets an order's status"},
    {"PO_Upd_Status_Unless",
     poUpdStatusUnless,
     {kPOID, {"@POStatusID", ado::adInteger}, {"@KeptStatusID", ado::adInteger}},
     "Sets an order's status unless it has the kept one"},
    {"PO_Upd_Dispatched", poUpdDispatched, {kPOID}, "Marks an order whose dispatch began"},
    {"PO_Upd_PONumber", poUpdNumber, {kPOID, text("@PONum", 30)}, "Sets an order's number"},
    {"PO_Upd", poUpd, updateParameters(), "Writes an order's header"},
    {"PO_Del", poDel, {kPOID}, "Deletes an order with its lines and log"},
    {"POLog_Ins",
     poLogIns,
     {kPOID, kUserID, kBorgID, text("@Source", 20), text("@Category", 10), text("@Comment", 255)},
     "Writes an order log entry"},
    {"POLog_Sel", poLogSel, {kPOID, text("@Category", 10)}, "An order's log entries", ado::ProcedureAccess::Reads},
    {"ReqPO_Sel_POs", reqPOs, {kReqID}, "The orders made from a requisition", ado::ProcedureAccess::Reads},
    {"ReqPO_Sel_ReqID", reqPOs, {kReqID}, "The orders made from a requisition", ado::ProcedureAccess::Reads},
    {"POListView_Lst",
     poListViewLst,
     {kUserID, text("@UserName", 35), text("@BorgName", 35), text("@PONum", 35), text("@SortBy", 50),
      text("@StatusList", 50), text("@BorgIDList", 0)},
     "The orders a user may see",
     ado::ProcedureAccess::Reads},
    {"POListView_Lst_Rcv",
     poListViewLstRcv,
     {kUserID, text("@BorgIDList", 0), text("@SortBy", 0), text("@StatusList", 0), text("@PONum", 0),
      text("@UserName", 0), text("@BorgName", 0)},
     "The orders a user may receive against",
     ado::ProcedureAccess::Reads},
    {"PO_Cpy",
     poCpy,
     {kPOID, text("@ReqName", 50), kBorgID, kUserID, {"@SpecialReq", ado::adBoolean}, {"@Unused", ado::adInteger}},
     "Copies an order into a new requisition"},
    {"PO_Ins_ReqToPO_IsValid",
     reqToPOIsValid,
     {kReqID, kUserID, kBorgID},
     "Refuses a requisition that cannot become orders",
     ado::ProcedureAccess::Reads},
    {"PO_Ins_ReqToPo",
     reqToPo,
     {kReqID, kUserID, kBorgID, inOut("@NumberofPOs", ado::adInteger)},
     "Makes a requisition's orders, one per supplier and currency"},
});

}  // namespace kx::db
