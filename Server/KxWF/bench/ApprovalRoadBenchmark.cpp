// The whole road of one requisition, as its users take it: ten lines added from the catalogue by
// the demonstration user (the first makes the requisition), submission with the approval engine
// (which builds the two-step spending-limit chain: the manager, then the director), the manager's
// and the director's approvals, and the orders the last approval makes. The tenant already holds a
// history of ordered requisitions (Testing/RequisitionHistory.h), each with three lines, two approved
// steps, two log entries and an order of three lines, so that a step whose cost grows with history
// shows as a ratio between sizes.
//
//   build/bin/kxwf_bench [--history=10000,100000] [--roads=N]                      SQLite
//   scripts/with-postgres build/bin/kxwf_bench --history=10000,100000 [--roads=N]  SQLite and PostgreSQL
//
// --roads=N: every measure before the timing takes N roads (by default 15 for the step medians, 11 for the
// reviewer and the floors, 12 a session at once); --roads=1 only shows that the program runs to its end.
//
// Before timing, each tenant prints the median time of each step, the time of adding a reviewer to a
// submitted requisition, the road against its floor (below), and on PostgreSQL how many roads a second
// eight sessions at once make, each on requisitions of its own.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxReq03.h"
#include "Server/References/KxWF03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RequisitionHistory.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;

constexpr int kLines = 10;

int roadsAsked = 0;  // --roads, 0 when not given

// The roads a measure takes: its own count unless the command line names one for all.
int roads(int usual) { return roadsAsked > 0 ? roadsAsked : usual; }

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    long history = 0;
    std::int32_t root = 0, demo = 0, manager = 0, director = 0;
    std::int32_t east = 0, buyer = 0;  // a reviewer outside the chain: the buyer holds "bac" over the east
};

struct Sessions {
    std::shared_ptr<IKxSession> demo, manager, director;
};

std::shared_ptr<IKxSession> signIn(const Tenant& t, std::int32_t user) {
    return signedInSession(t.db->connectionString(), user, t.root);
}

Sessions signIn(const Tenant& t) { return {signIn(t, t.demo), signIn(t, t.manager), signIn(t, t.director)}; }

struct Part {
    const char* number;
    const char* extension;
    int quantity;
};
// Three lines of desks take the requisition above the demonstration user's spending limit and the
// manager's approval limit, so the chain has two steps.
constexpr Part kParts[] = {{"DESK-160", "OAK", 200}, {"CHAIR-10", "", 10}, {"A4-500", "", 20}, {"NOTE_A5", "", 30}};

[[noreturn]] void fail(const char* step, const IKxFrame& object) {
    throw std::runtime_error(std::string(step) + ": " + object.Error()->Description());
}

