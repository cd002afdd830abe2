// Receipts of 20 lines through the receiving service (a new POReceipt per receipt, as the facade makes
// one per call: privilege question, order lock, every line checked against the order, receive status)
// beside the same rows written by plain SQL on one connection kept open, taken in turns in one run so
// both meet the same machine. On PostgreSQL also receipts a second from eight sessions at once, all on
// one order and each on an order of its own.
//
//   build/bin/kxrcv_bench [--receipts=200] [--fresh]                      SQLite
//   scripts/with-postgres build/bin/kxrcv_bench [--receipts=200] [--fresh]  SQLite and PostgreSQL
//
// --fresh leaves out the settling (below): the receipts then meet tables the engine has no statistics of.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxRcv03.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 20;
constexpr int kOrders = 50;  // receipts go round these, so a line's receipts stay few, as in use

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    std::int32_t root = 0, demo = 0, supplier = 0;
    std::vector<std::int32_t> orders;
};

// Sent orders of the demonstration user with 20 lines each.
void makeOrders(Tenant& t, int count) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    const auto id = [&](const std::string& q) { return vb::CLng(s.scalar(q)); };
    t.root = id("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    t.demo = id("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    s.execute("INSERT INTO Supplier (Code, Name) VALUES ('BENCH', 'Bench Supplies')");
    t.supplier = id("SELECT SupplierID FROM Supplier WHERE Code = 'BENCH'");
    s.begin(ado::adXactReadCommitted);
    for (int i = 0; i < count; ++i) {
        const std::int32_t po = vb::CLng(
            s.scalar("INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate) "
                     "VALUES (?, ?, 2, ?, ?, CURRENT_TIMESTAMP) RETURNING POID",
                     {Variant(t.root), Variant("BENCH-" + std::to_string(i)), Variant(t.demo), Variant(t.supplier)}));
        for (int line = 1; line <= kLines; ++line) {
            s.execute(
                "INSERT INTO POItem (POID, LineNum, SupplierID, PartID, PartDesc, SupplierPartNum, UOMID, "
                "OrderQty) VALUES (?, ?, ?, ?, ?, ?, 'EA', 5)",
                {Variant(po), Variant(line), Variant(t.supplier), Variant(1000 + line),
                 Variant("Bench part " + std::to_string(line)), Variant("BP-" + std::to_string(line))});
        }
        t.orders.push_back(po);
    }
    s.commit();
}

std::shared_ptr<IKxSession> signIn(const Tenant& t) {
    return signedInSession(t.db->connectionString(), t.demo, t.root);
}

Variant parms(std::int32_t id) { return Variant(SafeArray::ofVariants({Variant(id)})); }

// The templates of an order with one unit received on every line, as the page hands them back.
struct Receipt {
    std::int32_t order = 0;
    std::shared_ptr<ado::Recordset> header, lines;
};
Receipt filled(const std::shared_ptr<IKxSession>& s, std::int32_t order) {
    const auto r = make<IReceipt>("KxRcv03.POReceipt");
    Receipt f{order, r->GetReceiptHdr(s, parms(order)), r->GetReceiptItems(s, parms(order))};
    if (!f.header || !f.lines) throw std::runtime_error("templates: " + r->Error()->Description());
    for (; !f.lines->Eof(); f.lines->MoveNext()) f.lines->setCollect(Variant("ReceivedQty"), Variant(1));
    return f;
}

void submit(const std::shared_ptr<IKxSession>& s, const Receipt& f) {
    const auto r = make<IReceipt>("KxRcv03.POReceipt");
    if (r->SubmitReceipt(s, f.header, f.lines, Variant(SafeArray::ofVariants({}))) <= 0)
        throw std::runtime_error("SubmitReceipt: " + r->Error()->Description());
}

