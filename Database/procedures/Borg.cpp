// The buying organizations: one row, with the names of its currency and locale, the list, the
// organization tree below one organization, and a user's spending limit.
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr const char* kBorgColumns =
    "b.BorgID, b.ParentBorgID, b.BorgName, b.CurrencyCode, b.LocaleID, b.BillToID, b.ShipToID, b.CostCenterID, "
    "b.BorgNews";

// "Borg_Sel": @BorgID. Its row, or none.
void borgSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kBorgColumns + " FROM Borg b WHERE b.BorgID = ?", {call.arg(0)});
}

// "Borg_Sel_Locale": @BorgID. Its row with the names of its currency and locale.
void borgSelLocale(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kBorgColumns +
                        ", c.CurrencyName, c.CurrencyDescription, l.LocaleName, l.LanguageCode, l.CountryCode, "
                        "l.Description AS LocaleDescription FROM Borg b "
                        "LEFT JOIN CurrencyCodes c ON c.CurrencyCode = b.CurrencyCode "
                        "LEFT JOIN Locale l ON l.LocaleID = b.LocaleID WHERE b.BorgID = ?",
                    {call.arg(0)});
}

// "Borg_Lst": every organization, by name.
void borgLst(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kBorgColumns + " FROM Borg b ORDER BY b.BorgName, b.BorgID");
}

// "Borg_Sel_Children": @BorgID. Every organization below it (not itself), breadth first: by
// level, then by id. The privilege check reads the whole sub-tree from this one call.
void borgSelChildren(ado::ProcedureCall& call) {
    call.returnRows(
        "WITH RECURSIVE tree (BorgID, Level) AS ("
        "  SELECT BorgID, 1 FROM Borg WHERE ParentBorgID = ?"
        "  UNION ALL"
        "  SELECT b.BorgID, t.Level + 1 FROM Borg b JOIN tree t ON b.ParentBorgID = t.BorgID) "
        "SELECT b.BorgID, b.ParentBorgID, b.BorgName, t.Level FROM tree t JOIN Borg b ON b.BorgID = t.BorgID "
        "ORDER BY t.Level, b.BorgID",
        {call.arg(0)}, {{"Level", ado::adInteger}});
}

// "BorgUser_Sel_UserSpendingLimit": @BorgID, @SysUserID, out @SpendingLimit, out @CurrencyCode. The
// user's limit in the organization and the organization's currency; 0 and the currency when no limit
// is set, 0 and an empty code when the user does not work there.
void spendingLimit(ado::ProcedureCall& call) {
    const ado::ResultSet found = call.session().query(
        "SELECT COALESCE(bu.SpendingLimit, 0), b.CurrencyCode FROM BorgUser bu JOIN Borg b ON b.BorgID = bu.BorgID "
        "WHERE bu.BorgID = ? AND bu.SysUserID = ?",
        {call.arg(0), call.arg(1)});
    if (!found.isRowSet() || found.rowSet->rows.empty()) {
        call.setOutput(2, Variant(Currency{}));
        call.setOutput(3, Variant(std::string()));
        return;
    }
    const auto& row = found.rowSet->rows[0];
    call.setOutput(2, row[0]);
    call.setOutput(3, row[1]);
}

// The organization's lists that other parts of the product keep: @BorgID, its rows.
constexpr char kBorgCommoditySel[] =
    "SELECT BorgID, CommodityID FROM BorgCommodity WHERE BorgID = ? ORDER BY CommodityID";
constexpr char kBorgCostCenterSel[] =
    "SELECT CostCenterID, Description, ERPCostCenterID, BorgID FROM CostCenter WHERE BorgID = ? ORDER BY CostCenterID";
constexpr char kBorgCustPONumSelBorg[] = "SELECT BorgID, Prefix, NextNumber FROM BorgCustPONum WHERE BorgID = ?";
constexpr char kBorgCustReqNumSelBorg[] = "SELECT BorgID, Prefix, NextNumber FROM BorgCustReqNum WHERE BorgID = ?";
constexpr char kBorgERPSel[] = "SELECT BorgID, ERPSystem, ERPBorgCode FROM BorgERP WHERE BorgID = ? ORDER BY ERPSystem";
constexpr char kBorgUserERPSelBorg[] =
    "SELECT BorgID, SysUserID, ERPSystem, ERPUserCode FROM BorgUserERP WHERE BorgID = ? ORDER BY SysUserID, ERPSystem";
constexpr char kBorgUserRoleSelBorg[] =
    "SELECT BorgID, SysUserID, RoleCode FROM BorgUserRole WHERE BorgID = ? ORDER BY SysUserID, RoleCode";
template <const char* Sql>
void borgList(ado::ProcedureCall& call) {
    call.returnRows(Sql, {call.arg(0)});
}

// "BorgBillTo_Sel" / "BorgShipTo_Sel": @BorgID. Its points with their addresses, by id.
void borgBillTo(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT p.BillToID, p.AddressID, a.CompanyName1, a.Address1, a.City, a.CountryCode FROM BillTo p "
        "LEFT JOIN Address a ON a.AddressID = p.AddressID WHERE p.BorgID = ? ORDER BY p.BillToID",
        {call.arg(0)});
}
void borgShipTo(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT p.ShipToID, p.AddressID, a.CompanyName1, a.Address1, a.City, a.CountryCode FROM ShipTo p "
        "LEFT JOIN Address a ON a.AddressID = p.AddressID WHERE p.BorgID = ? ORDER BY p.ShipToID",
        {call.arg(0)});
}

