// Migrations on both engines: applied in order, recorded, never twice; failures leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "Database/EmbeddedScripts.h"
#include "Database/Migrator.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::db {
namespace {

using kx::test::raisedError;

using Files = std::vector<std::pair<std::string, std::string>>;

// The product's own first migration (the currency type), then the test's steps.
std::vector<SchemaScript> scripts(Files files) {
    const auto& foundation = embeddedMigrations().front();
    files.insert(files.begin(), {foundation.fileName, foundation.text});
    return SchemaScript::fromFiles(files);
}

// The product's scripts of one kind, all of them or all but one: a database installed before that step.
std::vector<SchemaScript> productScripts(const std::vector<EmbeddedScript>& embedded, const std::string& without = "") {
    Files files;
    for (const auto& e : embedded)
        if (e.fileName != without) files.push_back({e.fileName, e.text});
    return SchemaScript::fromFiles(files);
}

const std::pair<std::string, std::string> kParts = {
    "0002_parts.sql", "CREATE TABLE Part (PartID {{identity}}, Name VARCHAR(40) NOT NULL, Price CURRENCY);"};
const std::pair<std::string, std::string> kStock = {"0003_stock.sql", "ALTER TABLE Part ADD Stock INTEGER;"};

class MigratorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn = db().connect();
    }
    ado::SqlSession& session() { return conn->session(); }
    std::int32_t count(const std::string& sql) { return vb::CLng(session().scalar(sql)); }

    std::shared_ptr<ado::Connection> conn;
};

TEST_P(MigratorTest, UpgradesAnExistingDatabaseStepByStep) {
    Migrator first(session(), scripts({kParts}), {});
    ASSERT_EQ(first.migrate().size(), 2u);
    session().execute("INSERT INTO Part (Name, Price) VALUES ('Bolt', ?)", {Variant(Currency{2500})});

    Migrator second(session(), scripts({kParts, kStock}), {});
    EXPECT_EQ(second.pending().size(), 1u);
    const auto steps = second.migrate();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].version, 3);
    EXPECT_EQ(steps[0].name, "stock");
    EXPECT_TRUE(second.migrate().empty()) << "nothing is applied twice";
    EXPECT_EQ(second.schemaVersion(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Part WHERE Name = 'Bolt' AND Stock IS NULL"), 1) << "the data stays";
    const Variant price = session().scalar("SELECT Price FROM Part");
    EXPECT_EQ(price.vt(), vtCurrency);
}

TEST_P(MigratorTest, IdentityColumnsNumberRowsAndNeverReuseANumber) {
    Migrator(session(), scripts({kParts}), {}).migrate();
    auto insert = [&](const char* name) {
        return vb::CLng(session().scalar("INSERT INTO Part (Name) VALUES (?) RETURNING PartID", {Variant(name)}));
    };
    EXPECT_EQ(insert("a"), 1);
    EXPECT_EQ(insert("b"), 2);
    session().execute("DELETE FROM Part WHERE PartID = 2");
    EXPECT_EQ(insert("c"), 3);
}

TEST_P(MigratorTest, AFailedMigrationLeavesNoTrace) {
    const std::pair<std::string, std::string> broken = {
        "0003_broken.sql", "CREATE TABLE Half (HalfID INTEGER);\nCREATE TABLE Part (x INTEGER);"};
    Migrator migrator(session(), scripts({kParts, broken}), {});
    EXPECT_NE(raisedError([&] { migrator.migrate(); }), 0);
    EXPECT_EQ(migrator.schemaVersion(), 2) << "the steps before are kept, the failed one is not recorded";
    EXPECT_NE(raisedError([&] { session().scalar("SELECT COUNT(*) FROM Half"); }), 0) << "its statements were undone";

    Migrator fixed(session(), scripts({kParts, kStock}), {});
    EXPECT_EQ(fixed.migrate().size(), 1u);
}

TEST_P(MigratorTest, SeedsFollowTheSchemaAndAreRecordedApart) {
    const std::pair<std::string, std::string> seed = {"0001_parts.sql", "INSERT INTO Part (Name) VALUES ('Seeded');"};
    Migrator migrator(session(), scripts({kParts}), SchemaScript::fromFiles({seed}));
    EXPECT_EQ(migrator.pending(false).size(), 2u);
    const auto steps = migrator.migrate();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].kind, "seed");
    EXPECT_TRUE(migrator.migrate().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Part"), 1);
    EXPECT_EQ(migrator.applied().size(), 3u);
}

