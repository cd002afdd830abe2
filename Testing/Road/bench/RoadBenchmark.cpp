// The road a requisition takes through the system (Testing/Road/Road.h), timed step by step as its users
// walk it and as the road test takes it: five users sign in, the catalogue is searched, a catalogue line,
// a favourite and a special line make the requisition, with a cost split, an attachment and form values;
// it is submitted, an ad hoc approver and a reviewer join the chain, the approvals make the orders of two
// suppliers, one mailed (to an SMTP test server) and one printed; the supplier answers with new prices,
// the desk order is received in two deliveries and the other's reconciliation accepted; the requisition,
// order and receipts reports are written as PDF and the ERP gateway reads the orders. The summary of the
// orders by organization reads every order of the history, so it is timed once for each tenant, apart
// from the roads. The tenant already holds a history of ordered requisitions
// (Testing/RequisitionHistory.h), so that a step whose cost grows with history shows as a ratio between
// sizes. Commits are durable: SQLite syncs its log at every commit (synchronous FULL, the connection's
// setting), and the throw-away PostgreSQL cluster, which scripts/with-postgres starts with fsync off, is
// switched to fsync on here.
//
//   build-release/bin/road_bench [--history=10000,100000]                      SQLite
//   scripts/with-postgres build-release/bin/road_bench --history=10000,100000  SQLite and PostgreSQL
//
// Three repetitions of each tenant's road, reported as their aggregates (--benchmark_repetitions and
// --benchmark_report_aggregates_only change them).
//
// google benchmark times whole roads; after it, each engine's table gives every step's median time,
// its share of the whole road and the ratio of the largest history to the smallest, and the road without
// the print renderer (WeasyPrint, a program outside the system), whose start-up outweighs the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ado/Connection.h"
#include "Platform/com/Vb.h"
#include "Testing/BenchmarkDefaults.h"
#include "Testing/ProductTesting.h"
#include "Testing/RequisitionHistory.h"
#include "Testing/Road/Road.h"
#include "Testing/SmtpTestServer.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    long history = 0;
    std::int32_t root = 0;
    road::Users users;
    std::int32_t deskSupplier = 0, notebook = 0, otherSupplier = 0;  // as the catalogue searches find them
    std::vector<std::vector<double>> ms;                             // each step's times, in milliseconds
    double summaryMs = 0;                                            // the orders by organization, once
};

// One walk along the road: the road object and the orders its last approval made.
struct Walk {
    const Tenant& tenant;
    std::optional<road::Road> road;
    std::int32_t deskOrder = 0, otherOrder = 0;
};

struct Step {
    const char* name;
    std::function<bool(Walk&)> act;
    bool renderer = false;  // waits on the print renderer, a program outside the system
};

