// Requisitions: the header row, its defaults, status and name, its edit lock, its log and the list of
// requisitions a user may see.
//
// The edit lock is (LockUserID, LockGUID) on the row. A lock counts only while the holding session's
// row exists in UserSession: a session that ends frees its locks without anyone clearing them. A lock
// whose session vanished without ending stays until that session is ended, except towards the same
// user, who may take it over from a new session (the old one then finds its lock gone).
#include <string>

#include "Database/procedures/ApprovalChain.h"
#include "Database/procedures/DeletedLines.h"
#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/ListFilters.h"
#include "Database/procedures/RequisitionCopy.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Guid.h"

namespace kx::db {
namespace {

// A caller's session GUID as UserSession keeps it.
constexpr const char* kGuid = "UPPER(TRIM(CAST(? AS VARCHAR(100))))";

constexpr std::int32_t kOrderedKeepsStatus = 11336;

// True while the row's lock belongs to a session that still exists.
constexpr const char* kLiveLock =
    "(r.LockGUID <> '' AND EXISTS (SELECT 1 FROM UserSession s "
    "WHERE s.SessionGUID = r.LockGUID AND s.SysUserID = r.LockUserID))";

// "Req_Ins": @BorgID, @ReqNum, @ReqName, @RequisitionerID, @SubmitterID, @Justification,
// @UserDefined1..5, @ReqID in-out. A new editable requisition; a blank number becomes the new id.
void reqIns(ado::ProcedureCall& call) {
    const Date now = call.now();
    const Variant id = call.session().scalar(
        "INSERT INTO Req (BorgID, ReqNum, ReqName, ReqStatusID, ReqStatusDate, RequisitionerID, SubmitterID, "
        "CreateDate, Justification, UserDefined1, UserDefined2, UserDefined3, UserDefined4, UserDefined5, ReqGUID) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ReqID",
        {call.arg(0), call.arg(1), call.arg(2), Variant(kReqIncomplete), Variant(now), call.arg(3), call.arg(4),
         Variant(now), call.arg(5), call.arg(6), call.arg(7), call.arg(8), call.arg(9), call.arg(10),
         Variant(win::Guid::create())});
    if (vb::Trim(vb::CStr(call.arg(1))).empty()) {
        call.execute("UPDATE Req SET ReqNum = ? WHERE ReqID = ?", {Variant(vb::CStr(id)), id});
    }
    call.setOutput(11, id);
}

// "ReqView_Sel": @ReqID, @UserID, @SessionGUID. The header row. LockUserID shows a live lock only (0
// otherwise). LockGUID is the holding session's GUID only when that is the caller's own, named as
// @SessionGUID with its user ('' otherwise): a GUID signs its holder in, so no reader learns another
// session's. IsLocked is False when a session of another user holds the lock, True when the caller may
// edit: the lock is free, or it is held by the caller's user. Its one statement can be named ahead
// (ReadAhead.h): a requisition's door sends it with the owner read.
ado::AheadRead reqViewRead(const VariantList& values) {
    return {std::string("SELECT CASE WHEN ") + kLiveLock +
                " AND r.LockUserID <> ? THEN FALSE ELSE TRUE END AS IsLocked, "
                "r.ReqID, r.BorgID, b.BorgName, r.ReqNum, r.ReqName, r.ReqStatusID, r.ReqStatusDate, "
                "r.RequisitionerID, u.Name AS RequisitionerName, r.SubmitterID, r.CreateDate, r.SubmitDate, "
                "r.Justification, r.UserDefined1, r.UserDefined2, r.UserDefined3, r.UserDefined4, r.UserDefined5, "
                "r.ReqGUID, CASE WHEN " +
                kLiveLock + " AND r.LockUserID = ? AND r.LockGUID = " + kGuid +
                " THEN r.LockGUID ELSE '' END AS LockGUID, CASE WHEN " + kLiveLock +
                " THEN r.LockUserID ELSE 0 END AS LockUserID "
                "FROM Req r JOIN Borg b ON b.BorgID = r.BorgID LEFT JOIN SysUser u ON u.SysUserID = r.RequisitionerID "
                "WHERE r.ReqID = ?",
            {values.at(1), values.at(1), values.size() > 2 ? values.at(2) : Variant(""), values.at(0)}};
}

void reqViewSel(ado::ProcedureCall& call) {
    VariantList values{call.arg(0), call.arg(1)};
    if (call.argCount() > 2) values.push_back(call.arg(2));
    const ado::AheadRead read = reqViewRead(values);
    call.returnRows(read.sql, read.values,
                    {{"IsLocked", ado::adBoolean}, {"LockGUID", ado::adVarWChar, 36}, {"LockUserID", ado::adInteger}});
}

// "Req_Sel_Defaults_Rs": @BorgID, @UserID. What a new requisition of the user in the organization
// starts with; no row when the user does not work there.
void reqSelDefaults(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT b.BorgID, b.BorgName, u.SysUserID AS RequisitionerID, u.Name AS RequisitionerName, "
        "u.SysUserID AS SubmitterID, b.CurrencyCode, b.BillToID, b.ShipToID, b.CostCenterID "
        "FROM Borg b JOIN SysUser u ON u.SysUserID = ? "
        "WHERE b.BorgID = ? AND (u.HomeBorgID = b.BorgID OR EXISTS "
        "(SELECT 1 FROM BorgUser bu WHERE bu.BorgID = b.BorgID AND bu.SysUserID = u.SysUserID))",
        {call.arg(1), call.arg(0)});
}

// A count over the requisition the call names (@ReqID first).
std::int64_t number(ado::ProcedureCall& call, const char* sql) {
    return vb::CLng(call.session().scalar(sql, {call.arg(0)}));
}

// Raises when an update found no requisition, so a write to a missing one never reads as done.
void requireRow(ado::ProcedureCall& call, std::int64_t changed) {
    if (changed == 0) call.raise("No requisition " + vb::CStr(call.arg(0)));
}

// "Req_Upd": @ReqID, @ReqName, @SubmitterID, @Justification, @UserDefined1..5.
void reqUpd(ado::ProcedureCall& call) {
    requireRow(call, call.execute("UPDATE Req SET ReqName = ?, SubmitterID = ?, Justification = ?, UserDefined1 = ?, "
                                  "UserDefined2 = ?, UserDefined3 = ?, UserDefined4 = ?, UserDefined5 = ? "
                                  "WHERE ReqID = ?",
                                  {call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5), call.arg(6),
                                   call.arg(7), call.arg(8), call.arg(0)}));
}

