// The order service's line writes with 1,000 to 8,000 lines in one call, on an order of the demonstration
// organization, on each engine at hand: AddItems, then UpdateItems and DeleteItems of every line of the order.
// The lines of one call share one transaction, and each line write moves the order's totals by its difference,
// written once: the time a line should stay flat across the sizes.
//
//   build-release/bin/kxpo_bench [--runs=3] [--sizes=1000,2000,4000,8000]                        SQLite
//   scripts/with-postgres build-release/bin/kxpo_bench [--runs=3] [--sizes=1000,2000,4000,8000]  both
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxPO03.h"
#include "Testing/LineBenchmarks.h"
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

double seconds(const std::function<bool()>& work, IPurchaseOrder& po, const char* what) {
    const auto started = std::chrono::steady_clock::now();
    if (!work()) throw std::runtime_error(std::string(what) + ": " + po.Error()->Description());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

struct Times {
    double add = 0, update = 0, remove = 0;
};

// Seconds one AddItems call of `lines` lines takes on a new order, then one UpdateItems of every line (its
// quantity raised) and one DeleteItems of every line.
Times writeLines(const TestDatabase& db, int lines) {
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
    Times times;
    times.add = seconds([&] { return po->AddItems(order.session, items, order.poId, costCentre); }, *po, "AddItems");
    const auto read = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    if (!read->GetItems(order.session, order.poId, 0)) throw std::runtime_error("GetItems");
    for (std::int32_t i = 1; i <= read->Items()->Count(); ++i)
        read->Items()->Item(Variant(i))->LetProperty("OrderQty", Variant(3));
    times.update = seconds([&] { return read->UpdateItems(order.session, order.poId); }, *read, "UpdateItems");
    times.remove =
        seconds([&] { return read->DeleteItems(order.session, read->Items(), order.poId); }, *read, "DeleteItems");
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const LineRuns args = lineRuns(argc, argv);
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::printf("%-10s %4s %6s %10s %8s %10s %8s %10s %8s\n", "engine", "run", "lines", "add s", "us/line", "update s",
                "us/line", "delete s", "us/line");
    eachEngineRunAndSize(args, product, [](const char* name, int run, const TestDatabase& db, int lines) {
        const Times t = writeLines(db, lines);
        const auto perLine = [&](double s) { return s * 1e6 / lines; };
        std::printf("%-10s %4d %6d %10.2f %8.0f %10.2f %8.0f %10.2f %8.0f\n", name, run, lines, t.add, perLine(t.add),
                    t.update, perLine(t.update), t.remove, perLine(t.remove));
        std::fflush(stdout);
    });
    return 0;
}