// The road as the road test walks it, step by step.
const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {"sign-in of five users",
         [](Walk& w) {
             w.road.emplace(w.tenant.db->connectionString(), w.tenant.root, w.tenant.users);
             return true;
         }},
        {"keyword search", [](Walk& w) { return w.road->searchKeyword("desk").ok; }},
        {"commodity search",
         [](Walk& w) {
             return w.road->searchCommodity({"All commodities", "Office", "Paper"}).ok;
         }},
        {"a catalogue line (makes the requisition)",
         [](Walk& w) { return w.road->addCatalogueLine("DESK-160", "OAK", "450", "EA"); }},
        {"a line from the favourites", [](Walk& w) { return w.road->addFavouriteLine(w.tenant.notebook, "10"); }},
        {"a special line",
         [](Walk& w) {
             return w.road->addSpecialLine(w.tenant.otherSupplier, "Ergonomic footrest, made to order", 395000, 4);
         }},
        {"a cost split",
         [](Walk& w) {
             return w.road->splitCost(1, {{"Administration", "60"}, {"Engineering", "40"}});
         }},
        {"an attachment on a line",
         [](Walk& w) { return w.road->attach(1, "floor-plan.txt", "Desks along the windows", "Floor plan"); }},
        {"form values on a line",
         [](Walk& w) {
             return w.road->saveFormValues(1, {"Finish", "Assembly"}, {"Oiled", "On site"});
         }},
        {"submission", [](Walk& w) { return w.road->submit(); }},
        {"an ad hoc approver found and added",
         [](Walk& w) { return w.road->addApproverAfter(1, w.road->findApprover("controller")); }},
        {"a reviewer added", [](Walk& w) { return w.road->addReviewer(w.tenant.users.auditor); }},
        {"the manager's approval", [](Walk& w) { return w.road->approve(w.road->manager(), 1, "For the new floor"); }},
        {"the reviewer's comments", [](Walk& w) { return w.road->comment(w.road->auditor(), "Within the budget"); }},
        {"the ad hoc approver's approval", [](Walk& w) { return w.road->approve(w.road->controller(), 3, ""); }},
        {"the director's approval (makes the orders)",
         [](Walk& w) { return w.road->approve(w.road->director(), 2, ""); }},
        {"the workflow mails read", [](Walk& w) { return !w.road->mails().empty(); }},
        {"the approval map", [](Walk& w) { return !w.road->map().empty(); }},
        {"the requisition's state", [](Walk& w) { return w.road->reqState().status == 6; }},
        {"the orders listed",
         [](Walk& w) {
             for (const road::Order& o : w.road->orders())
                 (o.supplier == w.tenant.deskSupplier ? w.deskOrder : w.otherOrder) = o.id;
             return w.deskOrder && w.otherOrder;
         }},
        {"the desk order mailed and sent",
         [](Walk& w) {
             return w.road->mailOrder(w.deskOrder, "orders@desks.example") && w.road->sendOrder(w.deskOrder);
         }},
        {"the other order printed and sent",
         [](Walk& w) { return !w.road->printOrder(w.otherOrder).empty() && w.road->sendOrder(w.otherOrder); }, true},
        {"a response within the tolerance",
         [](Walk& w) {
             return w.road->respond(w.otherOrder, {{1, 2}});
         }},
        {"a response beyond it",
         [](Walk& w) {
             return w.road->respond(w.otherOrder, {{1, 2}, {2, 20}});
         }},
        {"one desk received", [](Walk& w) { return w.road->receive(w.deskOrder, false); }},
        {"the rest received", [](Walk& w) { return w.road->receive(w.deskOrder, true); }},
        {"the reconciliation accepted", [](Walk& w) { return w.road->acceptReconciliation(w.otherOrder); }},
        {"the requisition report (PDF)",
         [](Walk& w) { return !w.road->report(road::Road::Report::Requisition, 0, false).empty(); }},
        {"the order report (PDF)",
         [](Walk& w) { return !w.road->report(road::Road::Report::Order, w.deskOrder, false).empty(); }},
        {"the receipts report (PDF)",
         [](Walk& w) { return !w.road->report(road::Road::Report::Receipts, w.deskOrder, false).empty(); }},
        {"the ERP gateway reads both orders",
         [](Walk& w) {
             return w.road->erpOrder(w.deskOrder).size() >= 2 && w.road->erpOrder(w.otherOrder).size() >= 2;
         }},
        {"the orders' states",
         [](Walk& w) {
             return w.road->orderState(w.deskOrder).receiveStatus == 3 && w.road->orderState(w.otherOrder).status == 67;
         }},
    };
    return list;
}