// "Req_Upd_ReqName": @ReqID, @ReqName.
void reqUpdName(ado::ProcedureCall& call) {
    requireRow(call, call.execute("UPDATE Req SET ReqName = ? WHERE ReqID = ?", {call.arg(1), call.arg(0)}));
}

// The requisition's status (@ReqID, first), read under the key lock the order maker takes, so no conversion
// slips between the read and the write that depends on it. A requisition without a row is refused.
std::int32_t lockedStatus(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    const Variant current = call.session().scalar("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {call.arg(0)});
    requireRow(call, current.isNull() ? 0 : 1);
    return vb::CLng(current);
}

// An ordered requisition keeps its status: its orders stand for it, and set back it could be changed under them.
void refuseOrdered(ado::ProcedureCall& call, std::int32_t from) {
    if (from == kReqOrdered)
        call.raiseMessage(kOrderedKeepsStatus,
                          "The requisition " + vb::CStr(call.arg(0)) + " has been ordered and keeps its status");
}

// Writes the status the call names (@ReqStatusID, second) to the requisition (@ReqID, first) and its lines,
// dated now.
void writeStatus(ado::ProcedureCall& call) {
    const Variant now(call.now());
    call.execute("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?", {call.arg(1), now, call.arg(0)});
    call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                 {call.arg(1), now, call.arg(0)});
}

// Takes the requisition (@ReqID, first) out of its approval: the steps still to decide are suspended, so a
// requisition changed afterwards is never approved on them, and its next submission builds the chain anew.
void suspendOpenSteps(ado::ProcedureCall& call) {
    call.execute(
        "UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND ApprovalStatusID IN " + kOpenStepStatuses,
        {Variant(kStepSuspended), call.arg(0)});
}

