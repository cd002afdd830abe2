// A user's favourites: favourite catalogue parts and requisition templates.
#include <string>

#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/RequisitionCopy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// "FavoriteItem_Ins": @UserID, @PartBaseID. A part base that is a favourite already stays one.
void favoriteIns(ado::ProcedureCall& call) {
    call.execute(
        "INSERT INTO FavoriteItem (SysUserID, PartBaseID) SELECT ?, ? WHERE NOT EXISTS "
        "(SELECT 1 FROM FavoriteItem WHERE SysUserID = ? AND PartBaseID = ?)",
        {call.arg(0), call.arg(1), call.arg(0), call.arg(1)});
}

// "FavoriteItem_Del": @UserID, @PartBaseID.
void favoriteDel(ado::ProcedureCall& call) {
    call.execute("DELETE FROM FavoriteItem WHERE SysUserID = ? AND PartBaseID = ?", {call.arg(0), call.arg(1)});
}

// "FavoriteTemplates_Ins": @ReqID, @Name, @BorgID, @UserID, @SpecialReq, @ReqStatusID. A copy of the
// requisition kept under the template status, for the user in the organization; special-request
// lines only for a user who may make them. Any other status is refused: the copy could be submitted.
void templateIns(ado::ProcedureCall& call) {
    const std::int32_t status = vb::CLng(call.arg(5));
    if (status != kReqPersonalTemplate && status != kReqGlobalTemplate)
        call.raise("Not a template status: " + std::to_string(status));
    copyRequisition(call, status);
}

// "FavoriteTemplates_Lst": @UserID, @ReqStatusID, @BorgID. The user's personal templates, or the
// organization's global ones, by name.
void templateLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT r.ReqID, r.ReqNum, r.ReqName, r.ReqStatusID, r.BorgID, r.RequisitionerID, u.Name AS RequisitionerName, "
        "r.CreateDate, (SELECT COUNT(*) FROM ReqItem i WHERE i.ReqID = r.ReqID) AS NumberOfItems "
        "FROM Req r LEFT JOIN SysUser u ON u.SysUserID = r.RequisitionerID "
        "WHERE r.ReqStatusID = ? AND r.BorgID = ? AND (r.ReqStatusID = ? OR r.RequisitionerID = ?) "
        "ORDER BY r.ReqName, r.ReqID",
        {Variant(vb::CLng(call.arg(1))), call.arg(2), Variant(kReqGlobalTemplate), call.arg(0)},
        {{"NumberOfItems", ado::adInteger}});
}

ado::ProcedureParameter input(const char* name, std::int32_t type = ado::adInteger, std::int32_t size = 0) {
    return {name, type, ado::adParamInput, size};
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"FavoriteItem_Ins", favoriteIns, {input("@UserID"), input("@PartBaseID")}, "Marks a favourite part"},
    {"FavoriteItem_Del", favoriteDel, {input("@UserID"), input("@PartBaseID")}, "Removes a favourite part"},
    {"FavoriteTemplates_Ins",
     templateIns,
     {input("@ReqID"), input("@Name", ado::adVarWChar, 100), input("@BorgID"), input("@UserID"),
      input("@SpecialReq", ado::adBoolean), input("@ReqStatusID")},
     "Keeps a copy of a requisition as a template"},
    {"FavoriteTemplates_Lst",
     templateLst,
     {input("@UserID"), input("@ReqStatusID"), input("@BorgID")},
     "The templates of one status a user sees",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
