// What the administration stand-ins (Outside/KxAdminBusObj) read and write: news of the host, the
// tenant and an organization, the tenant's default language and country, a user's time zone and
// locale, and a user's defaults and limits in an organization.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

void borgNews(ado::ProcedureCall& call) {
    call.returnRows("SELECT BorgID, BorgNews FROM Borg WHERE BorgID = ?", {call.arg(0)});
}

void eboProfile(ado::ProcedureCall& call) {
    call.returnRows("SELECT EBOID, EboNews, DefaultLanguage, DefaultCountry FROM EboProfile WHERE EBOID = ?",
                    {call.arg(0)});
}

void hostProfile(ado::ProcedureCall& call) {
    call.returnRows("SELECT HostID, HostNews FROM HostProfile WHERE HostID = ?", {call.arg(0)});
}

void userPreferences(ado::ProcedureCall& call) {
    call.returnRows("SELECT SysUserID, TimeZoneID, LocaleID FROM SysUser WHERE SysUserID = ?", {call.arg(0)});
}

void storeUserPreferences(ado::ProcedureCall& call) {
    if (call.execute("UPDATE SysUser SET TimeZoneID = ?, LocaleID = ? WHERE SysUserID = ?",
                     {call.arg(1), call.arg(2), call.arg(0)}) == 0)
        call.raise("No user " + vb::CStr(call.arg(0)));
}

void borgUserDefaults(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT BorgID, SysUserID, BillToID, ShipToID, CostCenterID, SpendingLimit, ApprovalLimit "
        "FROM BorgUser WHERE BorgID = ? AND SysUserID = ?",
        {call.arg(0), call.arg(1)});
}

void storeBorgUserDefaults(ado::ProcedureCall& call) {
    if (call.execute("UPDATE BorgUser SET BillToID = ?, ShipToID = ?, CostCenterID = ? WHERE BorgID = ? AND "
                     "SysUserID = ?",
                     {call.arg(2), call.arg(3), call.arg(4), call.arg(0), call.arg(1)}) == 0)
        call.raise("No user " + vb::CStr(call.arg(1)) + " in organization " + vb::CStr(call.arg(0)));
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"AdminBorg_Sel_News",
     borgNews,
     {{"@BorgID", ado::adInteger}},
     "An organization's news",
     ado::ProcedureAccess::Reads},
    {"AdminEbo_Sel",
     eboProfile,
     {{"@EBOID", ado::adInteger}},
     "The tenant's news and defaults",
     ado::ProcedureAccess::Reads},
    {"AdminHost_Sel", hostProfile, {{"@HostID", ado::adInteger}}, "The host's news", ado::ProcedureAccess::Reads},
    {"AdminSysUser_Sel",
     userPreferences,
     {{"@SysUserID", ado::adInteger}},
     "A user's time zone and locale",
     ado::ProcedureAccess::Reads},
    {"AdminSysUser_Upd_Preferences",
     storeUserPreferences,
     {{"@SysUserID", ado::adInteger}, {"@TimeZoneID", ado::adInteger}, {"@LocaleID", ado::adInteger}},
     "Stores a user's time zone and locale"},
    {"AdminBorgUser_Sel",
     borgUserDefaults,
     {{"@BorgID", ado::adInteger}, {"@SysUserID", ado::adInteger}},
     "A user's defaults and limits in an organization",
     ado::ProcedureAccess::Reads},
    {"AdminBorgUser_Upd_Defaults",
     storeBorgUserDefaults,
     {{"@BorgID", ado::adInteger},
      {"@SysUserID", ado::adInteger},
      {"@BillToID", ado::adInteger},
      {"@ShipToID", ado::adInteger},
      {"@CostCenterID", ado::adInteger}},
     "Stores a user's bill-to, ship-to and cost-centre defaults"},
});

}  // namespace kx::db
