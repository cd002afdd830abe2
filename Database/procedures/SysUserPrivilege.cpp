// The privileges of users in organizations, as the security component reads them and as
// administration (and the tests) grant and revoke them.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Decimal.h"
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
constexpr std::int32_t kNoSuchScope = 10210;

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
        call.raiseMessage(kNoSuchUser, "The user " + vb::NullToString(call.arg(0)) +
                                           " does not exist. Give the id of an existing user: kx db sql 'SELECT "
                                           "SysUserID, LoginID, Name FROM SysUser' lists them.");
    if (call.session().scalar("SELECT 1 FROM Borg WHERE BorgID = ?", {call.arg(1)}).isNull())
        call.raiseMessage(kNoSuchOrganization, "The organization " + vb::NullToString(call.arg(1)) +
                                                   " does not exist. Give the id of an existing organization: kx db "
                                                   "sql 'SELECT BorgID, BorgName FROM Borg' lists them.");
}

// A grant's scope is a whole number from 0 to 4, what the privilege read reaches with. The parameter is declared
// NUMERIC so that a fraction reaches this check as given rather than rounded to another scope on its way in (2.6
// to 3), and a scope out of range, or none, is refused here with one message on both engines rather than by each
// engine's own CHECK or NOT NULL text. Answers the scope as the column stores it.
Variant requireScope(const ado::ProcedureCall& call) {
    const Variant& scope = call.arg(3);
    if (scope.valueType() == vtDecimal) {
        const Decimal& number = scope.rawDecimal();
        if (number.truncated() == number && number >= Decimal::fromInt64(0) && number <= Decimal::fromInt64(4))
            return Variant(static_cast<short>(vb::CInt(scope)));
    }
    call.raiseMessage(kNoSuchScope, "A privilege's scope is a whole number from 0 to 4, not '" +
                                        vb::NullToString(scope) +
                                        "'. Give 0 for the user's own documents, 1 for every document of the "
                                        "organization, 2 to 4 for those of the organization and of every "
                                        "organization below it.");
}

// "SysUserPrivilege_Upd": @SysUserID, @BorgID, @PrivilegeCode, @PrivilegeScope. Grants the code, or
// changes the scope of a held one, in one statement, so two grants at once cannot collide; a scope that is not
// one is refused after the names (requireScope).
void privilegeUpd(ado::ProcedureCall& call) {
    requireNamesExist(call);
    const Variant scope = requireScope(call);
    call.execute(
        "INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (SysUserID, BorgID, PrivilegeCode) DO UPDATE SET PrivilegeScope = excluded.PrivilegeScope",
        {call.arg(0), call.arg(1), call.arg(2), scope});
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
     {kUser, kBorg, kCode, {"@PrivilegeScope", ado::adNumeric}},
     "Grants a privilege, or changes its scope"},
    {"SysUserPrivilege_Del", privilegeDel, {kUser, kBorg, kCode}, "Revokes a privilege"},
});

}  // namespace kx::db
