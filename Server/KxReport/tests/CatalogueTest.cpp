// The report catalogue and the reports' parameters: the menu a user may run, entries by page file
// name, the highest menu row, parameter definitions, and pick lists (the generic one answers only the
// tables and columns the parameter rows name; the organization list only what the user may report on).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Testing/Privileges.h"
#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

class CatalogueTest : public ReportTest {
protected:
    std::shared_ptr<IReport> report() { return make<IReport>("KxReport03.Report"); }
    std::shared_ptr<IReportParam> param() { return make<IReportParam>("KxReport03.ReportParam"); }
};

TEST_P(CatalogueTest, TheMenuHoldsTheReportsWhosePrivilegeTheUserHolds) {
    const std::int32_t requisitionsOnly = user("t-reqreports", root_);
    Privileges(db().connectionString()).grant(requisitionsOnly, root_, "rpq", 0);
    struct Case {
        const char* who;
        std::int32_t user, borg;
        const char* reports;
    };
    const Case table[] = {
        {"every code", demo_, root_,
         "Requisition|Purchase Order|Receipts|Orders by Organization|Orders by Commodity|Privileges by Organization"},
        {"the requisition report's code only", requisitionsOnly, root_, "Requisition"},
        {"two codes, scope 0", clerk_, root_, "Requisition|Purchase Order"},
        {"no code", nobody_, root_, ""},
        {"codes of another organization", stranger_, root_, ""},
    };
    for (const Case& c : table) {
        const auto r = report();
        const auto rows = r->GetReportsForBorgUser(as(c.user, c.borg));
        ASSERT_TRUE(rows) << c.who << ": " << failure(*r);
        EXPECT_EQ(column(rows, "ReportName"), c.reports) << c.who;
        EXPECT_TRUE(r->Success()) << c.who;
        EXPECT_EQ(rows->Fields()->Count(), 8) << "every column of the catalogue is copied";
    }

    sql("DELETE FROM ReportParam");
    sql("DELETE FROM Report");
    const auto r = report();
    EXPECT_FALSE(r->GetReportsForBorgUser(as(demo_, root_))) << "an empty catalogue is no menu";
    EXPECT_FALSE(r->Success());
    EXPECT_TRUE(r->Error()->Location().starts_with("Report::GetReportsForBorgUser ")) << r->Error()->Location();
    EXPECT_EQ(r->MaxReportMenuRow(as(demo_, root_)), 0);
    EXPECT_TRUE(r->Success());
}

// A privilege check that fails (the security component out of reach) is no "not held": the menu is
// refused with the check's own error instead of coming back empty, as if the user held no report code.
TEST_P(CatalogueTest, AFailingPrivilegeCheckRefusesTheMenu) {
    const auto s = as(demo_, root_);
    const SecurityOutOfReach unreachable;
    const auto r = report();
    EXPECT_FALSE(r->GetReportsForBorgUser(s)) << "no menu";
    EXPECT_FALSE(r->Success());
    EXPECT_EQ(r->Error()->Number(), SecurityOutOfReach::kNumber) << failure(*r);
    EXPECT_EQ(r->Error()->Location(), "Report::GetReportsForBorgUser UserPrivilege::ReadAccess SecurityService");
    EXPECT_EQ(r->Error()->Description(), "unreachable");
    try {
        report()->ValidateUser(s, "rpq");
        ADD_FAILURE() << "a failing check answered";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), SecurityOutOfReach::kNumber);
        EXPECT_EQ(e.source(), "UserPrivilege::ReadAccess SecurityService");
    }
}