// Refuses a status the call's road does not write.
void requireStatusOfRoad(ado::ProcedureCall& call, std::int32_t to, bool written) {
    if (!written) call.raise("The status " + std::to_string(to) + " is written only by its own road");
}

// "Req_Upd_ReqStatus": @ReqID, @ReqStatusID. The plain status write (a caller's `UpdateStatus`). Awaiting
// approval, approved, ordered and submitted have writers of their own, each on the road that gives them
// (submission, the approval chain, the order maker): this write refuses them. Whatever it writes takes the
// requisition out of its approval (suspendOpenSteps).
void reqUpdStatus(ado::ProcedureCall& call) {
    const std::int32_t to = vb::CLng(call.arg(1));
    requireStatusOfRoad(call, to,
                        to != kReqAwaitingApproval && to != kReqApproved && to != kReqOrdered && to != kReqSubmitted);
    refuseOrdered(call, lockedStatus(call));
    writeStatus(call);
    suspendOpenSteps(call);
}

// "Req_Upd_ReqStatus_HandOver": @ReqID, @ReqStatusID, @Submitting (optional, False). The ERP bridge's statuses on
// its hand-over: 1 (the ERP refused it) or 3 (handed over with the public sector, or the hand-over failed). They
// keep the chain: with the public sector the requisition waits there for its approvers, whose last approval marks
// it approved and sends the ERP its "A" (Req_Upd_Approved), whichever way the hand-over ended. The hand-over
// writes only over the statuses it starts from (isHandOverStatus): a requisition its requisitioner edits, or,
// with @Submitting, the one its submission has just put into approval. Any other (cancelled, approved, awaiting
// approval outside its submission, a template) is refused with 11370, an ordered one with 11336, nothing written:
// written over a cancellation, the old chain's steps would approve and order it.
void reqUpdStatusHandOver(ado::ProcedureCall& call) {
    const std::int32_t to = vb::CLng(call.arg(1));
    requireStatusOfRoad(call, to, to == kReqNotSubmitted || to == kReqReturned);
    const std::int32_t from = lockedStatus(call);
    refuseOrdered(call, from);
    const bool submitting =
        call.argCount() > 2 && !call.arg(2).isNull() && !call.arg(2).isEmpty() && vb::CBool(call.arg(2));
    if (!isHandOverStatus(from, submitting)) call.raiseMessage(kReqNotHandedOver, kReqNotHandedOverText);
    writeStatus(call);
}

// "Req_Sel_StatusCode": @ReqID; in-out @ReqStatusID, @NumberOfItems, @RequisitionerID, @BorgID.
// Zeros for a requisition that does not exist (status 0 is no valid state). Its one statement can be
// named ahead (ReadAhead.h).
ado::AheadRead reqStatusRead(const VariantList& values) {
    return {
        "SELECT r.ReqStatusID, (SELECT COUNT(*) FROM ReqItem i WHERE i.ReqID = r.ReqID), r.RequisitionerID, "
        "r.BorgID FROM Req r WHERE r.ReqID = ?",
        {values.at(0)}};
}

void reqSelStatusCode(ado::ProcedureCall& call) {
    const ado::AheadRead read = reqStatusRead({call.arg(0)});
    const ado::ResultSet found = call.session().query(read.sql, read.values);
    const bool exists = found.isRowSet() && !found.rowSet->rows.empty();
    for (std::size_t i = 0; i < 4; ++i) {
        call.setOutput(i + 1, exists ? Variant(vb::CLng(found.rowSet->rows[0][i])) : Variant(0));
    }
}