// One road; each step's time is added to t.ms when timed.
void walk(Tenant& t, bool timed) {
    Walk w{t, std::nullopt, 0, 0};
    for (std::size_t i = 0; i < steps().size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!steps()[i].act(w))
            throw std::runtime_error(std::string(steps()[i].name) + ": " + (w.road ? w.road->failures() : ""));
        if (timed)
            t.ms[i].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The engine's commit settings as it answers them: SQLite syncs its log at each commit with synchronous
// FULL (2); the throw-away PostgreSQL cluster's fsync, off as scripts/with-postgres starts it, is switched
// on (a superuser's setting, which the server's sessions read before their next statement).
std::string durableCommits(ado::SqlSession& s) {
    if (s.engine() == "SQLite") return "synchronous " + vb::CStr(s.scalar("PRAGMA synchronous")) + " (2: FULL)";
    s.execute("ALTER SYSTEM SET fsync = on");
    s.execute("SELECT pg_reload_conf()");
    const auto setting = [&](const char* name) {
        return vb::CStr(s.scalar("SELECT current_setting(?)", {Variant(std::string(name))}));
    };
    for (int i = 0; i < 50 && setting("fsync") != "on"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return "fsync " + setting("fsync") + ", synchronous_commit " + setting("synchronous_commit");
}

void prepare(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    const auto id = [&](const std::string& q) { return vb::CLng(s.scalar(q)); };
    t.root = id("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    t.users = road::withColleagues(t.db->connectionString(), t.root,
                                   {id("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"),
                                    id("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'"),
                                    id("SELECT SysUserID FROM SysUser WHERE LoginID = 'director'")});
    generate(s, {t.history, t.root, t.users.demo, t.users.manager, t.users.director});
    std::fprintf(stderr, "%s/%ld: %s; load %s\n", t.engine.c_str(), t.history, durableCommits(s).c_str(),
                 loadAverage().c_str());
    // The parts as the catalogue searches find them, the notebook among the favourites, and a first road,
    // untimed, that warms the caches.
    road::Road first(t.db->connectionString(), t.root, t.users);
    for (const road::Found& f : first.searchKeyword("desk").parts)
        if (f.partNum == "DESK-160") t.deskSupplier = f.supplier;
    for (const road::Found& f : first.searchCommodity({"All commodities", "Office", "Paper"}).parts)
        if (f.partNum == "NOTE_A5") t.notebook = f.partBase, t.otherSupplier = f.supplier;
    if (!t.deskSupplier || !t.notebook || !first.addFavourite(t.notebook))
        throw std::runtime_error("the catalogue searches find no desk or notebook: " + first.failures());
    t.ms.assign(steps().size(), {});
    walk(t, false);
    const auto start = std::chrono::steady_clock::now();
    if (first.report(road::Road::Report::Summary, 0, false).empty())
        throw std::runtime_error("the orders by organization: " + first.failures());
    t.summaryMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void registerTenant(Tenant& t) {
    prepare(t);
    Tenant* tenant = &t;
    const auto run = [tenant](benchmark::State& state) {
        try {
            for (auto _ : state) walk(*tenant, true);
            state.SetItemsProcessed(state.iterations());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    };
    const std::string name = t.engine + "/" + std::to_string(t.history) + "/road";
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();  // a road waits mostly on the engine and the renderer, not on this process
}

// Each engine's steps: the median time and share at each history size, and the ratio of the largest
// size to the smallest; then the whole road (the sum of the medians), with and without the renderer.
void printShares(const std::vector<std::unique_ptr<Tenant>>& tenants) {
    std::map<std::string, std::vector<const Tenant*>> byEngine;
    for (const auto& t : tenants) byEngine[t->engine].push_back(t.get());
    const std::size_t n = steps().size();
    // Rows 0..n-1 the steps, n the whole road, n+1 the road without the renderer's steps.
    const auto row = [n](const Tenant& t, std::size_t r) {
        if (r < n) return median(t.ms[r]);
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (r == n || !steps()[i].renderer) sum += median(t.ms[i]);
        return sum;
    };
    for (const auto& [engine, sizes] : byEngine) {
        std::printf("\n%s: median ms per step (share of the road)", engine.c_str());
        for (const Tenant* t : sizes)
            std::printf(" | %ld earlier requisitions (%zu roads)", t->history, t->ms[0].size());
        std::printf(" | ratio %ld/%ld\n", sizes.back()->history, sizes.front()->history);
        for (std::size_t r = 0; r < n + 2; ++r) {
            std::printf("  %-44s", r < n    ? steps()[r].name
                                   : r == n ? "the whole road"
                                            : "the road without the renderer");
            for (const Tenant* t : sizes) std::printf(" %9.2f ms (%5.1f%%)", row(*t, r), 100 * row(*t, r) / row(*t, n));
            const double first = row(*sizes.front(), r);
            std::printf("   %5.2fx\n", first > 0 ? row(*sizes.back(), r) / first : 0);
        }
        std::printf("  %-44s", "the orders by organization (PDF), once");
        for (const Tenant* t : sizes) std::printf(" %9.2f ms          ", t->summaryMs);
        std::printf("   %5.2fx\n",
                    sizes.front()->summaryMs > 0 ? sizes.back()->summaryMs / sizes.front()->summaryMs : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = historySizes(argc, argv);
    initializeBenchmarks(argc, argv, {"--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"});
    ScopedHome home;
    // The dispatcher's SMTP profile names the suppliers' mail server, a test server here.
    const SmtpTestServer suppliers;
    road::writeMailProfile(home.path(), suppliers.port());
    auto tenants = historyTenants<Tenant>(sizes);
    for (auto& t : tenants) registerTenant(*t);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printShares(tenants);
    return 0;
}