TEST_P(CatalogueTest, EntriesLoadByFileNameOrId) {
    const auto r = report();
    const auto s = as(demo_, root_);
    ASSERT_TRUE(r->GetReportByFileName(s, "rptPO.asp")) << failure(*r);
    EXPECT_EQ(vb::CStr(r->Property("ReportName")), "Purchase Order");
    EXPECT_EQ(vb::CLng(r->Property("ReportMenuRow")), 2);
    EXPECT_FALSE(r->IsDirty());
    const std::int32_t id = vb::CLng(r->Property("ReportID"));

    const auto again = report();
    again->LetProperty("ReportID", Variant(id));
    ASSERT_TRUE(again->GetData(s)) << failure(*again);
    EXPECT_EQ(vb::CStr(again->Property("ReportFileName")), "rptPO.asp");
    again->LetProperty("ReportName", Variant("Purchase Order"));
    EXPECT_FALSE(again->IsDirty()) << "the same value";
    again->LetProperty("ReportName", Variant("PURCHASE ORDER"));
    EXPECT_TRUE(again->IsDirty()) << "another letter case is a change";

    const auto missing = report();
    EXPECT_FALSE(missing->GetReportByFileName(s, "nothing.asp"));
    EXPECT_TRUE(missing->Success());
    EXPECT_EQ(vb::CLng(missing->Property("ReportID")), 0);
    EXPECT_EQ(missing->Error()->Number(), 3704);
    EXPECT_TRUE(missing->Error()->Location().starts_with("Report::RsGet ")) << missing->Error()->Location();

    EXPECT_EQ(report()->MaxReportMenuRow(s), 6);
    EXPECT_EQ(report()->ReportsPath(s), reports().string() + "/");
    EXPECT_TRUE(report()->ValidateUser(s, "rpq"));
    EXPECT_FALSE(report()->ValidateUser(as(nobody_, root_), "rpq"));
}

TEST_P(CatalogueTest, AFilterKeepsNoRowBeforeTheCurrentOne) {
    const auto s = as(demo_, root_);
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    const auto rows = data->SqlExecSpRs("Report_Lst", {{Variant(std::int16_t{0})}});
    ASSERT_TRUE(rows);
    rows->MoveNext();
    rows->MoveNext();
    const auto filtered = report()->FilterRSByPrivileges(s, rows);
    EXPECT_EQ(column(filtered, "ReportMenuRow"), "3|4|5|6");
    EXPECT_TRUE(rows->Eof());
}

TEST_P(CatalogueTest, ParametersLoadByReportAndName) {
    const std::int32_t byBorg = number("SELECT ReportID FROM Report WHERE ReportClass = 'AR_POByBorg'");
    sql("UPDATE ReportParam SET HelpText = '  Organizations  ' WHERE ReportID = ? AND ReportParamName = 'BorgIDList'",
        {Variant(byBorg)});
    const auto s = as(demo_, root_);
    const auto p = param();
    ASSERT_TRUE(p->GetReportParamName(s, byBorg, "BorgIDList")) << failure(*p);
    EXPECT_EQ(vb::CStr(p->Property("ValidationTable")), "Borg");
    EXPECT_EQ(vb::CStr(p->Property("DisplayField")), "BorgName");
    EXPECT_TRUE(vb::CBool(p->Property("MultiSelect")));
    EXPECT_EQ(vb::CStr(p->Property("HelpText")), "Organizations") << "trimmed at both ends";
    EXPECT_FALSE(p->IsDirty());

    ASSERT_TRUE(p->GetReportParamName(s, 0, "ReportCurrencyCode")) << "0 keeps the stored report";
    EXPECT_FALSE(vb::CBool(p->Property("MultiSelect")));
    const std::int32_t id = vb::CLng(p->Property("ReportParamID"));

    const auto byId = param();
    byId->LetProperty("ReportID", Variant(byBorg));
    byId->LetProperty("ReportParamID", Variant(id));
    ASSERT_TRUE(byId->GetData(s)) << failure(*byId);
    EXPECT_EQ(vb::CStr(byId->Property("ReportParamName")), "ReportCurrencyCode");

    sql("UPDATE ReportParam SET MultiSelect = NULL WHERE ReportParamID = ?", {Variant(id)});
    const auto nulls = param();
    ASSERT_TRUE(nulls->GetReportParamName(s, byBorg, "ReportCurrencyCode"));
    EXPECT_FALSE(vb::CBool(nulls->Property("MultiSelect")));
    nulls->setDirty(true);
    EXPECT_TRUE(nulls->IsDirty());

    const auto missing = param();
    EXPECT_FALSE(missing->GetReportParamName(s, byBorg, "Nothing"));
    EXPECT_TRUE(missing->Success());
    EXPECT_EQ(vb::CStr(missing->Property("ReportParamName")), "Nothing");
    EXPECT_TRUE(missing->Error()->Location().starts_with("ReportParam::RsGet ")) << missing->Error()->Location();
}