TEST_P(MigratorTest, RefusesADatabaseNewerThanTheProgram) {
    Migrator(session(), scripts({kParts, kStock}), {}).migrate();
    Migrator older(session(), scripts({kParts}), {});
    EXPECT_EQ(raisedError([&] { older.migrate(); }), 5);
}

// The demonstration users are dated in their organizations' zones (New York; Berlin for the European
// buyer), on a new installation and on one installed before the move, where a zone someone chose since
// stays. Zone 0 keeps the name the zone table gives it.
TEST_P(MigratorTest, DemonstrationUsersLiveInTheirOrganizationsZones) {
    Migrator(session(), productScripts(embeddedMigrations()),
             productScripts(embeddedSeeds(), "0161_demonstration_time_zones.sql"))
        .migrate();
    const auto zoneOf = [&](const char* login) {
        return vb::CStr(session().scalar(
            "SELECT t.ZoneName FROM SysUser u JOIN TimeZone t ON t.TimeZoneID = u.TimeZoneID WHERE u.LoginID = ?",
            {Variant(login)}));
    };
    ASSERT_EQ(zoneOf("demo"), "Etc/GMT+12") << "installed with the first seeds";
    session().execute("UPDATE SysUser SET TimeZoneID = 26 WHERE LoginID = 'director'");

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    for (const char* login : {"demo", "buyer", "manager"}) EXPECT_EQ(zoneOf(login), "America/New_York") << login;
    EXPECT_EQ(zoneOf("einkauf"), "Europe/Berlin");
    EXPECT_EQ(zoneOf("director"), "Asia/Tokyo") << "a zone chosen since stays";
    EXPECT_EQ(zoneOf("ordersvc"), "Etc/UTC");
    EXPECT_EQ(vb::CStr(session().scalar("SELECT ZoneName FROM TimeZone WHERE TimeZoneID = 0")), "Etc/GMT+12");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysUser WHERE TimeZoneID = 0"), 0);
}

// A line without a delivery date holds none: the zero date (1899-12-30) that earlier versions stored on
// requisition and order lines saved without one becomes Null when an installed database is migrated; a
// date a line was given, the day after the zero date included, stays.
TEST_P(MigratorTest, StoredZeroDeliveryDatesBecomeNone) {
    Migrator(session(), productScripts(embeddedMigrations(), "0340_no_zero_delivery_dates.sql"),
             productScripts(embeddedSeeds()))
        .migrate();
    const Variant borg = session().scalar("SELECT MIN(BorgID) FROM Borg");
    const Variant req = session().scalar(
        "INSERT INTO Req (BorgID, ReqName, ReqStatusID) VALUES (?, 'Installed', 6) RETURNING ReqID", {borg});
    const Variant po = session().scalar(
        "INSERT INTO PO (BorgID, ReqID, PONum) VALUES (?, ?, 'PO-INSTALLED') RETURNING POID", {borg, req});
    const Variant dates[] = {Variant(Date{}), Variant(vb::DateSerial(2030, 1, 15)), Variant::null(), Variant(Date{1})};
    for (int line = 1; line <= 4; ++line) {
        const Variant date = dates[line - 1];
        session().execute("INSERT INTO ReqItem (ReqID, LineNum, DeliverByDate) VALUES (?, ?, ?)",
                          {req, Variant(line), date});
        session().execute("INSERT INTO POItem (POID, LineNum, SupplierID, DeliverByDate) VALUES (?, ?, 1, ?)",
                          {po, Variant(line), date});
    }

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    for (const auto& [table, key, id] : {std::tuple{"ReqItem", "ReqID", req}, std::tuple{"POItem", "POID", po}}) {
        std::string stored;
        const auto rows = session().query(
            std::string("SELECT DeliverByDate FROM ") + table + " WHERE " + key + " = ? ORDER BY LineNum", {id});
        for (const auto& row : rows.rowSet->rows)
            stored += (row[0].isNull() ? std::string("Null") : vb::CStr(row[0])) + "|";
        EXPECT_EQ(stored, "Null|1/15/2030|Null|12/31/1899|") << table;
    }
}

