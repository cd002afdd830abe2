// The purchase-order report of a 1,000-line order (read, localised, laid out and exported as PDF, each
// line asking for its smart-form rows) beside its stored procedure alone, the orders-by-organization
// report over 100,000 orders beside "Rpt_POByBorg" alone, the orders-by-commodity report over 30,000
// order lines beside "Rpt_POByCommodity" alone, and the organization and user pick lists
// (`ReportParam.GetReportPickList`) beside "Report_Lst_Pick" alone on a kept connection, each taken in
// turns in one run on each engine so both meet the same machine: seconds of each, the report's pages
// and the ratio.
//
//   build/bin/kxreport03_bench [--runs=3] [--only=order,borg,commodity,picklists]  SQLite
//   scripts/with-postgres build/bin/kxreport03_bench [--runs=3] [--only=...]      SQLite and PostgreSQL
//
// --pick-lists-only is --only=picklists. --orders=N: the orders by organization (100,000), and a tenth of them
// of three lines each by commodity. Each report is made inside a function of its own (orderReportRun,
// ordersByBorgRun, ordersByCommodityRun) so that callgrind counts one report alone: the function's inclusive
// count (callgrind_annotate --inclusive=yes).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Server/References/KxReport03.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    std::int32_t root = 0, demo = 0, po = 0;
    int orders = 0;  // by organization; a tenth of them, of three lines each, by commodity

    int commodityOrders() const { return std::max(1, orders / 10); }
};