TEST_P(CatalogueTest, TheGenericPickListAnswersOnlyWhatParametersName) {
    const auto s = as(demo_, root_);
    const auto p = param();
    const auto borgs = p->GetReportPickList(s, "BorgName", "BorgID", "Borg");
    ASSERT_TRUE(borgs) << failure(*p);
    EXPECT_EQ(column(borgs, "BorgName"),
              "Demonstration East|Demonstration East Plant|Demonstration Europe|Demonstration Organization|"
              "Elsewhere Inc");
    EXPECT_TRUE(p->Success());

    struct Case {
        const char* what;
        const char* display;
        const char* value;
        const char* table;
    };
    const Case refused[] = {
        {"a table no parameter names", "LoginID", "SysUserID", "SysUser"},
        {"a listed table with another column", "Password", "BorgID", "Borg"},
        {"text that is no name", "BorgName", "BorgID", "Borg; DROP TABLE Borg"},
        {"another letter case", "borgname", "borgid", "borg"},
    };
    for (const Case& c : refused) {
        const auto refusing = param();
        EXPECT_FALSE(refusing->GetReportPickList(s, c.display, c.value, c.table)) << c.what;
        EXPECT_FALSE(refusing->Success()) << c.what;
        EXPECT_EQ(refusing->Error()->Number(), vbObjectError + 11192) << c.what;
        EXPECT_TRUE(refusing->Error()->Location().starts_with("ReportParam::GetReportPickList ")) << c.what;
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM Borg"), 5);

    // A parameter row naming text that is no identifier is still refused.
    sql("UPDATE ReportParam SET ValidationTable = 'Borg b' WHERE ValidationTable = 'Borg'");
    EXPECT_FALSE(param()->GetReportPickList(s, "BorgName", "BorgID", "Borg b"));
}

// Parameter rows are data others may write (the ERP gateway reaches ReportParam): a row rewritten to name
// a table of credentials, sessions or privileges, a column holding a session GUID (an edit lock's), a
// catalogue of either engine, a view or a table the schema lacks opens nothing, in any letter case, and is
// refused with the system's message.
TEST_P(CatalogueTest, NoParameterRowOpensAnExcludedTable) {
    const auto s = as(demo_, root_);
    sql("INSERT INTO SysUserCredential (SysUserID, PasswordHash) VALUES (?, '$argon2id$v=19$secret')",
        {Variant(director_)});
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES ('0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0', ?)",
        {Variant(director_)});
    // The director is editing a requisition and an order: their rows hold that session's GUID.
    sql("INSERT INTO Req (BorgID, ReqName, ReqNum, RequisitionerID, SubmitterID, LockUserID, LockGUID) "
        "VALUES (?, 'Locked', 'Locked', ?, ?, ?, '0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0')",
        {Variant(root_), Variant(director_), Variant(director_), Variant(director_)});
    sql("INSERT INTO PO (BorgID, PONum, LockUserID, LockGUID) "
        "VALUES (?, 'Locked', ?, '0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0')",
        {Variant(root_), Variant(director_)});
    struct Case {
        std::string table;
        std::string value;
        std::string display;
    };
    using namespace std::string_literals;
    const Case attacks[] = {
        {"SysUserCredential", "SysUserID", "PasswordHash"},
        {"UserSession", "SysUserID", "SessionGUID"},
        {"usersession", "SysUserID", "SessionGUID"},
        {"SysUserPrivilege", "SysUserID", "PrivilegeCode"},
        {"Req", "ReqID", "LockGUID"},
        {"req", "lockguid", "ReqName"},
        {"PO", "POID", "LockGUID"},
        {"po", "LOCKGUID", "PONum"},
        // The engines' catalogues, on either engine: answered as any other table outside the schema.
        {"pg_authid", "oid", "rolpassword"},
        {"pg_catalog.pg_authid", "oid", "rolpassword"},
        {"pg_stat_activity", "pid", "query"},
        {"information_schema.tables", "table_name", "table_schema"},
        {"sqlite_master", "name", "sql"},
        {"sqlite_schema", "name", "sql"},
        // A table the schema lacks, and a view of it: the system's refusal, not the engine's text.
        {"NoSuchTable", "SysUserID", "Name"},
        {"ApprovalRequisition", "ReqID", "ReqName"},
        // A column its table lacks: the system's refusal, not the engine's "column ... does not exist".
        {"Borg", "BorgID", "NoSuchColumn"},
        {"Borg", "NoSuchColumn", "BorgName"},
        // A name holding a NUL, which PostgreSQL would read only up to the NUL.
        {"UserSession\0"s, "SysUserID", "SessionGUID"},
        {"SysUserCredential\0x"s, "SysUserID", "PasswordHash"},
        {"Req", "ReqID", "LockGUID\0"s},
        {"Borg", "BorgID\0"s, "BorgName"},
    };
    for (const Case& c : attacks) {
        sql("UPDATE ReportParam SET ValidationTable = ?, ValidationField = ?, DisplayField = ? "
            "WHERE ReportParamName = 'UserID'",
            {Variant(c.table), Variant(c.value), Variant(c.display)});
        const auto p = param();
        EXPECT_FALSE(p->GetReportPickList(s, c.display, c.value, c.table)) << c.table;
        EXPECT_FALSE(p->Success()) << c.table;
        EXPECT_EQ(p->Error()->Number(), vbObjectError + 11192) << c.table << ": " << failure(*p);
        EXPECT_EQ(p->Error()->Description(), "The pick list is not a report's.") << c.table;
        EXPECT_TRUE(p->Error()->Location().starts_with("ReportParam::GetReportPickList ")) << c.table;
    }
}

