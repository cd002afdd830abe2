// PurchaseOrder.AddItems with 1,000 and with 8,000 lines in one call, on an order of the demonstration
// organization, on each engine at hand. The lines of one call share one transaction; the time of 8,000
// lines should stay near 8 times that of 1,000 (within 2 times that).
//
//   build/bin/kxpo_bench [--runs=3]                       SQLite
//   scripts/with-postgres build/bin/kxpo_bench [--runs=3]  SQLite and PostgreSQL
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxPO03.h"
#include "Testing/ProductTesting.h"
#include "Testing/ScopedHome.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Order {
    std::shared_ptr<IKxSession> session;
    std::int32_t poId = 0, supplier = 0;
};

std::int32_t number(ado::SqlSession& s, const std::string& sql) { return vb::CLng(s.scalar(sql)); }

// A new order of the demonstration user, with the user signed in; each under a number of its own.
Order newOrder(const TestDatabase& db) {
    static int orders = 0;
    auto connection = db.connect();
    auto& s = connection->session();
    Order order;
    const std::int32_t borg = number(s, "SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const std::int32_t user = number(s, "SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    order.supplier = number(s, "SELECT MIN(SupplierID) FROM Supplier");
    s.execute(
        "INSERT INTO PO (BorgID, PONum, POName, POStatusID, PurchaserID, SubmitterID, SupplierID, CurrencyCode) "
        "VALUES (" +
        std::to_string(borg) + ", 'B-" + std::to_string(++orders) + "', 'Bench', 1, " + std::to_string(user) + ", " +
        std::to_string(user) + ", " + std::to_string(order.supplier) + ", 'USD')");
    order.poId = number(s, "SELECT MAX(POID) FROM PO");
    order.session = signedInSession(db.connectionString(), user, borg);
    return order;
}

// Seconds one AddItems call of `lines` lines takes on a new order.
double addLines(const TestDatabase& db, int lines) {
    const Order order = newOrder(db);
    const auto items = make<IPOItems>("KxPO03.POItems");
    for (int i = 0; i < lines; ++i) {
        const auto line = make<IPOItem>("KxPO03.POItem");
        line->LetProperty("SupplierID", Variant(order.supplier));
        line->LetProperty("PartDesc", Variant("Line " + std::to_string(i)));
        line->LetProperty("OrderQty", Variant(2));
        line->LetProperty("UnitPrice", Variant(1.5));
        line->LetProperty("CurrencyCode", Variant("USD"));
        items->Add(line, "");
    }
    const auto po = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    std::int32_t costCentre = 0;
    const auto started = std::chrono::steady_clock::now();
    if (!po->AddItems(order.session, items, order.poId, costCentre))
        throw std::runtime_error("AddItems: " + po->Error()->Description());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::stoi(argv[i] + 7);
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::printf("%-10s %4s %10s %10s %8s\n", "engine", "run", "1000 (s)", "8000 (s)", "8000/(8*1000)");
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        for (int run = 1; run <= runs; ++run) {
            const TestDatabase db(engine, &product);
            const double small = addLines(db, 1000), large = addLines(db, 8000);
            std::printf("%-10s %4d %10.2f %10.2f %8.2f\n", name, run, small, large, large / (8 * small));
            std::fflush(stdout);
        }
    }
    return 0;
}