// The time each step of a road took: the ten lines, the submission, the two approvals.
struct StepTimes {
    std::vector<double> ms[4];
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    void lap(int step) {
        const auto now = std::chrono::steady_clock::now();
        ms[step].push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
};

// The road's first half: ten lines added and submitted, the chain waiting for the manager; the
// requisition's id. `lap` is told when the lines are in (0) and when the submission is done (1).
template <class Lap>
std::int32_t submitted(const Sessions& s, Lap lap) {
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto item = req->Item();
    std::int32_t reqId = 0;
    for (int line = 0; line < kLines; ++line) {
        const Part& part = kParts[line % 4];
        item->LetProperty("ReqID", Variant(reqId));
        item->LetProperty("SupplierID", Variant(0));  // the part number alone names the part
        item->LetProperty("SupplierName", Variant(std::string()));
        item->LetProperty("SupplierPartNum", Variant(std::string(part.number)));
        item->LetProperty("SupplierPartNumExt", Variant(std::string(part.extension)));
        item->LetProperty("OrderQty", Variant(part.quantity));
        item->LetProperty("CurrencyCode", Variant(std::string("USD")));
        if (!req->AddItemFastAdd(s.demo, reqId == 0 ? "Road" : "")) fail(part.number, *req);
        reqId = vb::CLng(item->Property("ReqID"));
    }
    lap(0);
    std::int32_t orders = 0;
    if (!req->SubmitReq(s.demo, reqId, true, orders)) fail("SubmitReq", *req);
    lap(1);
    return reqId;
}

// One road; the requisition's id. times, when given, gets each step's time.
std::int32_t road(const Sessions& s, StepTimes* times = nullptr) {
    const auto lap = [&](int step) {
        if (times) times->lap(step);
    };
    if (times) times->last = std::chrono::steady_clock::now();
    const std::int32_t reqId = submitted(s, lap);
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    if (!wf->Approve(s.manager, reqId, 1, "")) fail("Approve 1", *wf);
    lap(2);
    if (!wf->Approve(s.director, reqId, 2, "")) fail("Approve 2", *wf);
    lap(3);
    return reqId;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Roads before timing: the first checked (ten lines, two steps, ordered, two orders), and the median
// time of each step over a few more.
void check(Tenant& t) {
    const Sessions sessions = signIn(t);
    const std::int32_t reqId = road(sessions);
    StepTimes times;
    for (int i = 0; i < roads(15); ++i) road(sessions, &times);
    std::fprintf(stderr,
                 "%s/%ld: step medians: ten lines %.1f ms, submission and chain %.1f ms, approvals %.1f ms and %.1f ms "
                 "(the last makes the orders)\n",
                 t.engine.c_str(), t.history, median(times.ms[0]), median(times.ms[1]), median(times.ms[2]),
                 median(times.ms[3]));
    auto connection = t.db->connect();
    auto& s = connection->session();
    const auto count = [&](const char* query) { return vb::CLng(s.scalar(query, {Variant(reqId)})); };
    std::fprintf(
        stderr, "%s/%ld: a road made %d lines, %d steps, status %d, %d orders\n", t.engine.c_str(), t.history,
        count("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?"), count("SELECT COUNT(*) FROM Approval WHERE ReqID = ?"),
        count("SELECT ReqStatusID FROM Req WHERE ReqID = ?"), count("SELECT COUNT(*) FROM PO WHERE ReqID = ?"));
}

// The floor a road cannot go below, measured on the same run.
//
// SQLite: every commit waits for one sync of the log, so the floor is the road's commits times the
// measured sync of this disk, plus its work (the process's CPU time, the engine's included). Commits
// are counted as the log's commit frames, the log emptied before each road.
//
// PostgreSQL: every round trip waits for the server, so the floor is the road's round trips times the
// measured round trip of "SELECT 1", plus the server's time. The round trips are counted by the data
// layer (a pipeline of several statements is one); the statements and the server's time are read from
// the server's log of statements and their durations, switched on for the measured roads only (a
// superuser's settings on the throw-away cluster, whose log scripts/with-postgres keeps beside the data
// folder).

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The commit frames of the current log (frames of an earlier pass carry other salts).
int logCommits(const std::string& log) {
    std::ifstream in(log, std::ios::binary);
    unsigned char header[32];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    const std::uint32_t pageSize = bigEndian(header + 8), salt1 = bigEndian(header + 16),
                        salt2 = bigEndian(header + 20);
    std::vector<char> page(pageSize);
    int commits = 0;
    for (unsigned char frame[24]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) {
        if (bigEndian(frame + 8) != salt1 || bigEndian(frame + 12) != salt2) break;
        if (bigEndian(frame + 4) != 0) ++commits;
        if (!in.read(page.data(), pageSize)) break;
    }
    return commits;
}

// One page appended and synced, as a commit syncs the log: the median of 50.
double syncMs(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "sync-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return 0;
    std::vector<char> page(4096, 'x');
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) || ::fdatasync(fd) != 0) break;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ::close(fd);
    std::filesystem::remove(probe);
    return median(times);
}

// Every sync the process makes (the log's at each commit, each mail file's) passes through here, so
// that a road's syncs are counted and the CPU time spent inside them is told apart from its work: the
// floor counts a sync once, at the measured sync of this disk, and its work is the CPU time outside
// the syncs. The executable exports both names (CMakeLists.txt), so the libraries' calls come here.
struct Syncs {
    double count = 0, cpuMs = 0, wallMs = 0;
    Syncs operator-(const Syncs& o) const { return {count - o.count, cpuMs - o.cpuMs, wallMs - o.wallMs}; }
};
std::atomic<long> syncCount{0};
std::atomic<std::int64_t> syncCpuNs{0}, syncWallNs{0};

Syncs syncsSoFar() { return {double(syncCount.load()), syncCpuNs.load() / 1e6, syncWallNs.load() / 1e6}; }

std::int64_t nanoseconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

using Sync = int (*)(int);

Sync libraryCall(const char* name) { return reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name)); }

int timedSync(Sync real, int fd) {
    const std::int64_t cpu = nanoseconds(CLOCK_THREAD_CPUTIME_ID), wall = nanoseconds(CLOCK_MONOTONIC);
    const int result = real(fd);
    syncCpuNs += nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    syncWallNs += nanoseconds(CLOCK_MONOTONIC) - wall;
    ++syncCount;
    return result;
}

double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kFloorRoads = 11;

// The call that adds a reviewer, a function of its own so that callgrind can count it alone:
// --collect-atstart=no --toggle-collect='*reviewerAdded*'.
[[gnu::noinline]] void reviewerAdded(IWorkflow& wf, const Sessions& s, std::int32_t reqId, const Tenant& t) {
    if (!wf.AddReviewer(s.demo, reqId, t.buyer, t.east)) fail("AddReviewer", wf);
}