// "Req_Upd_InUse_On": @ReqID, @UserID, @SessionGUID, @Locked in-out. Takes the lock for a live
// session of the user when it is free, held by an ended session, or held by the same user; one
// conditional update, so of two sessions asking at once only one is granted.
void reqLockOn(ado::ProcedureCall& call) {
    const std::int64_t granted =
        call.execute(std::string("UPDATE Req SET LockUserID = ?, LockGUID = ") + kGuid +
                         " WHERE ReqID = ? AND EXISTS (SELECT 1 FROM UserSession s WHERE s.SessionGUID = " + kGuid +
                         " AND s.SysUserID = ?) AND (LockUserID = ? OR NOT EXISTS (SELECT 1 FROM UserSession h "
                         "WHERE h.SessionGUID = Req.LockGUID AND h.SysUserID = Req.LockUserID))",
                     {call.arg(1), call.arg(2), call.arg(0), call.arg(2), call.arg(1), call.arg(1)});
    call.setOutput(3, Variant(granted == 1));
}

// "Req_Sel_IsLocked": @ReqID, @UserID, @SessionGUID, @Locked in-out: whether that session holds the
// lock now.
void reqIsLocked(ado::ProcedureCall& call) {
    const Variant held = call.session().scalar(
        std::string("SELECT 1 FROM Req r WHERE r.ReqID = ? AND r.LockUserID = ? AND r.LockGUID = ") + kGuid + " AND " +
            kLiveLock,
        {call.arg(0), call.arg(1), call.arg(2)});
    call.setOutput(3, Variant(!held.isNull()));
}

// "Req_Upd_InUse_Off": @UserID, @SessionGUID. Frees every requisition that session holds.
void reqLockOff(ado::ProcedureCall& call) {
    call.execute(
        std::string("UPDATE Req SET LockUserID = 0, LockGUID = '' WHERE LockUserID = ? AND LockGUID = ") + kGuid,
        {call.arg(0), call.arg(1)});
}

// Refuses a change to a requisition whose lock another user's signed-in session holds.
void requireNotInUse(ado::ProcedureCall& call) {
    const Variant inUse = call.session().scalar(
        std::string("SELECT 1 FROM Req r WHERE r.ReqID = ? AND r.LockUserID <> ? AND ") + kLiveLock,
        {call.arg(0), call.arg(1)});
    if (!inUse.isNull()) call.raise("The requisition is in use by another session");
}

// "Req_Cancel": @ReqID, @UserID, @SessionGUID. The requisition and its lines become cancelled (8), and its
// approval steps still to decide are suspended with it (suspendOpenSteps). One with orders is refused, as is one
// already cancelled, so of two sessions cancelling at once the second learns it was first done by the other.
void reqCancel(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    requireNotInUse(call);
    // Its orders would stay while it reads cancelled, as for a deletion.
    if (number(call, "SELECT COUNT(*) FROM PO WHERE ReqID = ?") > 0)
        call.raise("The requisition " + vb::CStr(call.arg(0)) + " has purchase orders and cannot be cancelled");
    const Variant now(call.now());
    const Variant cancelled(kReqCancelled);
    const std::int64_t changed =
        call.execute("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ? AND ReqStatusID <> ?",
                     {cancelled, now, call.arg(0), cancelled});
    if (changed == 0) {
        requireRow(call, number(call, "SELECT COUNT(*) FROM Req WHERE ReqID = ?"));
        call.raise("The requisition " + vb::CStr(call.arg(0)) + " is already cancelled");
    }
    call.execute("UPDATE ReqItem SET ReqStatusID = ?, ReqStatusDate = ? WHERE ReqID = ?",
                 {cancelled, now, call.arg(0)});
    suspendOpenSteps(call);
}

// "Req_Del": @ReqID, @UserID, @SessionGUID. The requisition with its lines (and what hangs on them),
// attachments and log. One that became orders is refused: the orders keep naming it.
void reqDel(ado::ProcedureCall& call) {
    const Variant id = call.arg(0);
    call.lockKey("Requisition", vb::CLng(id));
    requireNotInUse(call);
    requireRow(call, number(call, "SELECT COUNT(*) FROM Req WHERE ReqID = ?"));
    if (number(call, "SELECT COUNT(*) FROM PO WHERE ReqID = ?") > 0)
        call.raise("The requisition " + vb::CStr(id) + " has purchase orders and cannot be deleted");
    deleteLines(call, id, "ReqID = ?", {id});
    call.execute("DELETE FROM ReqAttachment WHERE ReqID = ?", {id});
    call.execute("DELETE FROM ReqLog WHERE ReqID = ?", {id});
    call.execute("DELETE FROM Req WHERE ReqID = ?", {id});
}

