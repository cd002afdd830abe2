// The road a requisition takes through the system (Testing/Road/Road.h), timed step by step as its users
// walk it: three users sign in, the catalogue is searched, a catalogue line and a special line make the
// requisition, it is submitted, the manager and the director approve it (the last approval makes the
// orders of two suppliers), the desk order is sent and received in two deliveries. The tenant already
// holds a history of ordered requisitions (Testing/RequisitionHistory.h), so that a step whose cost grows
// with history shows as a ratio between sizes. Commits are durable: SQLite syncs its log at every commit
// (synchronous FULL, the connection's setting), and the throw-away PostgreSQL cluster, which
// scripts/with-postgres starts with fsync off, is switched to fsync on here.
//
//   build-release/bin/road_bench [--history=10000,100000]                      SQLite
//   scripts/with-postgres build-release/bin/road_bench --history=10000,100000  SQLite and PostgreSQL
//
// google benchmark times whole roads; after it, each engine's table gives every step's median time,
// its share of the whole road and the ratio of the largest history to the smallest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "Testing/ProductTesting.h"
#include "Testing/RequisitionHistory.h"
#include "Testing/Road/Road.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    long history = 0;
    std::int32_t root = 0;
    road::Users users;
    std::int32_t deskSupplier = 0, otherSupplier = 0;  // as the catalogue search finds them
    std::vector<std::vector<double>> ms;               // each step's times, in milliseconds
};

// One walk along the road: the road object and what its steps found.
struct Walk {
    const Tenant& tenant;
    std::optional<road::Road> road;
    std::int32_t deskOrder = 0;
};

struct Step {
    const char* name;
    std::function<bool(Walk&)> act;
};

const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {"sign-in of three users",
         [](Walk& w) {
             w.road.emplace(w.tenant.db->connectionString(), w.tenant.root, w.tenant.users);
             return true;
         }},
        {"keyword search", [](Walk& w) { return w.road->searchKeyword("desk").ok; }},
        {"a catalogue line (makes the requisition)",
         [](Walk& w) { return w.road->addCatalogueLine("DESK-160", "OAK", "450", "EA"); }},
        {"a special line",
         [](Walk& w) {
             return w.road->addSpecialLine(w.tenant.otherSupplier, "Ergonomic footrest, made to order", 395000, 4);
         }},
        {"submission", [](Walk& w) { return w.road->submit(); }},
        {"the manager's approval", [](Walk& w) { return w.road->approve(w.road->manager(), 1, "For the new floor"); }},
        {"the director's approval (makes the orders)",
         [](Walk& w) { return w.road->approve(w.road->director(), 2, ""); }},
        {"the requisition's state", [](Walk& w) { return w.road->reqState().status == 6; }},
        {"the orders listed",
         [](Walk& w) {
             for (const road::Order& o : w.road->orders())
                 if (o.supplier == w.tenant.deskSupplier) w.deskOrder = o.id;
             return w.deskOrder != 0;
         }},
        {"the desk order sent", [](Walk& w) { return w.road->sendOrder(w.deskOrder); }},
        {"one desk received", [](Walk& w) { return w.road->receive(w.deskOrder, false); }},
        {"the rest received", [](Walk& w) { return w.road->receive(w.deskOrder, true); }},
        {"the order's state", [](Walk& w) { return w.road->orderState(w.deskOrder).receiveStatus == 3; }},
    };
    return list;
}

// One road; each step's time is added to t.ms when timed.
void walk(Tenant& t, bool timed) {
    Walk w{t, std::nullopt, 0};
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
    t.users = {id("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"),
               id("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'"),
               id("SELECT SysUserID FROM SysUser WHERE LoginID = 'director'")};
    generate(s, {t.history, t.root, t.users.demo, t.users.manager, t.users.director});
    std::fprintf(stderr, "%s/%ld: %s; load %s\n", t.engine.c_str(), t.history, durableCommits(s).c_str(),
                 loadAverage().c_str());
    // The suppliers as the catalogue search finds them, and a first road, untimed, that warms the caches.
    road::Road first(t.db->connectionString(), t.root, t.users);
    for (const road::Found& f : first.searchKeyword("desk").parts)
        if (f.partNum == "DESK-160") t.deskSupplier = f.supplier;
    const road::Search papers = first.searchKeyword("paper");
    if (!t.deskSupplier || papers.parts.empty()) throw std::runtime_error("the catalogue search finds no desk or paper");
    t.otherSupplier = papers.parts.front().supplier;
    t.ms.assign(steps().size(), {});
    walk(t, false);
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
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// Each engine's steps: the median time and share at each history size, and the ratio of the largest
// size to the smallest.
void printShares(const std::vector<std::unique_ptr<Tenant>>& tenants) {
    std::map<std::string, std::vector<const Tenant*>> byEngine;
    for (const auto& t : tenants) byEngine[t->engine].push_back(t.get());
    for (const auto& [engine, sizes] : byEngine) {
        std::printf("\n%s: median ms per step (share of the road)", engine.c_str());
        for (const Tenant* t : sizes) std::printf(" | %ld earlier requisitions (%zu roads)", t->history, t->ms[0].size());
        std::printf(" | ratio %ld/%ld\n", sizes.back()->history, sizes.front()->history);
        const auto whole = [](const Tenant& t) {
            double sum = 0;
            for (const auto& times : t.ms) sum += median(times);
            return sum;
        };
        for (std::size_t i = 0; i <= steps().size(); ++i) {
            const bool total = i == steps().size();
            std::printf("  %-44s", total ? "the whole road (sum of the medians)" : steps()[i].name);
            for (const Tenant* t : sizes) {
                const double ms = total ? whole(*t) : median(t->ms[i]);
                std::printf(" %9.2f ms (%5.1f%%)", ms, 100 * ms / whole(*t));
            }
            const double first = total ? whole(*sizes.front()) : median(sizes.front()->ms[i]);
            const double last = total ? whole(*sizes.back()) : median(sizes.back()->ms[i]);
            std::printf("   %5.2fx\n", first > 0 ? last / first : 0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = historySizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    ScopedHome home;
    auto tenants = historyTenants<Tenant>(sizes);
    for (auto& t : tenants) registerTenant(*t);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printShares(tenants);
    return 0;
}