// The requisitioner adds a reviewer to a requisition waiting for approval, and the reviewer is mailed:
// the median time and CPU time of the call over 11 requisitions.
void reviewer(const Tenant& t) {
    const Sessions sessions = signIn(t);
    std::vector<double> wall, cpu;
    for (int i = 0; i < roads(kFloorRoads); ++i) {
        const std::int32_t reqId = submitted(sessions, [](int) {});
        const auto wf = make<IWorkflow>("KxWF03.Workflow");
        const double cpuBefore = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        reviewerAdded(*wf, sessions, reqId, t);
        wall.push_back(msSince(start));
        cpu.push_back(cpuMs() - cpuBefore);
    }
    std::fprintf(stderr, "%s/%ld: adding a reviewer (mailed) %.2f ms, CPU %.2f ms\n", t.engine.c_str(), t.history,
                 median(wall), median(cpu));
}

void sqliteFloor(const Tenant& t) {
    const Sessions sessions = signIn(t);
    auto connection = t.db->connect();
    auto& s = connection->session();
    const std::string file = vb::CStr(s.scalar("SELECT file FROM pragma_database_list WHERE name = 'main'"));
    const double sync = syncMs(std::filesystem::path(file).parent_path());
    std::vector<double> wall, cpu, work, commits, syncs, syncWall;
    for (int i = 0; i < roads(kFloorRoads); ++i) {
        s.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        const double cpuBefore = cpuMs();
        const Syncs before = syncsSoFar();
        const auto start = std::chrono::steady_clock::now();
        road(sessions);
        wall.push_back(msSince(start));
        const Syncs made = syncsSoFar() - before;
        cpu.push_back(cpuMs() - cpuBefore);
        work.push_back(cpu.back() - made.cpuMs);
        syncs.push_back(made.count);
        syncWall.push_back(made.wallMs);
        commits.push_back(logCommits(file + "-wal"));
    }
    const double floor = median(syncs) * sync + median(work);
    // Beside it, the floor with the time the road's own syncs took: a commit writes several pages and
    // a mail file is new, so they can take longer than the probe's one page.
    const double ownFloor = median(syncWall) + median(work);
    std::printf(
        "%s/%ld: road %.1f ms; work (CPU outside syncs) %.1f ms (CPU %.1f ms); %.0f syncs (%.0f commits, the rest "
        "mail files) x sync %.2f ms: floor %.1f ms; ratio %.2fx; the road's own syncs took %.1f ms: %.2fx\n",
        t.engine.c_str(), t.history, median(wall), median(work), median(cpu), median(syncs), median(commits), sync,
        floor, median(wall) / floor, median(syncWall), median(wall) / ownFloor);
}

struct ServerLog {
    int statements = 0;
    double serverMs = 0;
};

// The statements the server logged after `from` (a byte offset), and the sum of their durations.
ServerLog serverLogSince(const std::string& log, std::streamoff from) {
    std::ifstream in(log);
    in.seekg(from);
    ServerLog read;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("duration: ");
        if (at == std::string::npos) continue;
        read.serverMs += std::atof(line.c_str() + at + 10);
        if (line.find(" execute ") != std::string::npos || line.find(" statement: ") != std::string::npos)
            ++read.statements;
    }
    return read;
}

std::streamoff sizeOf(const std::string& file) {
    std::error_code e;
    const auto size = std::filesystem::file_size(file, e);
    return e ? 0 : static_cast<std::streamoff>(size);
}

