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

// The product's scripts of one kind up to a version: a database installed before the later steps.
std::vector<SchemaScript> productScriptsUpTo(const std::vector<EmbeddedScript>& embedded, int last) {
    auto scripts = productScripts(embedded);
    std::erase_if(scripts, [&](const SchemaScript& script) { return script.version() > last; });
    return scripts;
}

const std::pair<std::string, std::string> kParts = {
    "0002_parts.sql", "CREATE TABLE Part (PartID {{identity}}, Name VARCHAR(40) NOT NULL, Price CURRENCY);"};
const std::pair<std::string, std::string> kStock = {"0003_stock.sql", "ALTER TABLE Part ADD Stock INTEGER;"};
// The demonstration order's line taxes and totals.
const char* const kDemoLineTaxes =
    "SELECT i.SalesTaxAmt FROM POItem i JOIN PO p ON p.POID = i.POID WHERE p.PONum = 'DEMO-R1' ORDER BY i.LineNum";
const char* const kDemoTotals = "SELECT SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO WHERE PONum = 'DEMO-R1'";

class MigratorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn = db().connect();
    }
    ado::SqlSession& session() { return conn->session(); }
    std::int32_t count(const std::string& sql) { return vb::CLng(session().scalar(sql)); }
    // A query's rows as text: values separated by "/", rows by "|"; Null as "Null".
    std::string stored(const std::string& sql, const VariantList& values = {}) {
        std::string text;
        const auto found = session().query(sql, values);
        for (const auto& row : found.rowSet->rows) {
            std::string line;
            for (const Variant& v : row) line += (line.empty() ? "" : "/") + (v.isNull() ? "Null" : vb::CStr(v));
            text += line + "|";
        }
        return text;
    }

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

