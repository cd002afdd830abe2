// The two paged order lists of the order pages beside what they cannot do without, for a user who sees
// 1,000, 10,000 or 100,000 sent orders (one size a run, the first argument), on both engines in one run:
// - UIPO.GetPOListPage and UIRcv.GetReceiveListPage called by name, the first page (0) and the last (-1);
// - the floor: the service's own list call for the same user ("KxPO03.PurchaseOrder".GetList,
//   "KxRcv03.POReceipt".GetDocHdrList), which asks the privilege and returns the whole list;
// - where the floor's time goes: the list's procedure ("POListView_Lst", "POListView_Lst_Rcv") with the
//   privilege's values, read into a client-side recordset on a connection held open.
// What a page costs beyond its floor is the page itself: the configuration reads and the page's copy.
//
//   build-release/bin/kxui_order_bench 10000                          SQLite
//   scripts/with-postgres build-release/bin/kxui_order_bench 10000    SQLite and PostgreSQL
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/com/SafeArray.h"
#include "Server/KxUI/bench/BenchmarkSupport.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxRcv03.h"

namespace {

using namespace kx;
using namespace kx::bench;

// Grows the demonstration organization's sent orders of the demonstration user to `total`, a day apart,
// each with an amount due in dollars.
void growOrders(test::TestDatabase& db, long from, long total) {  // orders from+1 .. total
    auto connection = db.connect();
    auto& s = connection->session();
    s.begin(ado::adXactReadCommitted);
    s.execute(numbers(total - from) +
              "INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate, TotalAmtDue, "
              "CurrencyCode) SELECT u.HomeBorgID, 'L' || (n.i + " +
              std::to_string(from) +
              "), 2, u.SysUserID, s.SupplierID, CURRENT_TIMESTAMP, n.i % 1000 + 0.5, 'USD' FROM n, SysUser u, "
              "Supplier s WHERE u.LoginID = 'demo' AND s.Code = 'PAPER'");
    s.commit();
    s.execute("ANALYZE");
}

Variant parms(const VariantList& values) { return Variant(SafeArray::ofVariants(values)); }

// The rows the user sees, through the privilege's filter, as both procedures take it.
struct Filter {
    std::int32_t user = 0;
    std::string borgs;
};
Filter filterOf(const std::shared_ptr<IKxSession>& session, const char* privilege) {
    Filter f;
    if (!test::make<IUserPrivilege>("KxCom03.UserPrivilege")->ReadAccess(session, privilege, f.user, f.borgs))
        throw std::runtime_error(std::string("no ") + privilege);
    return f;
}

void registerSize(const EngineDatabase& e, long size) {
    const auto session = demoSession(*e.db);
    const std::string at = e.name + "/" + std::to_string(size) + "/";
    struct Page {
        const char* progId;
        const char* member;
    };
    for (const Page& p : {Page{"KxUI03.UIPO", "GetPOListPage"}, Page{"KxUI03.UIRcv", "GetReceiveListPage"}}) {
        const ObjectPtr ui = createObject(p.progId);
        for (const auto& [page, label] : {std::pair{0, "first"}, {-1, "last"}}) {
            benchmark::RegisterBenchmark((at + p.member + " " + label).c_str(), [ui, p, page, session,
                                                                                 size](benchmark::State& state) {
                for (auto _ : state) {
                    const auto rows =
                        objectAs<ado::Recordset>(callMember(ui, p.member,
                                                            {Variant(session), Variant(""), Variant(""), Variant(""),
                                                             Variant(""), Variant(""), Variant(page)}));
                    if (!rows || vb::CLng(rows->Collect(Variant("UIDisplay_TotalRecords"))) != size)
                        state.SkipWithError("not a page of the whole list");
                }
            })->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark((at + "PurchaseOrder.GetList").c_str(), [session, size](benchmark::State& state) {
        for (auto _ : state) {
            const auto order = test::make<IPurchaseOrder>("KxPO03.PurchaseOrder");
            const auto rows = order->GetList(session);
            if (!rows || rows->RecordCount() != size) state.SkipWithError("not the whole list");
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((at + "POReceipt.GetDocHdrList").c_str(), [session, size](benchmark::State& state) {
        for (auto _ : state) {
            const auto receiving = test::make<IReceipt>("KxRcv03.POReceipt");
            const auto rows = receiving->GetDocHdrList(
                session, parms({Variant(""), Variant(""), Variant(""), Variant(""), Variant("")}));
            if (!rows || rows->RecordCount() != size) state.SkipWithError("not the whole list");
        }
    })->Unit(benchmark::kMillisecond);
    const auto db = e.db.get();
    const Filter orders = filterOf(session, "pop"), receivable = filterOf(session, "pov");
    benchmark::RegisterBenchmark((at + "POListView_Lst").c_str(), [db, orders, size](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            const auto rows = clientRows(connection, "POListView_Lst", ado::adCmdStoredProc,
                                         {Variant(orders.user), Variant(""), Variant(""), Variant(""), Variant(""),
                                          Variant(""), Variant(orders.borgs)});
            if (rows->RecordCount() != size) state.SkipWithError("not the whole list");
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((at + "POListView_Lst_Rcv").c_str(), [db, receivable, size](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            const auto rows = clientRows(connection, "POListView_Lst_Rcv", ado::adCmdStoredProc,
                                         {Variant(receivable.user), Variant(receivable.borgs), Variant(""), Variant(""),
                                          Variant(""), Variant(""), Variant("")});
            if (rows->RecordCount() != size) state.SkipWithError("not the whole list");
        }
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

// One size a run (the first argument after the benchmark's own flags; 10,000 without one): a second
// run of the registered benchmarks in one process is not something the benchmark library holds up to.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const long size = argc > 1 ? std::stol(argv[1]) : 10000;
    test::ScopedHome home;
    std::vector<EngineDatabase> engines = productDatabases();
    for (auto& e : engines) {
        growOrders(*e.db, 0, size);
        registerSize(e, size);
    }
    std::fprintf(stderr, "== %ld orders\n", size);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
