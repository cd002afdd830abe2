// The rows of the summary reports: orders by organization, order lines by root commodity, privileges
// by organization. The report classes have checked the organization list against the user's scope and
// moved the date window into the stored zone: a window is [@StartDate, @EndDate), both timestamps of
// the stored zone. Lists are parsed as ids and bound, never spliced; an empty organization list
// reports nothing. @UserID 0 reports every user. A row is made of whatever its order or line holds: a
// missing amount or quantity counts 0, as the order's totals count it, and a missing currency is the
// order's, or the organization's own (the currency its new lines take), so one such row never fails a
// report.
#include <string>
#include <vector>

#include "Database/procedures/ReportColumns.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// " AND <column> IN (...)": an empty organization list matches nothing.
void addAmong(std::string& sql, VariantList& values, const std::string& column, const std::vector<std::int32_t>& ids) {
    sql += " AND " + column + " IN " + ado::IdList::markers(ids.size());
    for (const Variant& v : ado::IdList::values(ids)) values.push_back(v);
}

// " AND <column> = ?" for a user filter other than 0.
void addUser(std::string& sql, VariantList& values, const std::string& column, const Variant& userId) {
    if (vb::CLng(userId) == 0) return;
    sql += " AND " + column + " = ?";
    values.push_back(userId);
}

// "Rpt_POByBorg": @BorgIDList, @StartDate, @EndDate, @UserID (the submitter). One row per order, by
// organization, submitter, creation date and number.
void ordersByBorg(ado::ProcedureCall& call) {
    auto types = formatted(
        {{"FormattedCreateDate", kTextSize}, {"FormattedPOAmount", kTextSize}, {"FormattedReportPOAmount", kTextSize}});
    const std::string select =
        "SELECT b.BorgName, COALESCE(p.SubmitterName, '') AS SubmitterName, p.PONum, "
        "COALESCE(s.Name, '') AS SupplierName, p.CreateDate, COALESCE(p.TotalAmtDue, 0) AS TotalAmtDue, "
        "COALESCE(p.CurrencyCode, b.CurrencyCode) AS CurrencyCode, 0.0 AS ReportPOAmount" +
        placeholders(types);
    types.push_back({"ReportPOAmount", ado::adDouble});
    types.push_back({"TotalAmtDue", ado::adDouble});
    std::string sql =
        select +
        " FROM PO p JOIN Borg b ON b.BorgID = p.BorgID LEFT JOIN Supplier s ON s.SupplierID = p.SupplierID "
        "WHERE p.CreateDate >= ? AND p.CreateDate < ?";
    VariantList values{call.arg(1), call.arg(2)};
    addAmong(sql, values, "p.BorgID", call.idList(0));
    addUser(sql, values, "p.SubmitterID", call.arg(3));
    call.returnRows(sql + " ORDER BY b.BorgName, b.BorgID, SubmitterName, p.CreateDate, p.PONum", values, types);
}