// An order a dispatch log of its own database names was dispatched: an installed database marks each one, with
// the log's first date (the upgrade's time where the log kept none), whatever its status, and leaves the orders
// no log row names unmarked.
TEST_P(MigratorTest, OrdersTheDatabasesDispatchLogNamesAreMarkedDispatched) {
    Migrator(session(), productScripts(embeddedMigrations(), "0349_order_dispatched_mark.sql"),
             productScripts(embeddedSeeds()))
        .migrate();
    const Variant borg = session().scalar("SELECT MIN(BorgID) FROM Borg");
    const auto order = [&](const char* number, int status) {
        return session().scalar("INSERT INTO PO (BorgID, PONum, POStatusID) VALUES (?, ?, ?) RETURNING POID",
                                {borg, Variant(number), Variant(status)});
    };
    const Variant logged = order("PO-LOGGED", 1), undated = order("PO-UNDATED", 1), sent = order("PO-SENT", 2),
                  never = order("PO-NEVER", 1);
    const auto log = [&](const char* reference, const Variant& po, const Variant& date) {
        session().execute("INSERT INTO DispatchLog (RefID, EboID, POID, DispatchDate) VALUES (?, 1, ?, ?)",
                          {Variant(reference), po, date});
    };
    log("REF-1", logged, Variant(vb::DateSerial(2026, 11, 20)));
    log("REF-2", logged, Variant(vb::DateSerial(2026, 11, 21)));
    log("REF-3", undated, Variant::null());
    log("REF-4", sent, Variant(vb::DateSerial(2026, 11, 22)));

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    const auto mark = [&](const Variant& po) {
        const Variant date = session().scalar("SELECT DispatchedDate FROM PO WHERE POID = ?", {po});
        return date.isNull() ? std::string("none") : vb::CStr(date);
    };
    EXPECT_EQ(mark(logged), "11/20/2026");
    EXPECT_NE(mark(undated), "none");
    EXPECT_EQ(mark(sent), "11/22/2026");
    EXPECT_EQ(mark(never), "none");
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

// An installation upgraded from before its orders' totals followed their lines: every order takes its lines'
// sums, and one whose figures change keeps what it had in POTotalsReplaced (a header left from before its lines
// changed, a yen line summed into a dollar order, an order without figures, the demonstration order's tax that
// stood on its header alone); one whose figures were its lines' already gets no row. The demonstration order
// then takes that tax on its lines, so its totals are its lines' and still hold the 28.5.
TEST_P(MigratorTest, AnUpgradeKeepsTheOrderTotalsItReplaces) {
    Migrator(session(), productScriptsUpTo(embeddedMigrations(), 345), productScriptsUpTo(embeddedSeeds(), 163))
        .migrate();
    ASSERT_EQ(stored("SELECT SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO WHERE PONum = 'DEMO-R1'"),
              "150/28.5/178.5|");
    const Variant borg = session().scalar("SELECT MIN(BorgID) FROM Borg");
    const auto money = [](const char* amount) { return Variant(vb::CCur(Variant(amount))); };
    const auto order = [&](const char* number, const Variant& sub, const Variant& tax, const Variant& due) {
        return session().scalar(
            "INSERT INTO PO (BorgID, PONum, CurrencyCode, SubTotal, TotalSalesTaxAmt, TotalAmtDue) "
            "VALUES (?, ?, 'USD', ?, ?, ?) RETURNING POID",
            {borg, Variant(number), sub, tax, due});
    };
    const auto line = [&](const Variant& po, int number, int quantity, const char* price, const char* tax,
                          const char* currency) {
        session().execute(
            "INSERT INTO POItem (POID, LineNum, SupplierID, OrderQty, UnitPrice, SalesTaxAmt, CurrencyCode) "
            "VALUES (?, ?, 1, ?, ?, ?, ?)",
            {po, Variant(number), Variant(quantity), money(price), money(tax), Variant(currency)});
    };
    const Variant agrees = order("PO-AGREES", money("30"), money("3"), money("33"));
    line(agrees, 1, 2, "15", "3", "USD");
    const Variant stale = order("PO-STALE", money("100"), money("0"), money("100"));
    line(stale, 1, 3, "50", "7.5", "USD");
    const Variant mixed = order("PO-MIXED", money("750"), money("0"), money("750"));
    line(mixed, 1, 3, "250", "0", "USD");
    line(mixed, 2, 3, "37500", "0", "JPY");
    order("PO-EMPTY", Variant::null(), Variant::null(), Variant::null());

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    EXPECT_EQ(stored("SELECT PONum, CurrencyCode, OldSubTotal, OldTotalSalesTaxAmt, OldTotalAmtDue, SubTotal, "
                     "TotalSalesTaxAmt, TotalAmtDue FROM POTotalsReplaced ORDER BY PONum"),
              "DEMO-R1/EUR/150/28.5/178.5/150/0/150|"
              "PO-EMPTY/USD/Null/Null/Null/0/0/0|"
              "PO-MIXED/USD/750/0/750/113250/0/113250|"
              "PO-STALE/USD/100/0/100/150/7.5/157.5|");
    EXPECT_EQ(count("SELECT COUNT(*) FROM POTotalsReplaced WHERE ReplacedUtc IS NULL"), 0);
    EXPECT_EQ(stored("SELECT PONum, SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO WHERE PONum LIKE 'PO-%' "
                     "ORDER BY PONum"),
              "PO-AGREES/30/3/33|PO-EMPTY/0/0/0|PO-MIXED/113250/0/113250|PO-STALE/150/7.5/157.5|");
    EXPECT_EQ(stored(kDemoLineTaxes), "9.5|19|");
    EXPECT_EQ(stored(kDemoTotals), "150/28.5/178.5|");
}

// A new installation's demonstration order carries its tax on its lines, and its totals are theirs; the upgrade's
// record of replaced totals is empty.
TEST_P(MigratorTest, TheDemonstrationOrdersTotalsAreItsLines) {
    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    EXPECT_EQ(stored(kDemoLineTaxes), "9.5|19|");
    EXPECT_EQ(stored(kDemoTotals), "150/28.5/178.5|");
    EXPECT_EQ(count("SELECT COUNT(*) FROM POTotalsReplaced"), 0);
}

// On an installed database where the demonstration order was accepted since (its acceptance summed its lines,
// which carried no tax), the order stays as it is.
TEST_P(MigratorTest, AnAcceptedDemonstrationOrderStaysAsItIs) {
    Migrator(session(), productScripts(embeddedMigrations()), productScriptsUpTo(embeddedSeeds(), 163)).migrate();
    session().execute(
        "UPDATE PO SET POStatusID = 67, SubTotal = 150, TotalSalesTaxAmt = 0, TotalAmtDue = 150 "
        "WHERE PONum = 'DEMO-R1'");
    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    EXPECT_EQ(stored(kDemoLineTaxes), "Null|Null|");
    EXPECT_EQ(stored(kDemoTotals), "150/0/150|");
}

// The approval steps stored before they carried their submission's count of line writes: an upgrade stamps
// only the chains of requisitions awaiting approval with no step suspended (with the count the requisition has);
// a chain at 1 or 3, which the rows cannot tell from one taken back and set going again by hand, one with a
// suspended step and one that has ended stay unstamped, and approve nothing.
TEST_P(MigratorTest, AnUpgradeStampsOnlyTheChainsOfTheRunningSubmissions) {
    Migrator(session(), productScriptsUpTo(embeddedMigrations(), 345), productScriptsUpTo(embeddedSeeds(), 163))
        .migrate();
    const Variant borg = session().scalar("SELECT MIN(BorgID) FROM Borg");
    const auto requisition = [&](const char* name, int status, int linesVersion, std::vector<int> steps) {
        const Variant req = session().scalar(
            "INSERT INTO Req (BorgID, ReqName, ReqStatusID, LinesVersion) VALUES (?, ?, ?, ?) RETURNING ReqID",
            {borg, Variant(name), Variant(status), Variant(linesVersion)});
        for (std::size_t seq = 1; seq <= steps.size(); ++seq)
            session().execute(
                "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, "
                "ApproverBorgID, ApprovalStatusID) VALUES (?, ?, 1, 1, 1, ?, ?)",
                {req, Variant(static_cast<int>(seq)), borg, Variant(steps[seq - 1])});
    };
    // Step statuses: 1 approved, 3 pending, 4 waiting, 5 suspended.
    requisition("A awaiting approval", 2, 7, {1, 3, 4});
    requisition("B awaiting approval, a step suspended", 2, 4, {1, 5});
    requisition("C at 3, a step pending", 3, 2, {1, 1, 3});
    requisition("D at 1, a step pending", 1, 2, {3, 4});
    requisition("E approved", 5, 3, {1, 1});
    requisition("F taken back", -1, 3, {1, 5});

    Migrator(session(), productScripts(embeddedMigrations()), productScripts(embeddedSeeds())).migrate();
    EXPECT_EQ(stored("SELECT r.ReqName, a.SeqNum, a.LinesVersion FROM Approval a JOIN Req r ON r.ReqID = a.ReqID "
                     "WHERE r.ReqName LIKE '_ %' ORDER BY r.ReqName, a.SeqNum"),
              "A awaiting approval/1/7|A awaiting approval/2/7|A awaiting approval/3/7|"
              "B awaiting approval, a step suspended/1/Null|B awaiting approval, a step suspended/2/Null|"
              "C at 3, a step pending/1/Null|C at 3, a step pending/2/Null|C at 3, a step pending/3/Null|"
              "D at 1, a step pending/1/Null|D at 1, a step pending/2/Null|"
              "E approved/1/Null|E approved/2/Null|F taken back/1/Null|F taken back/2/Null|");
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