void postgresFloor(const Tenant& t) {
    const Sessions sessions = signIn(t);
    auto connection = t.db->connect();
    auto& s = connection->session();
    const std::string log =
        (std::filesystem::path(vb::CStr(s.scalar("SELECT current_setting('data_directory')"))).parent_path() /
         "server.log")
            .string();
    std::vector<double> trip;
    for (int i = 0; i < 1000; ++i) {
        const auto start = std::chrono::steady_clock::now();
        s.scalar("SELECT 1");
        trip.push_back(msSince(start) * 1000);
    }
    const double rtt = median(trip);
    const auto setting = [&](const std::string& change) {
        s.execute("ALTER SYSTEM " + change);
        s.execute("SELECT pg_reload_conf()");
        // The server signals its sessions, which read the new setting before their next statement.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    // The client's CPU time, its waits on the server (how many, how long) and its own syncs (the mail
    // files'), fsync off: with them the road's time is told apart.
    std::vector<double> work, waits, waited, synced;
    const auto timed = [&](const char* fsync) {
        setting(std::string("SET fsync = ") + fsync);
        std::vector<double> wall;
        work.clear();
        waits.clear();
        waited.clear();
        synced.clear();
        for (int i = 0; i < roads(kFloorRoads); ++i) {
            const double cpu = cpuMs();
            const ado::PgSession::Waits before = ado::PgSession::waits();
            const Syncs syncsBefore = syncsSoFar();
            const auto start = std::chrono::steady_clock::now();
            road(sessions);
            wall.push_back(msSince(start));
            work.push_back(cpuMs() - cpu);
            const ado::PgSession::Waits after = ado::PgSession::waits();
            waits.push_back(static_cast<double>(after.count - before.count));
            waited.push_back(after.ms - before.ms);
            synced.push_back((syncsSoFar() - syncsBefore).wallMs);
        }
        return median(wall);
    };
    // A session plans a prepared statement afresh at each of its first five executions before the server
    // weighs keeping one plan for it, so a new pool's first roads pay that planning (on this road some
    // 30 ms a road for its first seven or so). The floor is the settled road; the first roads are shown
    // beside it.
    const double first = timed("off");
    const double off = timed("off");
    const double clientWork = median(work), clientWaits = median(waits), clientWaited = median(waited),
                 clientSynced = median(synced);
    const double on = timed("on");
    setting("SET fsync = off");
    setting("SET log_min_duration_statement = 0");
    std::vector<double> trips, statements, server;
    for (int i = 0; i < roads(kFloorRoads); ++i) {
        const std::streamoff from = sizeOf(log);
        const std::uint64_t before = ado::PgSession::roundTrips();
        road(sessions);
        trips.push_back(static_cast<double>(ado::PgSession::roundTrips() - before));
        const ServerLog read = serverLogSince(log, from);
        statements.push_back(read.statements);
        server.push_back(read.serverMs);
    }
    setting("RESET log_min_duration_statement");
    const double floor = median(trips) * rtt / 1000 + median(server);
    std::printf(
        "%s/%ld: road %.1f ms with fsync off (a new pool's first roads %.1f ms), %.1f ms with fsync on; %.0f round "
        "trips (%.0f statements) x SELECT 1 "
        "%.0f us + server %.1f ms: floor %.1f ms; ratio %.2fx (fsync off); the client's work (CPU) %.1f ms; it waited "
        "%.0f times, %.1f ms, and synced its files for %.1f ms\n",
        t.engine.c_str(), t.history, off, first, on, median(trips), median(statements), rtt, median(server), floor,
        off / floor, clientWork, clientWaits, clientWaited, clientSynced);
}

// Roads per second from eight sessions at once, each taking its own requisitions down the road.
void concurrently(const Tenant& t) {
    constexpr int kSessions = 8;
    const int roadsEach = roads(12);
    std::vector<Sessions> sessions;
    for (int i = 0; i < kSessions; ++i) sessions.push_back(signIn(t));
    std::atomic<int> failed{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (const Sessions& own : sessions) {
        threads.emplace_back([&own, &failed, roadsEach] {
            try {
                for (int i = 0; i < roadsEach; ++i) road(own);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "a concurrent road failed: %s\n", e.what());
                ++failed;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%s/%ld: %d sessions at once: %d roads in %.2f s, %.1f roads a second (%d failed)\n",
                 t.engine.c_str(), t.history, kSessions, kSessions * roadsEach, seconds,
                 kSessions * roadsEach / seconds, failed.load());
}

void registerTenant(Tenant& t) {
    {
        auto connection = t.db->connect();
        auto& s = connection->session();
        const auto id = [&](const std::string& q) { return vb::CLng(s.scalar(q)); };
        t.root = id("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        t.demo = id("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        t.manager = id("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'");
        t.director = id("SELECT SysUserID FROM SysUser WHERE LoginID = 'director'");
        t.east = id("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        t.buyer = id("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        generate(s, {t.history, t.root, t.demo, t.manager, t.director});
    }
    check(t);
    reviewer(t);
    if (t.engine == "SQLite") sqliteFloor(t);
    else postgresFloor(t);
    if (t.engine == "PostgreSQL") concurrently(t);
    const Tenant* tenant = &t;
    const auto run = [tenant](benchmark::State& state) {
        try {
            const Sessions sessions = signIn(*tenant);
            for (auto _ : state) benchmark::DoNotOptimize(road(sessions));
            state.SetItemsProcessed(state.iterations());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    };
    const std::string name = t.engine + "/" + std::to_string(t.history) + "/road";
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static const Sync real = libraryCall("fdatasync");
    return timedSync(real, fd);
}

extern "C" int fsync(int fd) {
    static const Sync real = libraryCall("fsync");
    return timedSync(real, fd);
}

int main(int argc, char** argv) {
    const std::vector<long> sizes = historySizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--roads=", 8) == 0) roadsAsked = std::atoi(argv[i] + 8);
    ScopedHome home;
    auto tenants = historyTenants<Tenant>(sizes);
    for (auto& t : tenants) registerTenant(*t);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