// The demonstration organization and user.
void lookUp(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    t.root = vb::CLng(s.scalar("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
    t.demo = vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
}

// An order of the demonstration user with 1,000 lines, every tenth with two smart-form values.
void makeOrder(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    const auto id = [&](const std::string& q) { return vb::CLng(s.scalar(q)); };
    s.execute("INSERT INTO Supplier (Code, Name) VALUES ('BENCH', 'Bench Supplies')");
    const std::int32_t supplier = id("SELECT SupplierID FROM Supplier WHERE Code = 'BENCH'");
    s.begin(ado::adXactReadCommitted);
    t.po =
        vb::CLng(s.scalar("INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate, "
                          "CurrencyCode, SubmitterName) VALUES (?, 'BENCH-1', 2, ?, ?, CURRENT_TIMESTAMP, 'USD', "
                          "'Bench User') RETURNING POID",
                          {Variant(t.root), Variant(t.demo), Variant(supplier)}));
    for (int line = 1; line <= kLines; ++line) {
        s.execute(
            "INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, SupplierPartNum, UOMID, OrderQty, "
            "UnitPrice, SalesTaxAmt, CurrencyCode, DeliverByDate) VALUES (?, ?, ?, ?, ?, 'EA', 5, 2.5, 0.25, "
            "'USD', CURRENT_TIMESTAMP)",
            {Variant(t.po), Variant(line), Variant(supplier), Variant("Bench part " + std::to_string(line)),
             Variant("BP-" + std::to_string(line))});
        if (line % 10 == 0)
            s.execute(
                "INSERT INTO SmartFormPOItem (POID, LineNum, SmartFormID, Name, Value) VALUES (?, ?, 1, "
                "'Colour', 'Blue'), (?, ?, 1, 'Copies', '2')",
                {Variant(t.po), Variant(line), Variant(t.po), Variant(line)});
    }
    s.commit();
}

// t.orders orders of the demonstration organization in March 2024, by 20 submitters, every third one
// in euros (converted at the organization's seeded rate).
void makeOrders(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    s.begin(ado::adXactReadCommitted);
    s.execute(
        "INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, CreateDate, CurrencyCode, SubmitterName, "
        "TotalAmtDue) SELECT ?, 'BB-' || i, 2, ?, ?, CASE WHEN i % 3 = 0 THEN 'EUR' ELSE 'USD' END, "
        "'Submitter ' || (i % 20), 10 + i % 7 FROM (WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < ?) SELECT i FROM n) numbers",
        {Variant(t.root), Variant(t.demo), Variant(vb::DateSerial(2024, 3, 15)), Variant(t.orders)});
    s.commit();
}

// A tenth as many orders of the demonstration organization in April 2024 by 20 submitters, from a supplier with a
// long name, each with three lines of catalogue parts under one root commodity: part descriptions short,
// long and longer than their column, every third line priced in euros.
void makeCommodityLines(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    const auto id = [&](const std::string& q) { return vb::CLng(s.scalar(q)); };
    s.begin(ado::adXactReadCommitted);
    s.execute("INSERT INTO Supplier (Code, Name) VALUES ('BENCHLAB', 'Northern Laboratory and Scientific Supplies')");
    const std::int32_t supplier = id("SELECT SupplierID FROM Supplier WHERE Code = 'BENCHLAB'");
    s.execute(
        "INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (NULL, 900001, 900004, "
        "'Laboratory Equipment')");
    const std::int32_t root = id("SELECT CommodityID FROM Commodity WHERE LNum = 900001");
    s.execute("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (?, 900002, 900003, 'Beakers')",
              {Variant(root)});
    const std::int32_t beakers = id("SELECT CommodityID FROM Commodity WHERE LNum = 900002");
    std::int32_t parts[3];
    for (int p = 0; p < 3; ++p) {
        s.execute(
            "INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum) VALUES (?, ?, "
            "(SELECT MIN(MfrID) FROM Mfr), ?, 900002)",
            {Variant(990000 + p), Variant(supplier), Variant(beakers)});
        parts[p] = id("SELECT MAX(PartID) FROM Cat_PartInfo");
    }
    s.execute(
        "INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate, CurrencyCode, SubmitterName, "
        "TotalAmtDue) SELECT ?, 'BC-' || i, 2, ?, ?, ?, 'USD', 'Submitter ' || (i % 20), 30 FROM (WITH RECURSIVE n "
        "(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i FROM n) numbers",
        {Variant(t.root), Variant(t.demo), Variant(supplier), Variant(vb::DateSerial(2024, 4, 15)),
         Variant(t.commodityOrders())});
    const char* descriptions[3] = {"Beaker 250 ml", "Borosilicate glass beaker 600 ml",
                                   "Heavy-duty graduated borosilicate glass beaker with spout, 1000 ml"};
    for (int p = 0; p < 3; ++p)
        s.execute(
            "INSERT INTO POItem (POID, LineNum, SupplierID, PartID, BuyerPartNum, PartDesc, OrderQty, "
            "ActualPrice, CurrencyCode) SELECT POID, ?, ?, ?, 'LAB-' || POID || '-' || ?, ?, 1 + POID % 9, "
            "2.5 + POID % 13, CASE WHEN POID % 3 = 0 THEN 'EUR' ELSE 'USD' END FROM PO WHERE PONum LIKE 'BC-%'",
            {Variant(p + 1), Variant(supplier), Variant(parts[p]), Variant(p + 1), Variant(descriptions[p])});
    s.commit();
}

std::shared_ptr<IKxSession> signIn(const Tenant& t) {
    return signedInSession(t.db->connectionString(), t.demo, t.root);
}

int pagesOf(const std::filesystem::path& pdf) {
    int pages = 0;
    const std::string info = "pdfinfo '" + pdf.string() + "' | grep Pages";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(info.c_str(), "r"), ::pclose);
    if (pipe && std::fscanf(pipe.get(), "Pages: %d", &pages) != 1) pages = 0;
    return pages;
}

// KX_BENCH_KEEP_REPORTS=<folder> keeps the last run's report there as <engine>-<report>.pdf, to compare the
// pages of two builds.
void dropReport(const std::filesystem::path& file, const Tenant& t, const char* report) {
    if (const char* kept = std::getenv("KX_BENCH_KEEP_REPORTS"))
        std::filesystem::copy_file(file, std::filesystem::path(kept) / (t.engine + "-" + report + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(file);
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The reports, each made in a function callgrind can count alone; the name of the file written.
[[gnu::noinline]] std::string orderReportRun(const std::shared_ptr<IKxSession>& session, std::int32_t po) {
    const auto r = make<IARPO>("KxReport03.AR_PO");
    r->setSession(session);
    const std::string name = r->GeneratePOFile(po);
    if (name.empty()) throw std::runtime_error("no report: " + r->Error()->Description());
    return name;
}

[[gnu::noinline]] std::string ordersByBorgRun(const std::shared_ptr<IKxSession>& session, const std::string& list) {
    const auto r = make<IARPOByBorg>("KxReport03.AR_POByBorg");
    r->setSession(session);
    std::string borgs = list, first = "20240301", last = "20240331", currency = "USD";
    const std::string name = r->GeneratePOByBorgFile(borgs, first, last, currency);
    if (name.empty()) throw std::runtime_error("no report: " + r->Error()->Description());
    return name;
}

[[gnu::noinline]] std::string ordersByCommodityRun(const std::shared_ptr<IKxSession>& session,
                                                   const std::string& list) {
    const auto r = make<IARPOByCommodity>("KxReport03.AR_POByCommodity");
    r->setSession(session);
    std::string borgs = list, first = "20240401", last = "20240430", currency = "USD", commodities;
    const std::string name = r->GeneratePOByCommodityFile(borgs, first, last, currency, commodities);
    if (name.empty()) throw std::runtime_error("no report: " + r->Error()->Description());
    return name;
}

// One report beside its procedure alone, taken in turns: its label in the printed line, the procedure and
// its values, the report made by its own function (returning the file's name), the name its file is kept by.
struct ReportCase {
    std::string label;
    const char* procedure;
    std::vector<Variant> values;
    std::function<std::string(const std::shared_ptr<IKxSession>&)> make;
    const char* kept;
};

void sideBySide(Tenant& t, int runs, const std::filesystem::path& folder, const ReportCase& c) {
    const auto session = signIn(t);
    double report = 0, procedure = 0;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(t.db->connectionString());
        const auto rows = data->SqlExecSpRs(c.procedure, {c.values});
        if (!rows || rows->Eof()) throw std::runtime_error(std::string(c.procedure) + " gave no rows");
        procedure += seconds(start);

        start = Clock::now();
        const std::string name = c.make(session);
        report += seconds(start);
        pages = pagesOf(folder / name);
        dropReport(folder / name, t, c.kept);
    }
    std::printf("%-10s %s: %.3f s, %d pages | %s alone: %.4f s | ratio %.1f (mean of %d)\n", t.engine.c_str(),
                c.label.c_str(), report / runs, pages, c.procedure, procedure / runs, report / procedure, runs);
}

void orderReport(Tenant& t, int runs, const std::filesystem::path& folder) {
    sideBySide(t, runs, folder,
               {"order report of " + std::to_string(kLines) + " lines",
                "rpt_PO",
                {Variant(t.po)},
                [&](const auto& session) { return orderReportRun(session, t.po); },
                "order"});
}

void ordersByBorg(Tenant& t, int runs, const std::filesystem::path& folder) {
    const std::string list = std::to_string(t.root);
    sideBySide(t, runs, folder,
               {"orders by organization of " + std::to_string(t.orders) + " orders",
                "Rpt_POByBorg",
                {Variant(list), Variant(vb::DateSerial(2024, 3, 1)), Variant(vb::DateSerial(2024, 4, 1)), Variant(0)},
                [&](const auto& session) { return ordersByBorgRun(session, list); },
                "borg"});
}

// One pick list, by its parameter row's names: the member's calls and the procedure's on a kept
// connection, taken in turns of kCallsPerTurn, microseconds a call of each and the ratio.
// The procedure is given the scope the member gives it: the caller's organizations for the user table.
void pickList(Tenant& t, int runs, const char* what, const char* display, const char* value, const char* table,
              const std::string& scope) {
    constexpr int kCallsPerTurn = 500;
    const auto session = signIn(t);
    const auto param = make<IReportParam>("KxReport03.ReportParam");
    const auto connection = t.db->connect();
    const auto procedure = [&] {
        auto command = std::make_shared<ado::Command>();
        command->setActiveConnection(Variant(connection));
        command->setCommandText("Report_Lst_Pick");
        command->setCommandType(ado::adCmdStoredProc);
        for (const std::string& v : {std::string(display), std::string(value), std::string(table), scope})
            command->Parameters()->Append(
                command->CreateParameter("", ado::adVarWChar, ado::adParamInput, 4000, Variant(v)));
        Variant affected;
        return command->Execute(affected);
    };
    // One of each first: both paths warm, and both answer.
    if (!param->GetReportPickList(session, display, value, table))
        throw std::runtime_error(std::string("no pick list: ") + param->Error()->Description());
    if (!procedure()) throw std::runtime_error("Report_Lst_Pick gave no rows");
    double member = 0, alone = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        for (int i = 0; i < kCallsPerTurn; ++i)
            if (!param->GetReportPickList(session, display, value, table)) throw std::runtime_error("no pick list");
        member += seconds(start);
        start = Clock::now();
        for (int i = 0; i < kCallsPerTurn; ++i)
            if (!procedure()) throw std::runtime_error("Report_Lst_Pick gave no rows");
        alone += seconds(start);
    }
    const double calls = static_cast<double>(runs) * kCallsPerTurn;
    std::printf("%-10s %s pick list: %.1f us a call | Report_Lst_Pick alone: %.1f us | ratio %.2f (%d calls each)\n",
                t.engine.c_str(), what, member / calls * 1e6, alone / calls * 1e6, member / alone,
                static_cast<int>(calls));
}

void pickLists(Tenant& t, int runs) {
    pickList(t, runs, "organization", "BorgName", "BorgID", "Borg", "");
    pickList(t, runs, "user", "Name", "SysUserID", "SysUser", std::to_string(t.root));
}

void ordersByCommodity(Tenant& t, int runs, const std::filesystem::path& folder) {
    const std::string list = std::to_string(t.root);
    sideBySide(t, runs, folder,
               {"orders by commodity of " + std::to_string(3 * t.commodityOrders()) + " lines",
                "Rpt_POByCommodity",
                {Variant(list), Variant(vb::DateSerial(2024, 4, 1)), Variant(vb::DateSerial(2024, 5, 1)), Variant(""),
                 Variant(0)},
                [&](const auto& session) { return ordersByCommodityRun(session, list); },
                "commodity"});
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3, orders = 100000;
    std::string only = "order,borg,commodity,picklists";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (std::strncmp(argv[i], "--orders=", 9) == 0) orders = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
        if (std::strcmp(argv[i], "--pick-lists-only") == 0) only = "picklists";
    }
    const auto chosen = [&](const char* name) { return only.find(name) != std::string::npos; };
    ScopedHome home;
    const std::filesystem::path folder = home.path() / "reports";
    std::filesystem::create_directories(folder);
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        Tenant t;
        t.db = std::make_unique<TestDatabase>(engine, &product);
        t.engine = name;
        t.orders = orders;
        lookUp(t);
        if (chosen("picklists")) pickLists(t, runs);
        if (chosen("order")) {
            makeOrder(t);
            orderReport(t, runs, folder);
        }
        if (chosen("borg")) {
            makeOrders(t);
            ordersByBorg(t, runs, folder);
        }
        if (chosen("commodity")) {
            makeCommodityLines(t);
            ordersByCommodity(t, runs, folder);
        }
    }
    return 0;
}
