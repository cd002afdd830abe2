// The privileges of users in organizations, as the security component reads them and as
// administration (and the tests) grant and revoke them.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// "SysUserPrivilege_Sel": @SysUserID, @BorgID, @PrivilegeCode, optionally @SessionGUID, the GUID of
// the signed-in session asking. One row with the scope when the user holds the code in the organization,
// none otherwise; with a GUID, none either unless that session's row exists and is the user's, so a
// session object kept past sign-out, or naming another user's session, holds nothing (the rule
// requireSignedIn keeps for the members that ask no privilege). Its one statement can be named ahead
// (ReadAhead.h): the document-access check sends it with the document's owner read.
ado::AheadRead privilegeRead(const VariantList& values) {
    constexpr const char* kHeld =
        "SELECT PrivilegeScope FROM SysUserPrivilege WHERE SysUserID = ? AND BorgID = ? AND PrivilegeCode = ?";
    const bool session = values.size() > 3 && !values[3].isNull() && !vb::Trim(vb::CStr(values[3])).empty();
    if (!session) return {kHeld, {values[0], values[1], values[2]}};
    return {std::string(kHeld) +
                " AND EXISTS (SELECT 1 FROM UserSession WHERE SessionGUID = UPPER(TRIM(CAST(? AS VARCHAR(100)))) "
                "AND UserSession.SysUserID = SysUserPrivilege.SysUserID)",
            {values[0], values[1], values[2], values[3]}};
}

void privilegeSel(ado::ProcedureCall& call) {
    VariantList values{call.arg(0), call.arg(1), call.arg(2)};
    if (call.argCount() > 3) values.push_back(call.arg(3));
    const ado::AheadRead read = privilegeRead(values);
    call.returnRows(read.sql, read.values, {{"PrivilegeScope", ado::adSmallInt}});
}

// "SysUserPrivilege_Lst_Code": @SysUserID, @PrivilegeCode. The organizations the user holds the code in, with its
// scope there, by organization id: where a batch caller acting as that user (the workflow passes' service
// user) acts.
void privilegeLstCode(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT BorgID, PrivilegeScope FROM SysUserPrivilege WHERE SysUserID = ? AND PrivilegeCode = ? ORDER BY BorgID",
        {call.arg(0), call.arg(1)}, {{"PrivilegeScope", ado::adSmallInt}});
}

constexpr std::int32_t kNoSuchPrivilege = 10206;
constexpr std::int32_t kNoSuchUser = 10207;
constexpr std::int32_t kNoSuchOrganization = 10208;

// A grant and a revoke name a code of the privilege table, as spelt (the privilege read compares it so: "BAT" is
// not "bat"), a user and an organization that exist, asked in that order before anything is written, each
// refused with a message naming it: a row of a code no member asks would grant nothing while the grant looked
// done, and a revoke of a slip ("bca" for "bac") would remove nothing while the holder kept the code. The codes
// are seeded, never written by a caller, and the table's keys keep a user or organization with rows, so the
// look-ups and the write need no lock between them.
void requireNamesExist(ado::ProcedureCall& call) {
    const Variant& code = call.arg(2);
    if (call.session().scalar("SELECT 1 FROM Privilege WHERE PrivilegeCode = ?", {code}).isNull())
        call.raiseMessage(kNoSuchPrivilege, "The privilege code '" + vb::NullToString(code) + "' does not exist.");
    if (call.session().scalar("SELECT 1 FROM SysUser WHERE SysUserID = ?", {call.arg(0)}).isNull())
        call.raiseMessage(kNoSuchUser, "The user " + vb::NullToString(call.arg(0)) + " does not exist.");
    if (call.session().scalar("SELECT 1 FROM Borg WHERE BorgID = ?", {call.arg(1)}).isNull())
        call.raiseMessage(kNoSuchOrganization,
                          "The organization " + vb::NullToString(call.arg(1)) + " does not exist.");
}

// "SysUserPrivilege_Upd": @SysUserID, @BorgID, @PrivilegeCode, @PrivilegeScope. Grants the code, or
// changes the scope of a held one, in one statement, so two grants at once cannot collide.
void privilegeUpd(ado::ProcedureCall& call) {
    requireNamesExist(call);
    call.execute(
        "INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (SysUserID, BorgID, PrivilegeCode) DO UPDATE SET PrivilegeScope = excluded.PrivilegeScope",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3)});
}

// "SysUserPrivilege_Del": @SysUserID, @BorgID, @PrivilegeCode. Refused as the grant is for a code, user or
// organization that does not exist; a code that exists and is not held there is no error and changes nothing,
// as granting a code held already is none (the holder's rows are then as asked).
void privilegeDel(ado::ProcedureCall& call) {
    requireNamesExist(call);
    call.execute("DELETE FROM SysUserPrivilege WHERE SysUserID = ? AND BorgID = ? AND PrivilegeCode = ?",
                 {call.arg(0), call.arg(1), call.arg(2)});
}

const ado::ProcedureParameter kUser{"@SysUserID", ado::adInteger};
const ado::ProcedureParameter kBorg{"@BorgID", ado::adInteger};
const ado::ProcedureParameter kCode{"@PrivilegeCode", ado::adVarWChar, ado::adParamInput, 3};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"SysUserPrivilege_Sel",
     privilegeSel,
     {kUser, kBorg, kCode, {"@SessionGUID", ado::adVarWChar, ado::adParamInput, 36}},
     "The scope of a privilege a user holds",
     ado::ProcedureAccess::Reads,
     privilegeRead},
    {"SysUserPrivilege_Lst_Code",
     privilegeLstCode,
     {{"@SysUserID", ado::adInteger}, {"@PrivilegeCode", ado::adVarWChar, ado::adParamInput, 3}},
     "The organizations a user holds a privilege in",
     ado::ProcedureAccess::Reads},
    {"SysUserPrivilege_Upd",
     privilegeUpd,
     {kUser, kBorg, kCode, {"@PrivilegeScope", ado::adSmallInt}},
     "Grants a privilege, or changes its scope"},
    {"SysUserPrivilege_Del", privilegeDel, {kUser, kBorg, kCode}, "Revokes a privilege"},
});

}  // namespace kx::db
