// The schema's conventions on both engines: text compared without regard to case, flags as BOOLEAN,
// the sentinel dates, and result column names spelled as the schema writes them.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "Database/Migrator.h"
#include "Database/SchemaScript.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::db {
namespace {

using kx::test::raisedError;

class ConventionsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn = db().connect();
        Migrator::forProduct(session()).migrate();
        const SchemaScript vendor("0900_vendor.sql",
                                  "CREATE TABLE Vendor (VendorID INTEGER PRIMARY KEY, "
                                  "Code VARCHAR(20) {{nocase}} NOT NULL UNIQUE, Active BOOLEAN NOT NULL, "
                                  "ValidFrom TIMESTAMP, ValidTo TIMESTAMP);");
        session().executeScript(vendor.textFor(session().engine()));
    }
    ado::SqlSession& session() { return conn->session(); }
    void insert(int id, const char* code, bool active, const Variant& from = Variant::null(),
                const Variant& to = Variant::null()) {
        session().execute("INSERT INTO Vendor (VendorID, Code, Active, ValidFrom, ValidTo) VALUES (?, ?, ?, ?, ?)",
                          {Variant(id), Variant(code), Variant(active), from, to});
    }

    std::shared_ptr<ado::Connection> conn;
};

TEST_P(ConventionsTest, NocaseTextIgnoresCaseInEqualityUniquenessAndOrder) {
    insert(1, "acme", true);
    insert(2, "Bolts", true);
    EXPECT_EQ(raisedError([&] { insert(3, "ACME", true); }), ado::kProviderIntegrityViolation);
    EXPECT_EQ(vb::CLng(session().scalar("SELECT VendorID FROM Vendor WHERE Code = ?", {Variant("AcMe")})), 1);
    EXPECT_EQ(vb::CLng(session().scalar("SELECT VendorID FROM Vendor ORDER BY Code LIMIT 1")), 1);
}

TEST_P(ConventionsTest, FlagsAreBooleanAndTakeBooleanValues) {
    insert(1, "on", true);
    insert(2, "off", false);
    const Variant active = session().scalar("SELECT Active FROM Vendor WHERE VendorID = 1");
    EXPECT_EQ(active.valueType(), vtBool);
    EXPECT_TRUE(vb::CBool(active));
    EXPECT_EQ(vb::CLng(session().scalar("SELECT COUNT(*) FROM Vendor WHERE Active = ?", {Variant(false)})), 1);
    EXPECT_EQ(vb::CLng(session().scalar("SELECT VendorID FROM Vendor WHERE Active = TRUE")), 1);
}

TEST_P(ConventionsTest, SentinelDatesRoundTrip) {
    const Date past = vb::DateSerial(1800, 1, 1);
    const Date future = vb::DateSerial(4000, 1, 1);
    insert(1, "dated", true, Variant(past), Variant(future));
    EXPECT_EQ(vb::CDate(session().scalar("SELECT ValidFrom FROM Vendor")).value, past.value);
    EXPECT_EQ(vb::CDate(session().scalar("SELECT ValidTo FROM Vendor")).value, future.value);
    EXPECT_EQ(vb::CLng(session().scalar("SELECT COUNT(*) FROM Vendor WHERE ValidFrom = ? AND ValidTo = ?",
                                        {Variant(past), Variant(future)})),
              1);
}

// The library teaches the driver the schema's spellings when it loads, whether or not this process
// migrates: a star select and an aliased aggregate read as the schema and the statement spell them.
TEST_P(ConventionsTest, ResultColumnsAreSpelledAsTheSchemaWritesThem) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->Open(Variant("SELECT * FROM AppIni"), Variant(conn));
    EXPECT_EQ(rs->fieldInfo(0).name, "AppName");
    EXPECT_EQ(rs->fieldInfo(3).name, "Value");
    auto total = std::make_shared<ado::Recordset>();
    total->Open(Variant("SELECT COUNT(*) AS RowTotal, MAX(Section) AS LastSection FROM AppIni"), Variant(conn));
    EXPECT_EQ(total->fieldInfo(0).name, "RowTotal");
    EXPECT_EQ(total->fieldInfo(1).name, "LastSection");
}

KX_INSTANTIATE_ENGINE_TESTS(ConventionsTest);

// Every procedure names each of its values after what it carries, once: the procedure listing and
// `kx db call` show these names to an administrator, to whom "@P3" says nothing of what to pass.
TEST(ProcedureConventions, EveryParameterIsNamedAfterWhatItCarries) {
    const std::regex positional("@P[0-9]+", std::regex::icase);
    auto& catalog = ado::ProcedureCatalog::instance();
    catalog.loadProductProcedures();
    const auto procedures = catalog.list();
    ASSERT_GT(procedures.size(), 100u);
    for (const auto& procedure : procedures) {
        std::set<std::string> seen;
        for (const auto& p : procedure->parameters) {
            EXPECT_FALSE(std::regex_match(p.name, positional)) << procedure->name << " " << p.name;
            EXPECT_TRUE(p.name.size() > 1 && p.name[0] == '@') << procedure->name << " '" << p.name << "'";
            EXPECT_TRUE(seen.insert(vb::UCase(p.name)).second) << procedure->name << " names twice " << p.name;
        }
    }
}

}  // namespace
}  // namespace kx::db
