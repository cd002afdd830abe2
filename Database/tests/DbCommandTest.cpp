// The kx db command on both engines: schema steps, procedure calls, SQL text, errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "Database/DbCommand.h"
#include "Database/EmbeddedScripts.h"
#include "Database/Migrator.h"
#include "Database/SchemaScript.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Testing/TestDatabase.h"

namespace kx::db {
namespace {

// @Count a number; returns the rows 1..@Count and hands back twice the number in @Twice.
void echo(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT n AS Number FROM (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) t WHERE n <= ? ORDER BY n",
        {call.arg(0)}, {{"Number", ado::adInteger}});
    call.setOutput(1, Variant(vb::CLng(call.arg(0)) * 2));
}

KX_REGISTER_PROCEDURES({{"Test_Db_Echo",
                         echo,
                         {{"@Count", ado::adInteger}, {"@Twice", ado::adInteger, ado::adParamInputOutput}},
                         "Counts up to a number"}});

struct Outcome {
    int status;
    std::string out, err;
};

Outcome kxDb(std::vector<std::string> args, const std::string& input = "") {
    std::ostringstream out, err;
    std::istringstream in(input);
    const int status = runDbCommand(args, out, err, in);
    return Outcome{status, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::pair<std::string, std::string>> productMigrations() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& script : embeddedMigrations()) files.emplace_back(script.fileName, script.text);
    return files;
}

class DbCommandTest : public test::EngineTest {
protected:
    Outcome db(std::vector<std::string> args, const std::string& input = "") {
        args.push_back("--connection");
        args.push_back(EngineTest::db().connectionString());
        return kxDb(std::move(args), input);
    }
};

TEST_P(DbCommandTest, CreatesMigratesAndReportsTheSchema) {
    const Outcome created = db({"create"});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(has(created.out, "  schema 1 foundation\n")) << created.out;
    const int latest = SchemaScript::fromFiles(productMigrations()).back().version();
    EXPECT_TRUE(has(created.out, "Schema version " + std::to_string(latest) + ".")) << created.out;
    EXPECT_EQ(latest, Migrator::productSchemaVersion());
    EXPECT_TRUE(has(created.out, "gaps between them are expected")) << "numbers are reserved per component";

    const Outcome again = db({"create"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(has(again.err, "already has a schema")) << again.err;

    EXPECT_TRUE(has(db({"migrate"}).out, "The database is up to date."));
    const Outcome status = db({"status"});
    EXPECT_EQ(status.status, 0);
    EXPECT_TRUE(has(status.out, "Applied:\n")) << status.out;
    EXPECT_TRUE(has(status.out, "  schema 1 foundation\n")) << status.out;
    EXPECT_TRUE(has(status.out, "Pending:\n  none\n")) << status.out;
}

TEST_P(DbCommandTest, CallsAProcedureAndPrintsItsResultsAndOutputs) {
    const Outcome call = db({"call", "test_db_echo", "2", "out:0"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_TRUE(has(call.out, "Result 1: 2 row(s)\nNumber\n------\n1\n2\n")) << call.out;
    EXPECT_TRUE(has(call.out, "@Twice = 4")) << call.out;
    EXPECT_TRUE(has(call.out, "Return value = 0")) << call.out;

    const Outcome listed = kxDb({"procedures"});
    // One row a parameter; columns are as wide as the longest entry of the whole catalogue.
    EXPECT_TRUE(
        std::regex_search(listed.out, std::regex(R"(Test_Db_Echo +\| @Count +\| in +\| INTEGER +\| Counts up to)"
                                                 R"( a number *\n +\| @Twice +\| in-out +\| INTEGER +\| *\n)")))
        << listed.out;
    EXPECT_TRUE(std::regex_search(listed.out, std::regex(R"(UserSession_Ins +\| @SysUserID +\| in +\| INTEGER)")))
        << listed.out;
}

TEST_P(DbCommandTest, RefusesValuesTheProcedureCannotTake) {
    ASSERT_EQ(db({"create", "--no-seed"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"call", "Test_Db_Echo", "2", "out:0", "7"}, "Test_Db_Echo takes 2 value(s) (@Count, @Twice), not 3"},
        {{"call", "Test_Db_Echo", "2", "0"}, "@Twice of Test_Db_Echo is in-out: pass its value as out:<value>"},
        {{"call", "Test_Db_Echo", "out:2"}, "@Count of Test_Db_Echo is an input"},
        {{"call", "Test_Db_Echo", "2"}, "Test_Db_Echo takes 2 value(s) (@Count, @Twice), not 1: missing @Twice"},
        {{"call", "Test_Db_Echo"}, "not 0: missing @Count, @Twice"},
        {{"sql", "SELECT ? AS n", "1", "2"}, "the text has 1 ? marker(s), not 2 value(s)"},
        {{"sql", "SELECT ? AS n, '?' AS q"}, "the text has 1 ? marker(s), not 0 value(s)"},
    };
    for (const auto& c : cases) {
        const Outcome call = db(c.args);
        EXPECT_EQ(call.status, 2) << c.problem;
        EXPECT_TRUE(has(call.err, c.problem)) << call.err;
        EXPECT_TRUE(call.out.empty()) << call.out;
        EXPECT_FALSE(has(call.err, "Database:")) << "nothing is opened";
    }
    // An unset variable ("--connection $DB") never reaches the installation's database.
    const Outcome empty = kxDb({"sql", "SELECT 1", "--connection", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(has(empty.err, "--connection is empty")) << empty.err;
    EXPECT_FALSE(has(empty.err, "Database:"));
}

TEST_P(DbCommandTest, RunsSqlTextWithValues) {
    EXPECT_EQ(db({"sql", "CREATE TABLE Note (NoteID INTEGER, Body VARCHAR(20), Due TIMESTAMP)"}).status, 0);
    const Outcome insert = db({"sql", "INSERT INTO Note VALUES (?, ?, ?)", "7", "'a; b'", "#2026-05-01 08:30:00#"});
    ASSERT_EQ(insert.status, 0) << insert.err;
    EXPECT_TRUE(has(insert.out, "1 record(s) affected.")) << insert.out;
    const Outcome select = db({"sql", "SELECT NoteID, Body, Due FROM Note WHERE NoteID = ?", "7"});
    EXPECT_TRUE(has(select.out, "NoteID | Body | Due\n")) << select.out;
    EXPECT_TRUE(has(select.out, "7      | a; b | 2026-05-01 08:30:00\n")) << select.out;
    // "-" reads the text from standard input, markers and all.
    const Outcome piped = db({"sql", "-", "7"}, "SELECT Body\nFROM Note\nWHERE NoteID = ?\n");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(has(piped.out, "Result 1: 1 row(s)\nBody\n----\na; b\n")) << piped.out;
}

TEST_P(DbCommandTest, FailuresExitWithAMessageThatHoldsNoPassword) {
    const std::string withPassword = EngineTest::db().connectionString() + ";Password=Hush123";
    const Outcome failed = kxDb({"sql", "SELEKT 1", "--connection", withPassword});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(has(failed.err, "kx db: ")) << failed.err;
    EXPECT_TRUE(has(failed.err, "Database: ")) << "what the command tells of itself is no result";
    EXPECT_TRUE(has(failed.err, "Password=***")) << failed.err;
    EXPECT_FALSE(has(failed.out + failed.err, "Hush123"));
    EXPECT_EQ(kxDb({}).status, 2);
    EXPECT_EQ(kxDb({"drop"}).status, 2);
    EXPECT_EQ(db({"call"}).status, 2);
}

// The documented grant, `kx db call SysUserPrivilege_Upd <user> <organization> <code> <scope>`: a code the
// privilege table holds is granted; a slip ("bta"), or the code in another letter case (asked as spelt),
// is refused naming it, with status 1, and stores nothing, as a user or organization that does not exist.
TEST_P(DbCommandTest, GrantsOnlyAPrivilegeCodeThatExists) {
    ASSERT_EQ(db({"create"}).status, 0);
    const auto count = [&](const std::string& where) {
        return vb::CLng(EngineTest::db().connect()->session().scalar("SELECT COUNT(*) FROM SysUserPrivilege " + where));
    };
    const std::int32_t rows = count("");
    for (const char* code : {"bta", "BAT", "Bat"}) {
        const Outcome grant = db({"call", "SysUserPrivilege_Upd", "1", "1", code, "3"});
        EXPECT_EQ(grant.status, 1) << code;
        EXPECT_TRUE(has(grant.err, "kx db: The privilege code '" + std::string(code) + "' does not exist. (error " +
                                       std::to_string(vbObjectError + 10206)))
            << grant.err;
        EXPECT_FALSE(has(grant.out, "Return value")) << grant.out;
    }
    EXPECT_EQ(db({"call", "SysUserPrivilege_Upd", "999999", "1", "bat", "3"}).status, 1) << "no such user";
    EXPECT_EQ(count(""), rows) << "nothing stored";

    const Outcome grant = db({"call", "SysUserPrivilege_Upd", "1", "1", "bat", "3"});
    ASSERT_EQ(grant.status, 0) << grant.err;
    EXPECT_TRUE(has(grant.out, "Return value = 0")) << grant.out;
    EXPECT_EQ(count("WHERE SysUserID = 1 AND BorgID = 1 AND PrivilegeCode = 'bat' AND PrivilegeScope = 3"), 1);
}

// The documented revoke, `kx db call SysUserPrivilege_Del <user> <organization> <code>`, names what exists as the
// grant does: a slipped or differently spelt code, a user or an organization that does not exist is refused
// naming it, with status 1, and the holder keeps every code (the grant refuses the same user and organization
// with the same messages). A code that exists and is not held there is nothing to do: status 0.
TEST_P(DbCommandTest, RevokesOnlyWhatExists) {
    ASSERT_EQ(db({"create"}).status, 0);
    const auto number = [&](const std::string& sql) {
        return vb::CLng(EngineTest::db().connect()->session().scalar(sql));
    };
    const std::string manager = std::to_string(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'"));
    const std::string root =
        std::to_string(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
    const auto holdsBac = [&] {
        return number("SELECT COUNT(*) FROM SysUserPrivilege WHERE SysUserID = " + manager + " AND BorgID = " + root +
                      " AND PrivilegeCode = 'bac'") == 1;
    };
    const std::int32_t rows = number("SELECT COUNT(*) FROM SysUserPrivilege");
    // Each says where the administrator finds the ids that exist.
    const std::string noUser =
        "The user 999999 does not exist. Give the id of an existing user: kx db sql 'SELECT SysUserID, LoginID, "
        "Name FROM SysUser' lists them.";
    const std::string noOrganization =
        "The organization 999999 does not exist. Give the id of an existing organization: kx db sql 'SELECT "
        "BorgID, BorgName FROM Borg' lists them.";
    const struct {
        const char* procedure;
        std::string user, borg, code;
        std::int32_t message;
        std::string text;
    } refusals[] = {
        {"SysUserPrivilege_Del", manager, root, "bca", 10206, "The privilege code 'bca' does not exist."},
        {"SysUserPrivilege_Del", manager, root, "BAC", 10206, "The privilege code 'BAC' does not exist."},
        {"SysUserPrivilege_Del", "999999", root, "bac", 10207, noUser},
        {"SysUserPrivilege_Del", manager, "999999", "bac", 10208, noOrganization},
        {"SysUserPrivilege_Upd", "999999", root, "bac", 10207, noUser},
        {"SysUserPrivilege_Upd", manager, "999999", "bac", 10208, noOrganization},
    };
    for (const auto& r : refusals) {
        std::vector<std::string> args{"call", r.procedure, r.user, r.borg, r.code};
        if (std::string(r.procedure) == "SysUserPrivilege_Upd") args.push_back("1");
        const Outcome refused = db(args);
        EXPECT_EQ(refused.status, 1) << r.text;
        EXPECT_TRUE(has(refused.err, "kx db: " + r.text + " (error " + std::to_string(vbObjectError + r.message)))
            << refused.err;
        EXPECT_FALSE(has(refused.out, "Return value")) << refused.out;
        EXPECT_TRUE(holdsBac()) << r.text;
        EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserPrivilege"), rows) << r.text;
    }

    const Outcome notHeld = db({"call", "SysUserPrivilege_Del", manager, root, "pov"});
    ASSERT_EQ(notHeld.status, 0) << notHeld.err;
    EXPECT_TRUE(has(notHeld.out, "Return value = 0")) << notHeld.out;
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserPrivilege"), rows);

    const Outcome revoked = db({"call", "SysUserPrivilege_Del", manager, root, "bac"});
    ASSERT_EQ(revoked.status, 0) << revoked.err;
    EXPECT_FALSE(holdsBac());
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserPrivilege"), rows - 1);
}

// A number is what was typed: a value for a whole-number parameter that is not a whole number of its type is
// refused naming the parameter, with status 2, before anything is opened (4.6 was rounded to user 5, 1.6 to
// organization 2). A grant's scope is a whole number from 0 to 4, refused otherwise by the procedure itself
// (2.6 was stored as 3, 5 failed with each engine's own CHECK text), with status 1 and nothing stored.
TEST_P(DbCommandTest, TakesWholeNumbersAsTypedAndScopesFromZeroToFour) {
    ASSERT_EQ(db({"create"}).status, 0);
    const auto number = [&](const std::string& sql) {
        return vb::CLng(EngineTest::db().connect()->session().scalar(sql));
    };
    const auto grants = [&] {
        return std::to_string(number("SELECT COUNT(*) FROM SysUserPrivilege")) + "/" +
               std::to_string(number("SELECT SUM(PrivilegeScope) FROM SysUserPrivilege"));
    };
    const std::string manager = std::to_string(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'"));
    const std::string root =
        std::to_string(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
    const std::string before = grants();
    const std::string integer = " takes a whole number from -2147483648 to 2147483647, not ";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } typos[] = {
        {{"call", "SysUserPrivilege_Upd", "4.6", "1", "poe", "1"},
         "@SysUserID of SysUserPrivilege_Upd" + integer + "4.6"},
        {{"call", "SysUserPrivilege_Del", "3.5", "1", "bac"}, "@SysUserID of SysUserPrivilege_Del" + integer + "3.5"},
        {{"call", "SysUserPrivilege_Upd", "16", "1.6", "poe", "1"},
         "@BorgID of SysUserPrivilege_Upd" + integer + "1.6"},
        {{"call", "SysUserPrivilege_Del", "4", "-0.5", "bac"}, "@BorgID of SysUserPrivilege_Del" + integer + "-0.5"},
        {{"call", "SysUserPrivilege_Del", "4", "2147483648", "bac"}, integer + "2147483648"},
        {{"call", "SysUserPrivilege_Del", "'4'", "1", "bac"}, integer + "'4'"},
        {{"call", "SysUserPrivilege_Del", "true", "1", "bac"}, integer + "true"},
        {{"call", "Test_Db_Echo", "2", "out:2.5"}, "@Twice of Test_Db_Echo" + integer + "2.5"},
    };
    for (const auto& t : typos) {
        const Outcome refused = db(t.args);
        EXPECT_EQ(refused.status, 2) << t.problem;
        EXPECT_TRUE(has(refused.err, t.problem)) << refused.err;
        EXPECT_FALSE(has(refused.err, "Database:")) << "nothing is opened";
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
    EXPECT_EQ(grants(), before);

    const std::string outOfScope = "A privilege's scope is a whole number from 0 to 4, not '";
    for (const char* scope : {"2.6", "5", "-1", "40000", "null"}) {
        const Outcome refused = db({"call", "SysUserPrivilege_Upd", manager, root, "poe", scope});
        EXPECT_EQ(refused.status, 1) << scope;
        EXPECT_TRUE(
            has(refused.err, "kx db: " + outOfScope + (scope == std::string("null") ? "" : scope) + "'. Give 0"))
            << refused.err;
        EXPECT_TRUE(has(refused.err, "(error " + std::to_string(vbObjectError + 10210))) << refused.err;
        EXPECT_EQ(grants(), before) << scope;
    }
    for (const char* scope : {"0", "4", "3.0"}) {
        const Outcome granted = db({"call", "SysUserPrivilege_Upd", manager, root, "poe", scope});
        ASSERT_EQ(granted.status, 0) << granted.err;
        EXPECT_EQ(number("SELECT PrivilegeScope FROM SysUserPrivilege WHERE SysUserID = " + manager +
                         " AND BorgID = " + root + " AND PrivilegeCode = 'poe'"),
                  std::stoi(scope));
    }
}

// An administrator's call of a line write, and a statement of its own, are held to the line's rules as every
// caller is: a quantity below zero refused (status 1) with the line's message, or by the schema, the line as it was.
TEST_P(DbCommandTest, ALineWrittenBelowZeroIsRefused) {
    ASSERT_EQ(db({"create", "--no-seed"}).status, 0);
    ASSERT_EQ(db({"sql", "INSERT INTO Borg (BorgName) VALUES ('Office')"}).status, 0);
    ASSERT_EQ(db({"sql", "INSERT INTO Req (BorgID, ReqName, ReqStatusID) SELECT BorgID, 'Desks', -1 FROM Borg"}).status,
              0);
    ASSERT_EQ(db({"sql", "INSERT INTO ReqItem (ReqID, LineNum, OrderQty, UnitPrice) SELECT ReqID, 1, 2, 250 FROM Req"})
                  .status,
              0);
    const Outcome call = db({"call", "ReqItem_Upd_OrderQty", "1", "1", "-880", "out:false"});
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(has(call.err, "A negative Order quantity is not allowed.")) << call.err;
    const Outcome statement = db({"sql", "UPDATE ReqItem SET OrderQty = -880"});
    EXPECT_EQ(statement.status, 1);
    EXPECT_TRUE(has(statement.err, "ReqItem holds no quantity, price or tax below zero.")) << statement.err;
    EXPECT_TRUE(has(db({"sql", "SELECT OrderQty FROM ReqItem"}).out, "\n2\n")) << "the line as it was";
}

TEST_P(DbCommandTest, AMistypedOptionRunsNothing) {
    // Each would have run on the installation's database, or taken the option for a value.
    const std::vector<std::vector<std::string>> misuses = {
        {"create", "--conection", "x"}, {"create", "--no-seed=1"}, {"status", "--no-seed"},
        {"sql", "SELECT 1", "-x"},      {"create", "surplus"},     {"procedures", "--connection=x"},
    };
    for (const auto& args : misuses) {
        const Outcome misused = db(args);
        EXPECT_EQ(misused.status, 2) << args[1];
        EXPECT_TRUE(has(misused.err, "usage: kx db")) << misused.err;
        EXPECT_TRUE(misused.out.empty()) << misused.out;
    }
    EXPECT_TRUE(has(db({"status"}).out, "Schema version 0.")) << "create did not run";
    // --name=value, --name value and -- all work.
    const std::string connection = EngineTest::db().connectionString();
    EXPECT_EQ(kxDb({"create", "--no-seed", "--connection=" + connection}).status, 0);
    const Outcome negative = kxDb({"sql", "--connection", connection, "--", "SELECT ? AS n", "-5"});
    EXPECT_TRUE(has(negative.out, "-5")) << negative.out << negative.err;
}

KX_INSTANTIATE_ENGINE_TESTS(DbCommandTest);

TEST(DbCommand, UsesTheInstallationsDatabaseByDefault) {
    const auto home = std::filesystem::temp_directory_path() / ("kx-home-" + std::to_string(getpid()));
    setenv("KX_HOME", home.c_str(), 1);
    const Outcome missing = kxDb({"status"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(has(missing.err, "run kx init")) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(home)) << "a missing database leaves no root behind";
    const Outcome created = kxDb({"create"});
    unsetenv("KX_HOME");
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(std::filesystem::exists(home / "data" / "ordavia.db"));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace kx::db