// The user pick list holds the users (at home in or working in) of the organizations a report privilege
// of the caller covers, not every user of every organization.
TEST_P(CatalogueTest, TheUserPickListHoldsTheUsersOfTheReportScope) {
    const std::int32_t member = user("t-member", elsewhere_);
    sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(root_), Variant(member)});
    const std::int32_t einkauf = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'");
    const std::vector<std::pair<const char*, std::int32_t>> markers = {
        {"demo", demo_}, {"buyer", buyer_}, {"einkauf", einkauf}, {"stranger", stranger_}, {"member", member}};
    const std::map<std::string, std::string> expected = {
        {"owner", "demo|member"},
        {"peer with scope 0", "demo|member"},
        {"child organization's user", "buyer"},
        {"other organization's user", "stranger|member"},
        {"no privilege", ""},
        {"approver only", "demo|buyer|einkauf|member"},
        {"director over the child organization", "demo|buyer|einkauf|member"},
        {"owner's scope 1 over the child organization", "demo|member"},
    };
    for (const Who& who : accessTable()) {
        const auto p = param();
        const auto rows = p->GetReportPickList(as(who.user, who.borg), "Name", "SysUserID", "SysUser");
        EXPECT_TRUE(p->Success()) << who.name << ": " << failure(*p);
        const std::string listed = "|" + column(rows, "SysUserID") + "|";
        std::string found;
        for (const auto& [name, id] : markers)
            if (listed.find("|" + std::to_string(id) + "|") != std::string::npos)
                found += (found.empty() ? "" : "|") + std::string(name);
        EXPECT_EQ(found, expected.at(who.name)) << who.name;
    }
}

// The generic pick list's procedure finds its value and display columns in one empty read of its table,
// not one each. Round trips to the PostgreSQL server at the third call (a statement is prepared at its
// second); SQLite runs in the process.
TEST_P(CatalogueTest, ThePickListReadsItsTablesColumnsOnce) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "round trips are a client-server engine's";
    const auto connection = db().connect();
    const auto call = [&] {
        auto command = std::make_shared<ado::Command>();
        command->setActiveConnection(Variant(connection));
        command->setCommandText("Report_Lst_Pick");
        command->setCommandType(ado::adCmdStoredProc);
        for (const char* value : {"BorgName", "BorgID", "Borg", ""})
            command->Parameters()->Append(
                command->CreateParameter("", ado::adVarWChar, ado::adParamInput, 4000, Variant(value)));
        Variant affected;
        const auto rows = command->Execute(affected);
        EXPECT_EQ(column(rows, "BorgName").substr(0, 18), "Demonstration East");
    };
    call();
    call();
    const std::uint64_t before = ado::PgSession::roundTrips();
    call();
    // The parameter rows' count, the table, its columns, the rows.
    EXPECT_EQ(ado::PgSession::roundTrips() - before, 4u);
}

