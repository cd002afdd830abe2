// The reminder pass over one tenant: a tenant with 100,000 Pending approval steps of which 1,000 are
// due for a reminder, beside a tenant whose 1,000 steps are all due. The pass should grow with the
// due steps, not with all steps: the two times side by side, and their ratio, on each engine.
//
//   build/bin/kxwf_pass_bench [--steps=100000] [--due=1000]                        SQLite
//   scripts/with-postgres build/bin/kxwf_pass_bench [--steps=100000] [--due=1000]  SQLite and PostgreSQL
//
// --steps: the large tenant's steps; --due: the steps due in each tenant, all of the small one's (at most --steps).
//
// Each run reminds the due steps (one mail each into the pickup folder, the date moved on); the dates
// are put back before the next run, outside the time. The mails of a run are moved aside, not deleted:
// on a file system without a journal, every file deleted in the last minutes lengthens the search for
// a new file's inode, which would charge the benchmark's own clearing up to the next pass.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Server/References/KxWF03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RowSource.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    std::int32_t id = 0;
    long steps = 0, due = 0;
    std::string first;  // the first requisition of the generated ones
};

// Requisitions of the demonstration user, each with one Pending step of the manager's; the first
// t.due of them due for a reminder, the rest a day away. Reminders never run out.
void generate(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    s.setTimeout(0);
    t.first = std::to_string(vb::CLng(s.scalar("SELECT COALESCE(MAX(ReqID), 0) FROM Req")) + 1);
    const std::string demo = "(SELECT SysUserID FROM SysUser WHERE LoginID = 'demo')";
    const std::string manager = "(SELECT SysUserID FROM SysUser WHERE LoginID = 'manager')";
    const std::string root = "(SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization')";
    s.begin(ado::adXactReadCommitted);
    s.execute(numbers(t.steps) +
              "INSERT INTO Req (BorgID, ReqNum, ReqName, ReqStatusID, RequisitionerID, SubmitterID, CreateDate, "
              "SubmitDate) SELECT " +
              root + ", 'W' || i, 'Waiting ' || i, 2, " + demo + ", " + demo +
              ", '2026-01-05 10:00:00', '2026-01-05 10:00:00' FROM n");
    s.execute(
        "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
        "ApprovalStatusID, ApproverNotify, ReNotifyCount, ReNotifyTimeOut, ApproveBeginDate, NextNotifyDate, "
        "NextEscalationDate) SELECT ReqID, 1, 1, " +
        demo + ", " + manager + ", " + root +
        ", 3, TRUE, 1000000, 60, '2026-01-05 10:00:00', '2026-01-07 12:00:00', '4000-01-01 00:00:00' "
        "FROM Req WHERE ReqID >= " +
        t.first);
    s.execute("INSERT INTO EBO (EBOID, EBOName) VALUES (" + std::to_string(t.id) + ", 'Bench')");
    s.commit();
    // PostgreSQL: vacuumed as well, so that autovacuum does not take up the new rows during a timed pass.
    s.execute(t.engine == "SQLite" ? "ANALYZE" : "VACUUM (ANALYZE)");
    if (t.engine == "SQLite") s.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ::sync();
    security::TenantList::addTenant(t.id, "Bench", t.db->connectionString());
}

// The first t.due steps due again (a day before the pass's clock), the last run's mails moved aside.
void makeDue(const Tenant& t) {
    static int runs = 0;
    auto connection = t.db->connect();
    connection->session().execute(
        "UPDATE Approval SET NextNotifyDate = '2026-01-05 12:00:00', ReNotifySent = 0 WHERE ReqID >= " + t.first +
        " AND ReqID < " + std::to_string(std::stol(t.first) + t.due));
    const auto mail = win::InstallRoot::mailDirectory();
    std::error_code ec;
    std::filesystem::rename(mail / "pickup", mail / ("sent-" + std::to_string(++runs)), ec);
}

// The pass over this tenant alone, its host database the tenant's own.
void selectOnly(const Tenant& t) {
    win::ProfileFile ini("KxINFO03.INI");
    ini.writeString("DataSource", "ORDAVIA", t.db->connectionString());
    ini.writeString("KxService", "EBOList", std::to_string(t.id));
}

std::size_t mailsSent() {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(win::InstallRoot::mailDirectory() / "pickup", ec)) {
        (void)e;
        ++n;
    }
    return n;
}

double pass(const Tenant& t) {
    selectOnly(t);
    makeDue(t);
    const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
    const auto started = std::chrono::steady_clock::now();
    if (!notifier->EmailNotification()) throw std::runtime_error(notifier->Error()->Description());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (mailsSent() != static_cast<std::size_t>(t.due))
        throw std::runtime_error("the pass sent " + std::to_string(mailsSent()) + " mails");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    long large = 100000, due = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--steps=", 8) == 0) large = std::stol(argv[i] + 8);
        if (std::strncmp(argv[i], "--due=", 6) == 0) due = std::stol(argv[i] + 6);
    }
    due = std::clamp(due, 1L, large);
    ScopedHome home;
    const ScopedClock clock(Date{46028.5});  // 2026-01-06 12:00
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::vector<std::unique_ptr<Tenant>> tenants;
    std::int32_t id = 100;
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        for (const long steps : {large, due}) {
            auto t = std::make_unique<Tenant>();
            t->db = std::make_unique<TestDatabase>(engine, &product);
            t->engine = name;
            t->id = ++id;
            t->steps = steps;
            t->due = due;
            generate(*t);
            tenants.push_back(std::move(t));
        }
    }
    // One run of each, side by side, before the timed repetitions.
    std::map<std::string, std::vector<double>> seconds;
    for (const auto& t : tenants) {
        const double s = pass(*t);
        seconds[t->engine].push_back(s);
        std::fprintf(stderr, "%s: %ld steps, %ld due: %.2f s\n", t->engine.c_str(), t->steps, t->due, s);
    }
    for (const auto& [engine, s] : seconds)
        std::fprintf(stderr, "%s: %ld steps / %ld steps: %.2f\n", engine.c_str(), large, due, s[0] / s[1]);

    for (const auto& t : tenants) {
        const Tenant* tenant = t.get();
        const std::string name =
            t->engine + "/" + std::to_string(t->steps) + "-steps/" + std::to_string(t->due) + "-due";
        benchmark::RegisterBenchmark(name.c_str(),
                                     [tenant](benchmark::State& state) {
                                         try {
                                             for (auto _ : state) state.SetIterationTime(pass(*tenant));
                                         } catch (const std::exception& e) {
                                             state.SkipWithError(e.what());
                                         }
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
