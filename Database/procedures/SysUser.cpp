// The system users: one by id or by login id (alone, or with whether a session reaches the user), the list,
// and the organizations a user works in.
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

// One user's row, as "SysUser_Sel" answers it, with "InReach": 1 when the user works in (BorgUser) or is at
// home in (HomeBorgID) the organization bound last or one below it, or in no organization at all (nobody's
// people); 0 otherwise. The reach question and the row in one statement, so a member that asks it copies
// the row it asked about. `key` is the column the first value names the user by.
std::string userWithReach(const char* key) {
    return std::string(kOrganizationReach) + "SELECT " + kUserColumns +
           ", CASE WHEN EXISTS (SELECT 1 FROM reach r WHERE r.BorgID = u.HomeBorgID OR r.BorgID IN (SELECT "
           "bu.BorgID FROM BorgUser bu WHERE bu.SysUserID = u.SysUserID)) OR (COALESCE(u.HomeBorgID, 0) = 0 AND NOT "
           "EXISTS (SELECT 1 FROM BorgUser bu WHERE bu.SysUserID = u.SysUserID)) THEN 1 ELSE 0 END AS InReach FROM "
           "SysUser u WHERE u." +
           key + " = ?";
}

const std::vector<ado::ColumnType> kReachColumn = {{"InReach", ado::adInteger}};

// "SysUser_Sel_Reach": @SysUserID, @BorgID, the organization of the session asking. The row, or none.
void userSelReach(ado::ProcedureCall& call) {
    call.returnRows(userWithReach("SysUserID"), {call.arg(1), call.arg(0)}, kReachColumn);
}

// "SysUser_Sel_ByLoginID_Reach": @LoginID, as given, @BorgID, the organization of the session asking. The
// row, or none.
void userSelByLoginReach(ado::ProcedureCall& call) {
    call.returnRows(userWithReach("LoginID"), {call.arg(1), call.arg(0)}, kReachColumn);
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
    {"SysUser_Sel_Reach",
     userSelReach,
     {{"@SysUserID", ado::adInteger}, {"@BorgID", ado::adInteger}},
     "One user, and whether an organization's session reaches the user",
     ado::ProcedureAccess::Reads},
    {"SysUser_Sel_ByLoginID_Reach",
     userSelByLoginReach,
     {{"@LoginID", ado::adVarWChar, ado::adParamInput, 50}, {"@BorgID", ado::adInteger}},
     "One user by login id, and whether an organization's session reaches the user",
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