// Every catalogue part is sold in a unit the unit table holds: a line copies the part's unit, and the order,
// the requisition and the facade name it from that table, so a unit without its row prints as nothing.
TEST_P(MigratorTest, EverySeededCataloguePartHasItsUnit) {
    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    ASSERT_GT(count("SELECT COUNT(*) FROM Cat_PartInfo"), 0);
    const auto orphans = session().query(
        "SELECT p.SupplierPartNum, p.UnitOfMeasure FROM Cat_PartInfo p LEFT JOIN UOM u ON u.UOMID = p.UnitOfMeasure "
        "WHERE u.UOMID IS NULL ORDER BY p.SupplierPartNum");
    for (const auto& row : orphans.rowSet->rows)
        ADD_FAILURE() << vb::CStr(row[0]) << " is sold in '" << vb::NullToString(row[1]) << "', which has no unit row";
}

// A document's figures below zero are refused by the schema from the upgrade on, on both engines: a row
// inserted with one, or an update that changes a figure to one. Rows stored before are kept as they are and
// still take an update that leaves their figures alone (a status move, a note), and are mended by one that
// gives the figure anew.
TEST_P(MigratorTest, FiguresBelowZeroAreRefusedFromTheUpgradeOn) {
    Migrator(session(), productScripts(embeddedMigrations(), "0348_line_figures_not_below_zero.sql"),
             productScripts(embeddedSeeds()))
        .migrate();
    const Variant borg = session().scalar("SELECT MIN(BorgID) FROM Borg");
    const Variant user = session().scalar("SELECT MIN(SysUserID) FROM SysUser");
    const Variant req = session().scalar(
        "INSERT INTO Req (BorgID, ReqName, ReqStatusID) VALUES (?, 'Installed', -1) RETURNING ReqID", {borg});
    const Variant po = session().scalar(
        "INSERT INTO PO (BorgID, ReqID, PONum) VALUES (?, ?, 'PO-INSTALLED') RETURNING POID", {borg, req});
    session().execute("INSERT INTO ReconcilePO (POID) VALUES (?)", {po});
    const Variant receipt = session().scalar(
        "INSERT INTO Receipt (DocID, DocType, BorgID, SysUserID, CreateDate) VALUES (?, 2, ?, ?, CURRENT_TIMESTAMP) "
        "RETURNING ReceiptID",
        {po, borg, user});
    // A table's rows as written by hand: the columns every row takes (its document first), the column that
    // numbers them, its figures, and a column that is none.
    struct Table {
        const char* name;
        std::vector<const char*> fixed;
        VariantList fixedValues;
        const char* numbered;
        std::vector<const char*> figures;
        const char* other;
    };
    const Table tables[] = {
        {"ReqItem",
         {"ReqID"},
         {req},
         "LineNum",
         {"OrderQty", "UnitPrice", "ActualPrice", "SalesTaxPct", "SalesTaxAmt"},
         "PartDesc"},
        {"ReqCostDistrib",
         {"ReqID", "LineNum"},
         {req, Variant(1)},
         "DistribNum",
         {"DistribQty", "DistribAmt", "DistribPct"},
         "Comments"},
        {"POItem",
         {"POID", "SupplierID"},
         {po, Variant(1)},
         "LineNum",
         {"OrderQty", "BackOrderQty", "UnitPrice", "ActualPrice", "SalesTaxAmt"},
         "PartDesc"},
        {"POCostDistrib",
         {"POID", "LineNum"},
         {po, Variant(1)},
         "DistribNum",
         {"DistribQty", "DistribAmt", "DistribPct"},
         "Comments"},
        {"ReconcilePOItem",
         {"POID"},
         {po},
         "LineNum",
         {"OrderQty", "ShippedQty", "BackOrderQty", "InStockQty", "ActualPrice"},
         "SupplierNote"},
        {"ReceiptItem",
         {"ReceiptID", "ReceivedQty"},
         {receipt, Variant(-1)},
         "LineNum",
         {"OrderQty", "PackingSlipQty"},
         "Comments"},
    };
    // Inserts row n of the table, every figure 1 but the one at `below`, -1.
    const auto insert = [&](const Table& t, int n, std::size_t below) {
        std::string columns, markers;
        VariantList values = t.fixedValues;
        for (const char* c : t.fixed) columns += std::string(c) + ", ";
        columns += t.numbered;
        values.push_back(Variant(n));
        for (std::size_t i = 0; i < t.figures.size(); ++i) {
            columns += std::string(", ") + t.figures[i];
            values.push_back(Variant(i == below ? -1 : 1));
        }
        for (std::size_t i = 0; i < values.size(); ++i) markers += i ? ", ?" : "?";
        session().execute(std::string("INSERT INTO ") + t.name + " (" + columns + ") VALUES (" + markers + ")", values);
    };
    const auto where = [&](const Table& t, int n) {
        return std::string(" WHERE ") + t.fixed[0] + " = ? AND " + t.numbered + " = " + std::to_string(n);
    };
    const auto row = [&](const Table& t, int n) {
        std::string text;
        for (const char* figure : t.figures)
            text += vb::CStr(session().scalar(std::string("SELECT ") + figure + " FROM " + t.name + where(t, n),
                                              {t.fixedValues[0]})) +
                    "|";
        return text;
    };
    constexpr std::size_t kNone = 99;
    for (const Table& t : tables) insert(t, 1, 0);

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const std::string stored = row(t, 1);
        EXPECT_EQ(stored.substr(0, 3), "-1|") << "kept as it was";
        EXPECT_EQ(raisedError([&] {
                      session().execute(
                          std::string("UPDATE ") + t.name + " SET " + t.other + " = 'noted'" + where(t, 1),
                          {t.fixedValues[0]});
                  }),
                  0)
            << "an update that leaves the figures alone";
        insert(t, 2, kNone);
        std::string ones;
        for (std::size_t i = 0; i < t.figures.size(); ++i) ones += "1|";
        for (std::size_t i = 0; i < t.figures.size(); ++i) {
            SCOPED_TRACE(t.figures[i]);
            const std::string set = std::string("UPDATE ") + t.name + " SET " + t.figures[i] + " = -1" + where(t, 2);
            for (const auto& write : {std::function<void()>([&] { insert(t, 10 + static_cast<int>(i), i); }),
                                      std::function<void()>([&] { session().execute(set, {t.fixedValues[0]}); })}) {
                try {
                    write();
                    ADD_FAILURE() << "stored";
                } catch (const ComError& e) {
                    EXPECT_EQ(e.number(), ado::kProviderIntegrityViolation);
                    EXPECT_NE(e.description().find(std::string(t.name) + " holds no"), std::string::npos)
                        << e.description();
                }
            }
            EXPECT_EQ(row(t, 2), ones) << "as it was";
        }
        session().execute(std::string("UPDATE ") + t.name + " SET " + t.figures[0] + " = 0" + where(t, 1),
                          {t.fixedValues[0]});
        EXPECT_EQ(row(t, 1).substr(0, 2), "0|") << "mended";
    }
}

KX_INSTANTIATE_ENGINE_TESTS(MigratorTest);

}  // namespace
}  // namespace kx::db