// "Req_Cpy": @ReqID, @ReqName, @BorgID, @UserID, @SpecialRequestPrivilege, @Unused1, @Unused2 (the caller
// sends 1 and 0; not read). A new editable requisition of the user with the lines of the one copied;
// special-request lines (AdHocFlag) only for a user who may make them. One row: NewReqId,
// NumberofItems, NumberofItemsCopied.
void reqCpy(ado::ProcedureCall& call) {
    const RequisitionCopy copy = copyRequisition(call, kReqIncomplete);
    const Variant lines = call.session().scalar("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {call.arg(0)});
    call.returnRows(
        "SELECT CAST(? AS INTEGER) AS NewReqId, CAST(? AS INTEGER) AS NumberofItems, "
        "CAST(? AS INTEGER) AS NumberofItemsCopied",
        {copy.id, Variant(vb::CLng(lines)), Variant(static_cast<std::int32_t>(copy.lines))});
}

// "ReqLog_Ins": @ReqID, @BorgID, @SysUserID, @Source, @Category, @Comment.
void reqLogIns(ado::ProcedureCall& call) {
    call.execute(
        "INSERT INTO ReqLog (ReqID, BorgID, SysUserID, Source, Category, Comment, DateLogged) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5), Variant(call.now())});
}

// "ReqLog_Sel": @ReqID, @Category. The entries of that category, or all of them for a blank one, in
// the order they were written.
void reqLogSel(ado::ProcedureCall& call) {
    const std::string category = vb::Trim(vb::CStr(call.arg(1)));
    std::string sql =
        "SELECT l.ReqLogID, l.ReqID, l.BorgID, l.SysUserID, u.Name AS UserName, l.Source, l.Category, l.Comment, "
        "l.DateLogged FROM ReqLog l LEFT JOIN SysUser u ON u.SysUserID = l.SysUserID WHERE l.ReqID = ?";
    VariantList values{call.arg(0)};
    if (!category.empty()) {
        sql += " AND l.Category = ?";
        values.push_back(Variant(category));
    }
    call.returnRows(sql + " ORDER BY l.DateLogged, l.ReqLogID", values);
}

// The list's orders a page may ask for by name, optionally followed by ASC or DESC.
const ado::OrderBy kListOrders({
    {"CreateDate", "r.CreateDate, r.ReqID"},
    {"ReqID", "r.ReqID"},
    {"ReqNum", "r.ReqNum, r.ReqID"},
    {"ReqName", "r.ReqName, r.ReqID"},
    {"ReqStatusID", "r.ReqStatusID, r.ReqID"},
    {"ReqStatusDesc", "st.BuyerDesc, r.ReqID"},
    {"ReqStatusDate", "r.ReqStatusDate, r.ReqID"},
    {"RequisitionerName", "u.Name, r.ReqID"},
    {"BorgName", "b.BorgName, r.ReqID"},
    {"SubmitDate", "r.SubmitDate, r.ReqID"},
});

// "ReqListView_Lst": @UserID (0: every user), @UserName, @BorgName, @SortBy, @StatusList, @BorgIDList.
// The requisitions of the listed organizations (none for an empty list), of the one user when not 0,
// whose requisitioner's and organization's names contain the filters (a blank filter matches all),
// in the listed statuses (all for an empty list), in one of the known orders. Every value is bound:
// lists that are not whole numbers and orders not in the list are refused.
void reqListViewLst(ado::ProcedureCall& call) {
    const auto order = kListOrders.clause(vb::CStr(call.arg(3)));
    if (!order) call.raise("Unknown sort order for the requisition list: " + vb::CStr(call.arg(3)));
    const auto statuses = call.idList(4);
    const auto borgs = call.idList(5);
    std::string sql =
        "SELECT r.ReqID, r.ReqNum, r.ReqName, r.BorgID, b.BorgName, r.ReqStatusID, st.BuyerDesc AS ReqStatusDesc, "
        "r.ReqStatusDate, r.RequisitionerID, u.Name AS RequisitionerName, r.SubmitterID, r.CreateDate, "
        "r.SubmitDate FROM Req r JOIN Borg b ON b.BorgID = r.BorgID "
        "LEFT JOIN SysUser u ON u.SysUserID = r.RequisitionerID LEFT JOIN ReqStatus st ON st.ReqStatusID = "
        "r.ReqStatusID WHERE r.BorgID IN " +
        ado::IdList::markers(borgs.size());
    VariantList values = ado::IdList::values(borgs);
    if (vb::CLng(call.arg(0)) != 0) {
        sql += " AND r.RequisitionerID = ?";
        values.push_back(call.arg(0));
    }
    const std::string userName = literalBody(call.arg(1));
    if (!vb::Trim(userName).empty()) {
        sql += " AND " + call.like("COALESCE(u.Name, '')");
        values.push_back(Variant(ado::LikePattern::contains(userName)));
    }
    const std::string borgName = literalBody(call.arg(2));
    if (!vb::Trim(borgName).empty()) {
        sql += " AND " + call.like("b.BorgName");
        values.push_back(Variant(ado::LikePattern::contains(borgName)));
    }
    if (!statuses.empty()) {
        sql += " AND r.ReqStatusID IN " + ado::IdList::markers(statuses.size());
        for (const Variant& v : ado::IdList::values(statuses)) values.push_back(v);
    }
    call.returnRows(sql + *order, values);
}

// "AppIni_Lst_TaxProgID": @SupplierID, @TaxProgID in-out. The tax component configured for the
// supplier (application "Ordavia", section "Tax", the supplier id as name); the library's own
// "KxReq03.Tax" for a supplier without one. A row configured blank answers blank, which the caller
// refuses: a misconfigured supplier is not quietly taxed by the default.
void taxProgId(ado::ProcedureCall& call) {
    const Variant found = call.session().scalar(
        "SELECT Value FROM AppIni WHERE UPPER(AppName) = 'ORDAVIA' AND UPPER(Section) = 'TAX' AND Name = ?",
        {Variant(vb::CStr(vb::CLng(call.arg(0))))});
    call.setOutput(1, found.isNull() ? Variant(std::string("KxReq03.Tax")) : found);
}

const ado::ProcedureParameter kReqID{"@ReqID", ado::adInteger};
const ado::ProcedureParameter kUserID{"@UserID", ado::adInteger};
const ado::ProcedureParameter kSessionGUID{"@SessionGUID", ado::adVarWChar, ado::adParamInput, 36};
const ado::ProcedureParameter kLocked{"@Locked", ado::adBoolean, ado::adParamInputOutput};

ado::ProcedureParameter text(const char* name, std::int32_t size) {
    return {name, ado::adVarWChar, ado::adParamInput, size};
}
// "Req_Sel_RequisitionerID": @ReqID; in-out @RequisitionerID: the user the requisition was raised for,
// 0 when it does not exist.
void reqSelRequisitionerId(ado::ProcedureCall& call) {
    const Variant found = call.session().scalar("SELECT RequisitionerID FROM Req WHERE ReqID = ?", {call.arg(0)});
    call.setOutput(1, Variant(found.isNull() || found.isEmpty() ? 0 : vb::CLng(found)));
}

ado::ProcedureParameter count(const char* name) { return {name, ado::adInteger, ado::adParamInputOutput}; }

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Req_Ins",
     reqIns,
     {{"@BorgID", ado::adInteger},
      text("@ReqNum", 50),
      text("@ReqName", 100),
      {"@ReqUserID", ado::adInteger},
      {"@SubmitterID", ado::adInteger},
      text("@Justify", 2000),
      text("@UserDef1", 100),
      text("@UserDef2", 100),
      text("@UserDef3", 100),
      text("@UserDef4", 100),
      text("@UserDef5", 100),
      count("@ReqID")},
     "Creates a requisition"},
    {"ReqView_Sel",
     reqViewSel,
     {kReqID, kUserID, kSessionGUID},
     "A requisition's header, and whether the caller may edit it",
     ado::ProcedureAccess::Reads,
     reqViewRead},
    {"Req_Sel_Defaults_Rs",
     reqSelDefaults,
     {{"@BorgID", ado::adInteger}, kUserID},
     "What a user's new requisition starts with",
     ado::ProcedureAccess::Reads},
    {"Req_Upd",
     reqUpd,
     {kReqID,
      text("@ReqName", 100),
      {"@SubmitterID", ado::adInteger},
      text("@Justify", 2000),
      text("@UserDef1", 100),
      text("@UserDef2", 100),
      text("@UserDef3", 100),
      text("@UserDef4", 100),
      text("@UserDef5", 100)},
     "Writes a requisition's header"},
    {"Req_Upd_ReqName", reqUpdName, {kReqID, text("@ReqName", 100)}, "Renames a requisition"},
    {"Req_Upd_ReqStatus", reqUpdStatus, {kReqID, {"@ReqStatusID", ado::adInteger}}, "Sets a requisition's status"},
    {"Req_Upd_ReqStatus_HandOver",
     reqUpdStatusHandOver,
     {kReqID, {"@ReqStatusID", ado::adInteger}, {"@Submitting", ado::adBoolean}},
     "Sets the status the ERP's hand-over leaves a requisition at"},
    {"Req_Sel_StatusCode",
     reqSelStatusCode,
     {kReqID, count("@ReqStatusID"), count("@Items"), count("@ReqUserID"), count("@BorgID")},
     "A requisition's status, line count, requisitioner and organization",
     ado::ProcedureAccess::Reads,
     reqStatusRead},
    {"Req_Upd_InUse_On", reqLockOn, {kReqID, kUserID, kSessionGUID, kLocked}, "Takes a requisition's edit lock"},
    {"Req_Sel_IsLocked",
     reqIsLocked,
     {kReqID, kUserID, kSessionGUID, kLocked},
     "Whether a session holds a requisition's edit lock",
     ado::ProcedureAccess::Reads},
    {"Req_Upd_InUse_Off", reqLockOff, {kUserID, kSessionGUID}, "Frees every requisition lock of a session"},
    {"Req_Cancel", reqCancel, {kReqID, kUserID, kSessionGUID}, "Cancels a requisition"},
    {"Req_Del", reqDel, {kReqID, kUserID, kSessionGUID}, "Deletes a requisition with its lines and log"},
    {"Req_Cpy",
     reqCpy,
     {kReqID,
      text("@ReqName", 100),
      {"@BorgID", ado::adInteger},
      kUserID,
      {"@SpecialReq", ado::adBoolean},
      {"@Unused1", ado::adSmallInt},
      {"@Unused2", ado::adInteger}},
     "Copies a requisition for a user"},
    {"ReqLog_Ins",
     reqLogIns,
     {kReqID,
      {"@BorgID", ado::adInteger},
      {"@SysUserID", ado::adInteger},
      text("@Source", 100),
      text("@Category", 100),
      text("@Comment", 2000)},
     "Writes a requisition log entry"},
    {"ReqLog_Sel",
     reqLogSel,
     {kReqID, text("@Category", 100)},
     "A requisition's log entries",
     ado::ProcedureAccess::Reads},
    {"ReqListView_Lst",
     reqListViewLst,
     {kUserID, text("@UserName", 100), text("@BorgName", 100), text("@SortBy", 50), text("@StatusList", 200),
      text("@BorgIDList", 4000)},
     "The requisitions a user may see",
     ado::ProcedureAccess::Reads},
    {"AppIni_Lst_TaxProgID",
     taxProgId,
     {{"@SupplierID", ado::adInteger}, {"@TaxProgID", ado::adVarWChar, ado::adParamInputOutput, 35}},
     "The tax component of a supplier",
     ado::ProcedureAccess::Reads},
    {"Req_Sel_RequisitionerID",
     reqSelRequisitionerId,
     {kReqID, count("@RequisitionerID")},
     "The user a requisition was raised for",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