TEST_P(CatalogueTest, TheFixedPickLists) {
    const auto s = as(demo_, root_);
    sql("INSERT INTO Commodity (LNum, RNum, Alias, Description) VALUES (1, 2, 'PAPER', 'Paper')");
    const std::int32_t paper = number("SELECT MAX(CommodityID) FROM Commodity");
    sql("INSERT INTO BorgCommodity (BorgID, CommodityID) VALUES (?, ?)", {Variant(east_), Variant(paper)});

    const auto p = param();
    EXPECT_EQ(column(p->GetPickListBorgs(as(director_, root_), east_), "BorgName"),
              "Demonstration East|Demonstration East Plant");
    EXPECT_NE(column(param()->GetPickListCurrencies(s, root_), "CurrencyCode"), "nothing");
    EXPECT_EQ(
        column(param()->GetPickListCommodities(s, std::to_string(root_) + ", " + std::to_string(east_)), "Description"),
        "Paper");

    const auto none = param();
    EXPECT_FALSE(none->GetPickListCommodities(s, std::to_string(root_)));
    EXPECT_TRUE(none->Success()) << "no rows is no failure";
    EXPECT_EQ(none->Error()->Number(), 0);
    EXPECT_EQ(none->Error()->Location(), "ReportParam::GetPickList_Commodities ");

    const auto bad = param();
    EXPECT_FALSE(bad->GetPickListCommodities(s, "1; DROP TABLE Borg"));
    EXPECT_FALSE(bad->Success());
    EXPECT_TRUE(bad->Error()->Location().starts_with("ReportParam::GetPickList_Commodities ")) << failure(*bad);
}

// The organization pick list holds the organization asked for and those below it that a report privilege
// of the user covers; an organization outside every report scope answers as one that does not exist
// (no rows, number 0), so the list tells nobody which organizations there are.
TEST_P(CatalogueTest, TheOrganizationPickListHoldsOnlyWhatTheUserMayReportOn) {
    const std::string tree =
        "Demonstration East|Demonstration East Plant|Demonstration Europe|Demonstration Organization";
    const std::map<std::string, std::string> expected = {
        {"owner", "Demonstration Organization"},
        {"peer with scope 0", "Demonstration Organization"},
        {"child organization's user", "Demonstration East"},
        {"other organization's user", "nothing"},
        {"no privilege", "nothing"},
        {"approver only", tree},  // the report tests grant the approver the report codes over the children
        {"director over the child organization", "Demonstration East|Demonstration East Plant"},
        {"owner's scope 1 over the child organization", "nothing"},
    };
    for (const Who& who : accessTable()) {
        const auto p = param();
        const auto rows = p->GetPickListBorgs(as(who.user, who.borg), who.eastDoc ? east_ : root_);
        EXPECT_EQ(column(rows, "BorgName"), expected.at(who.name)) << who.name;
        EXPECT_TRUE(p->Success()) << who.name << ": " << failure(*p);
        if (!rows) {
            EXPECT_EQ(p->Error()->Location(), "ReportParam::GetPickList_Borgs ") << who.name;
        }
    }
    const auto unknown = param(), foreign = param();
    EXPECT_FALSE(unknown->GetPickListBorgs(as(stranger_, elsewhere_), 999999));
    EXPECT_FALSE(foreign->GetPickListBorgs(as(stranger_, elsewhere_), root_));
    EXPECT_EQ(failure(*foreign), failure(*unknown)) << "a foreign organization answers as an unknown one";
}

KX_INSTANTIATE_ENGINE_TESTS(CatalogueTest);

}  // namespace
}  // namespace kx::test