// The same rows by hand: the header, 20 lines and the order's status in one transaction.
void plain(ado::SqlSession& s, const Tenant& t, std::int32_t order) {
    s.begin(ado::adXactReadCommitted);
    const Variant id = s.scalar(
        "INSERT INTO Receipt (DocID, DocType, DocNum, Carrier, FreightBill, ReceiveDate, PackingSlip, CartonCnt, "
        "BorgID, SysUserID, Comments, CreateDate) VALUES (?, 2, ?, '', '', CURRENT_TIMESTAMP, '', 0, ?, ?, '', "
        "CURRENT_TIMESTAMP) RETURNING ReceiptID",
        {Variant(order), Variant("BENCH"), Variant(t.root), Variant(t.demo)});
    for (int line = 1; line <= kLines; ++line) {
        s.execute(
            "INSERT INTO ReceiptItem (ReceiptID, LineNum, PartID, PartDesc, SupplierPartNum, SupplierPartNumExt, "
            "UomID, OrderQty, ReceivedQty, PackingSlipQty, ReceiptItemStatusID, AdHocFlag, Comments) "
            "VALUES (?, ?, ?, ?, ?, '', 'EA', 5, 1, 0, 0, FALSE, '')",
            {id, Variant(line), Variant(1000 + line), Variant("Bench part " + std::to_string(line)),
             Variant("BP-" + std::to_string(line))});
    }
    s.execute("UPDATE PO SET ReceiveStatusID = 2 WHERE POID = ?", {Variant(order)});
    s.commit();
}

// An installation in use: every order received once already, and the engine's statistics taken, as
// its maintenance (PostgreSQL's autovacuum) would have done. On tables still empty to the planner, a
// statement prepared early keeps a plan that scans every receipt line for each order line.
void settle(const Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    for (const std::int32_t order : t.orders) plain(s, t, order);
    s.executeScript("ANALYZE");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sideBySide(const Tenant& t, int receipts) {
    const auto session = signIn(t);
    std::vector<Receipt> templates;
    for (const std::int32_t order : t.orders) templates.push_back(filled(session, order));
    auto connection = t.db->connect();
    auto& s = connection->session();
    std::vector<double> service, byHand;
    for (int i = 0; i < receipts; ++i) {
        const Receipt& f = templates[static_cast<std::size_t>(i) % templates.size()];
        auto start = Clock::now();
        submit(session, f);
        service.push_back(msSince(start));
        start = Clock::now();
        plain(s, t, f.order);
        byHand.push_back(msSince(start));
    }
    const double a = median(service), b = median(byHand);
    std::printf("%-10s  %d receipts of %d lines  SubmitReceipt %7.2f ms  plain SQL %7.2f ms  ratio %.2fx\n",
                t.engine.c_str(), receipts, kLines, a, b, a / b);
}

// Receipts a second from eight sessions at once: on one order, or each on an order of its own.
void concurrently(const Tenant& t, bool oneOrder) {
    constexpr int kSessions = 8, kEach = 10;
    std::vector<std::shared_ptr<IKxSession>> sessions;
    std::vector<std::vector<Receipt>> work(kSessions);
    for (int i = 0; i < kSessions; ++i) {
        sessions.push_back(signIn(t));
        const std::int32_t order = t.orders[oneOrder ? 0 : static_cast<std::size_t>(i)];
        for (int n = 0; n < kEach; ++n) work[i].push_back(filled(sessions.back(), order));
    }
    std::atomic<int> failed{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i) {
        threads.emplace_back([&, i] {
            try {
                for (const Receipt& f : work[i]) submit(sessions[i], f);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "a concurrent receipt failed: %s\n", e.what());
                ++failed;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = msSince(start) / 1000;
    std::printf("%-10s  %d sessions, %s: %d receipts in %.2f s, %.1f receipts a second (%d failed)\n", t.engine.c_str(),
                kSessions, oneOrder ? "one order" : "8 orders", kSessions * kEach, seconds, kSessions * kEach / seconds,
                failed.load());
}

}  // namespace

int main(int argc, char** argv) {
    int receipts = 200;
    bool fresh = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--receipts=", 11) == 0) receipts = std::atoi(argv[i] + 11);
        if (std::strcmp(argv[i], "--fresh") == 0) fresh = true;
    }
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        Tenant t;
        t.db = std::make_unique<TestDatabase>(engine, &product);
        t.engine = name;
        makeOrders(t, kOrders);
        if (!fresh) settle(t);
        sideBySide(t, receipts);
        if (engine == Engine::PostgreSQL) {
            concurrently(t, true);
            concurrently(t, false);
        }
    }
    return 0;
}