// "BorgUser_Sel_Borg": @BorgID. Its users, by name.
void borgUsers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT u.SysUserID, u.LoginID, u.Name, u.Email, bu.SpendingLimit FROM BorgUser bu "
        "JOIN SysUser u ON u.SysUserID = bu.SysUserID WHERE bu.BorgID = ? ORDER BY u.Name, u.SysUserID",
        {call.arg(0)});
}

// "BorgUser_Lst_UserSearch": @Name, @LoginID, @BorgID. The organization's users whose name
// and login contain the texts (matched literally, without regard to case); an empty text matches all.
void userSearch(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT u.SysUserID, u.LoginID, u.Name, u.Email FROM BorgUser bu "
        "JOIN SysUser u ON u.SysUserID = bu.SysUserID WHERE bu.BorgID = ? AND " +
            call.like("u.Name") + " AND " + call.like("u.LoginID") + " ORDER BY u.Name, u.SysUserID",
        {call.arg(2), Variant(ado::LikePattern::contains(vb::CStr(call.arg(0)))),
         Variant(ado::LikePattern::contains(vb::CStr(call.arg(1))))});
}

// "Borg_Sel_Parents": @BorgID. The organization itself and every organization above it,
// nearest first: the hierarchy an approver or reviewer of its requisitions must belong to.
void borgSelParents(ado::ProcedureCall& call) {
    call.returnRows(
        "WITH RECURSIVE up (BorgID, ParentBorgID, Level) AS ("
        "  SELECT BorgID, ParentBorgID, 0 FROM Borg WHERE BorgID = ?"
        "  UNION ALL"
        "  SELECT b.BorgID, b.ParentBorgID, u.Level + 1 FROM Borg b JOIN up u ON b.BorgID = u.ParentBorgID"
        "  WHERE u.Level < 100) "
        "SELECT BorgID AS AncestorID, Level FROM up ORDER BY Level",
        {call.arg(0)}, {{"AncestorID", ado::adInteger}, {"Level", ado::adInteger}});
}

const ado::ProcedureParameter kBorg{"@BorgID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Borg_Sel", borgSel, {kBorg}, "One organization", ado::ProcedureAccess::Reads},
    {"Borg_Sel_Locale",
     borgSelLocale,
     {kBorg},
     "One organization with its currency's and locale's names",
     ado::ProcedureAccess::Reads},
    {"Borg_Lst", borgLst, {}, "Every organization", ado::ProcedureAccess::Reads},
    {"Borg_Sel_Children",
     borgSelChildren,
     {kBorg},
     "Every organization below one, breadth first",
     ado::ProcedureAccess::Reads},
    {"BorgCommodity_Sel",
     borgList<kBorgCommoditySel>,
     {kBorg},
     "An organization's commodities",
     ado::ProcedureAccess::Reads},
    {"BorgCostCenter_Sel",
     borgList<kBorgCostCenterSel>,
     {kBorg},
     "An organization's cost centres",
     ado::ProcedureAccess::Reads},
    {"BorgCustPONum_Sel_Borg",
     borgList<kBorgCustPONumSelBorg>,
     {kBorg},
     "An organization's customer order numbering",
     ado::ProcedureAccess::Reads},
    {"BorgCustReqNum_Sel_Borg",
     borgList<kBorgCustReqNumSelBorg>,
     {kBorg},
     "An organization's customer requisition numbering",
     ado::ProcedureAccess::Reads},
    {"BorgERP_Sel", borgList<kBorgERPSel>, {kBorg}, "An organization's ERP systems", ado::ProcedureAccess::Reads},
    {"BorgUserERP_Sel_Borg",
     borgList<kBorgUserERPSelBorg>,
     {kBorg},
     "An organization's users' ERP identities",
     ado::ProcedureAccess::Reads},
    {"BorgUserRole_Sel_Borg",
     borgList<kBorgUserRoleSelBorg>,
     {kBorg},
     "An organization's users' roles",
     ado::ProcedureAccess::Reads},
    {"BorgBillTo_Sel", borgBillTo, {kBorg}, "An organization's bill-to points", ado::ProcedureAccess::Reads},
    {"BorgShipTo_Sel", borgShipTo, {kBorg}, "An organization's ship-to points", ado::ProcedureAccess::Reads},
    {"BorgUser_Sel_Borg", borgUsers, {kBorg}, "An organization's users", ado::ProcedureAccess::Reads},
    {"BorgUser_Lst_UserSearch",
     userSearch,
     {{"@Name", ado::adVarWChar, ado::adParamInput, 100},
      {"@LoginID", ado::adVarWChar, ado::adParamInput, 50},
      {"@BorgID", ado::adInteger}},
     "An organization's users by name and login",
     ado::ProcedureAccess::Reads},
    {"BorgUser_Sel_UserSpendingLimit",
     spendingLimit,
     {kBorg,
      {"@SysUserID", ado::adInteger},
      {"@SpendingLimit", ado::adCurrency, ado::adParamInputOutput},
      {"@CurrencyCode", ado::adVarWChar, ado::adParamInputOutput, 3}},
     "A user's spending limit in an organization and its currency",
     ado::ProcedureAccess::Reads},
    {"Borg_Sel_Parents", borgSelParents, {kBorg}, "An organization and those above it", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
