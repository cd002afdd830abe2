// The system users: one by id or by login id, the list, and the organizations a user works in.
#include "Database/procedures/OrganizationTree.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

constexpr const char* kUserColumns =
    "SysUserID, LoginID, Name, Location, Telephone, Fax, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, "
    "CountryCode";

// "SysUser_Sel": @SysUserID. Its row, or none.
void userSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kUserColumns + " FROM SysUser WHERE SysUserID = ?", {call.arg(0)});
}

// "SysUser_Sel_ByLoginID": @LoginID, as given. Its row, or none.
void userSelByLogin(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kUserColumns + " FROM SysUser WHERE LoginID = ?", {call.arg(0)});
}

// "SysUser_Lst": every user, by name. No password or secret is in the list.
void userLst(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kUserColumns + " FROM SysUser ORDER BY Name, SysUserID");
}

// "SysUser_Lst_Reach": @BorgID organization. The users who work in it or in an organization below it, by
// name: the list a session of that organization may read.
void userLstReach(ado::ProcedureCall& call) {
    call.returnRows(std::string(kOrganizationReach) + "SELECT " + kUserColumns +
                        " FROM SysUser WHERE SysUserID IN (SELECT bu.SysUserID FROM BorgUser bu JOIN reach r ON "
                        "r.BorgID = bu.BorgID) ORDER BY Name, SysUserID",
                    {call.arg(0)});
}

// "BorgUser_Sel_UserBorgs": @SysUserID. The organizations the user works in, by name.
void userBorgs(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT b.BorgID, b.BorgName, b.ParentBorgID, b.CurrencyCode FROM BorgUser bu JOIN Borg b ON b.BorgID = "
        "bu.BorgID WHERE bu.SysUserID = ? ORDER BY b.BorgName, b.BorgID",
        {call.arg(0)});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"SysUser_Sel", userSel, {{"@SysUserID", ado::adInteger}}, "One user", ado::ProcedureAccess::Reads},
    {"SysUser_Sel_ByLoginID",
     userSelByLogin,
     {{"@LoginID", ado::adVarWChar, ado::adParamInput, 50}},
     "One user by login id",
     ado::ProcedureAccess::Reads},
    {"SysUser_Lst", userLst, {}, "Every user", ado::ProcedureAccess::Reads},
    {"SysUser_Lst_Reach",
     userLstReach,
     {{"@BorgID", ado::adInteger}},
     "The users of an organization and of those below it",
     ado::ProcedureAccess::Reads},
    {"BorgUser_Sel_UserBorgs",
     userBorgs,
     {{"@SysUserID", ado::adInteger}},
     "The organizations a user works in",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