// "Rpt_POByCommodity": @BorgIDList, @StartDate, @EndDate, @CommodityIDList, @UserID. One row per order
// line under the root commodity (a commodity without parent) of its commodity, by the root's description,
// organization, submitter and creation date (the submitter before the date, so a submitter's lines form
// one group). A line's commodity is its catalogue part's; a line without one (a special request) has the
// commodity it was requested under, and a line under no known commodity comes with an empty description,
// so that every line counts in the totals. A commodity list keeps the lines whose commodity lies under a
// listed commodity. A line's actual price is the one set on it, or its unit price where none was set (Null,
// or 0, which the order line record writes back for Null), as the orders are made and accepted; its
// amount is that price times its quantity.
void ordersByCommodity(ado::ProcedureCall& call) {
    auto types = formatted({{"FormattedCreateDate", kTextSize},
                            {"FormattedOrderQty", kTextSize},
                            {"FormattedActualPrice", kTextSize},
                            {"FormattedExtendedAmt", kTextSize}});
    constexpr const char* price = "COALESCE(NULLIF(i.ActualPrice, 0), i.UnitPrice, 0)";
    const std::string select =
        "SELECT COALESCE(cr.Description, '') AS Description, COALESCE(cr.CommodityID, 0) AS CommodityID, b.BorgName, "
        "COALESCE(p.SubmitterName, '') AS SubmitterName, "
        "p.CreateDate, p.PONum, COALESCE(s.Name, '') AS SupplierName, i.BuyerPartNum, i.PartDesc, "
        "COALESCE(i.OrderQty, 0) AS OrderQty, COALESCE(i.CurrencyCode, p.CurrencyCode, b.CurrencyCode) AS "
        "CurrencyCode, " +
        std::string(price) + " AS ActualPrice, " + price + " * COALESCE(i.OrderQty, 0) AS ExtendedAmt, " +
        "0.0 AS ReportExtendedAmt" + placeholders(types);
    for (const char* number : {"OrderQty", "ActualPrice", "ExtendedAmt", "ReportExtendedAmt"})
        types.push_back({number, ado::adDouble});
    std::string sql =
        select +
        " FROM POItem i JOIN PO p ON p.POID = i.POID JOIN Borg b ON b.BorgID = p.BorgID "
        "LEFT JOIN Supplier s ON s.SupplierID = p.SupplierID "
        "LEFT JOIN Cat_PartInfo pi ON pi.PartID = i.PartID "
        "LEFT JOIN Commodity cp ON cp.CommodityID = COALESCE(pi.CommodityID, i.CommodityID) "
        "LEFT JOIN Commodity cr ON cr.LNum <= cp.LNum AND cr.RNum >= cp.LNum AND COALESCE(cr.ParentID, 0) = 0 "
        "WHERE p.CreateDate >= ? AND p.CreateDate < ?";
    VariantList values{call.arg(1), call.arg(2)};
    addAmong(sql, values, "p.BorgID", call.idList(0));
    const auto commodities = call.idList(3);
    if (!commodities.empty()) {
        sql +=
            " AND EXISTS (SELECT 1 FROM Commodity cl WHERE cl.LNum <= cp.LNum AND cl.RNum >= cp.LNum AND "
            "cl.CommodityID IN " +
            ado::IdList::markers(commodities.size()) + ")";
        for (const Variant& v : ado::IdList::values(commodities)) values.push_back(v);
    }
    addUser(sql, values, "p.SubmitterID", call.arg(4));
    call.returnRows(sql + " ORDER BY Description, b.BorgName, SubmitterName, p.CreateDate, p.PONum, i.LineNum", values,
                    types);
}

// "Rpt_PrivByBorg": @BorgIDList, @UserID. One row per privilege a user holds in a listed organization,
// by organization, user, role, scope and description. A code without a description comes with an empty
// one (the report prints no line for it).
void privilegesByBorg(ado::ProcedureCall& call) {
    std::string sql =
        "SELECT b.BorgName, COALESCE(u.Name, u.LoginID) AS Name, COALESCE(pr.RoleName, '') AS RoleName, "
        "COALESCE(sn.ScopeName, '') AS ScopeName, COALESCE(pr.Description, '') AS PrivilegeDescription "
        "FROM SysUserPrivilege up JOIN Borg b ON b.BorgID = up.BorgID JOIN SysUser u ON u.SysUserID = up.SysUserID "
        "LEFT JOIN Privilege pr ON pr.PrivilegeCode = up.PrivilegeCode "
        "LEFT JOIN PrivilegeScopeName sn ON sn.PrivilegeScope = up.PrivilegeScope WHERE 1 = 1";
    VariantList values;
    addAmong(sql, values, "up.BorgID", call.idList(0));
    addUser(sql, values, "up.SysUserID", call.arg(1));
    call.returnRows(sql +
                        " ORDER BY b.BorgName, b.BorgID, Name, u.SysUserID, RoleName, ScopeName, "
                        "PrivilegeDescription",
                    values);
}

const ado::ProcedureParameter kBorgIDList{"@BorgIDList", ado::adVarWChar, ado::adParamInput, 4000};
const ado::ProcedureParameter kStartDate{"@StartDate", ado::adDBTimeStamp};
const ado::ProcedureParameter kEndDate{"@EndDate", ado::adDBTimeStamp};
const ado::ProcedureParameter kUserID{"@UserID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Rpt_POByBorg",
     ordersByBorg,
     {kBorgIDList, kStartDate, kEndDate, kUserID},
     "The orders of buying organizations within a window",
     ado::ProcedureAccess::Reads},
    {"Rpt_POByCommodity",
     ordersByCommodity,
     {kBorgIDList, kStartDate, kEndDate, {"@CommodityIDList", ado::adVarWChar, ado::adParamInput, 4000}, kUserID},
     "The order lines of buying organizations within a window, by root commodity",
     ado::ProcedureAccess::Reads},
    {"Rpt_PrivByBorg",
     privilegesByBorg,
     {kBorgIDList, kUserID},
     "The privileges of the users of buying organizations",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
