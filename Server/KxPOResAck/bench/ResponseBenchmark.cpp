// A supplier response of 32,767 lines (the most a response may have; --lines for fewer) read and applied to its order,
// beside the same document parsed alone (the intake replaced by a recorder) and beside the response's
// rows inserted by plain SQL in one transaction, on each engine at hand. Two responses: one accepting
// the order as it stands, one changing every line's price within the tolerance rule (stored for
// reconciliation, every line checked, the order resent). Goal: under 2 s on SQLite, at most 3 times
// the plain inserts.
//
//   build-release/bin/kxporesack_bench [--runs=3] [--lines=32767]                       SQLite
//   scripts/with-postgres build-release/bin/kxporesack_bench [--runs=3] [--lines=32767]  SQLite and PostgreSQL
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Database/Migrator.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlTransaction.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Server/References/KxTraceLog.h"
#include "Testing/ProductTesting.h"
#include "Testing/RecordingCollector.h"
#include "Testing/RecordingTrace.h"
#include "Testing/RowSource.h"
#include "Testing/ScopedHome.h"

namespace {

using namespace kx;
using namespace kx::test;

constexpr int kMostLines = 32767;

// The installed trace writes no message at its default level (and answers 0): here too they are dropped
// rather than kept (a changed response traces some 200,000); the events, the reader's failures, are kept.
class QuietTrace : public RecordingTrace {
public:
    std::int32_t TraceMessage(std::int16_t, std::int16_t, const std::string&) override { return 0; }
};

long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The page faults of the last timed work: first touches of fresh memory, dear on this host.
long lastFaults = 0;

double seconds(const std::function<void()>& work) {
    const long faults = pageFaults();
    const auto started = std::chrono::steady_clock::now();
    work();
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    lastFaults = pageFaults() - faults;
    return taken;
}

// An order of the demonstration user with `lines` lines at 10.00, sent under the reference.
std::int32_t sentOrder(const TestDatabase& db, const std::string& reference, int lines) {
    auto connection = db.connect();
    auto& s = connection->session();
    s.execute(
        "INSERT INTO PO (BorgID, PONum, POName, POStatusID, PurchaserID, SubmitterID, SupplierID, CurrencyCode) "
        "SELECT b.BorgID, ?, 'Bench', 1, u.SysUserID, u.SysUserID, (SELECT MIN(SupplierID) FROM Supplier), 'USD' "
        "FROM Borg b, SysUser u WHERE b.BorgName = 'Demonstration Organization' AND u.LoginID = 'demo'",
        {Variant(reference)});
    const std::int32_t po = vb::CLng(s.scalar("SELECT MAX(POID) FROM PO"));
    s.execute(
        "INSERT INTO POItem (POID, LineNum, SupplierID, UOMID, OrderQty, BackOrderQty, UnitPrice, ActualPrice, "
        "CurrencyCode) " +
            test::numbers(lines) +
            "SELECT p.POID, n.i, p.SupplierID, 'EA', 4, 0, 10, 10, 'USD' FROM n, PO p WHERE p.POID = ?",
        {Variant(po)});
    s.execute("INSERT INTO DispatchLog (RefID, EboID, POID) VALUES (?, 1, ?)", {Variant(reference), Variant(po)});
    return po;
}

std::string response(const std::string& status, const std::string& price, int count) {
    std::string lines;
    lines.reserve(static_cast<std::size_t>(count) * 260);
    for (int i = 1; i <= count; ++i) {
        lines += "<OrderResponseDetail><BaseItemDetail><LineItemNum>" + std::to_string(i) +
                 "</LineItemNum><Quantity><Qty>4</Qty><UnitOfMeasure><UOM>EA</UOM></UnitOfMeasure></Quantity>"
                 "</BaseItemDetail>";
        if (!price.empty())
            lines += "<SupplierExpectedUnitPrice><Price><UnitPrice>" + price +
                     "</UnitPrice></Price></SupplierExpectedUnitPrice><PriceErrorInfo><ErrorInfo><CompletionCode>23"
                     "</CompletionCode></ErrorInfo></PriceErrorInfo>";
        lines += "</OrderResponseDetail>";
    }
    return "<OrderResponse><OrderResponseHeader><ActionRequestOrNotification>" + status +
           "</ActionRequestOrNotification><OrderReference/><SupplierNote>Bench</SupplierNote></OrderResponseHeader>"
           "<ListOfOrderResponseDetail>" +
           lines + "</ListOfOrderResponseDetail></OrderResponse>";
}

void deserialize(const std::string& document, const std::string& reference, RecordingTrace& trace) {
    const auto reader = queryInterface<IPOResDeserializer>(createObject("KxPOResDeserializer03.POResDeserializer"));
    trace.events.clear();
    reader->Deserialize(document, reference, "", "");
    if (!trace.events.empty()) throw std::runtime_error(trace.events.back());
}

// The response's reconciliation rows inserted by plain SQL in one transaction.
double plainInserts(const TestDatabase& db, std::int32_t po, int lines) {
    auto connection = db.connect();
    auto& s = connection->session();
    s.execute("INSERT INTO ReconcilePO (POID) VALUES (?)", {Variant(po)});
    return seconds([&] {
        ado::SqlTransaction transaction(s);
        for (int i = 1; i <= lines; ++i)
            s.execute(
                "INSERT INTO ReconcilePOItem (POID, LineNum, UOMID, OrderQty, ShippedQty, BackOrderQty, "
                "InStockQty, ActualPrice, SupplierNote, PriceErrorID, QtyErrorID) "
                "VALUES (?, ?, 'EA', 4, 4, 0, 4, 10.2, '', 23, 0)",
                {Variant(po), Variant(i)});
        transaction.commit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1, lines = kMostLines;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::stoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--lines=", 8) == 0) lines = std::clamp(std::stoi(argv[i] + 8), 1, kMostLines);
    }
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    const auto trace = std::make_shared<QuietTrace>();
    const ScopedClass traceClass = ScopedClass::instance("KxTraceLog.KxPOTrace", trace);
    const std::string accepted = response("AcceptedAsIs", "", lines), changed = response("Changed", "10.20", lines);
    std::printf("%d lines\n%-10s %4s %9s %13s %13s %10s %13s %13s %27s\n", lines, "engine", "run", "parse (s)",
                "as is (s)", "changed (s)", "plain (s)", "as is/plain", "changed/plain",
                "page faults parse/as is/changed");
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        for (int run = 1; run <= runs; ++run) {
            const TestDatabase db(engine, &product);
            win::ProfileFile((home.path() / "tenants.ini").string())
                .writeString("1", "ConnectionString", db.connectionString());
            win::ProfileFile((home.path() / "datasources.ini").string())
                .writeString("Dispatcher", "ConnectionString", db.connectionString());
            win::Registry().write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia", "DispatcherDataSource",
                                  win::RegValue::string("Dispatcher"));
            double parse = 0;
            {
                const ScopedClass idle = ScopedClass::of<RecordingCollector>("KxPOResAck03.POResCollector");
                parse = seconds([&] { deserialize(changed, "none", *trace); });
            }
            const long parseFaults = lastFaults;
            sentOrder(db, "ACCEPT-" + std::to_string(run), lines);
            const double asIs = seconds([&] { deserialize(accepted, "ACCEPT-" + std::to_string(run), *trace); });
            const long asIsFaults = lastFaults;
            sentOrder(db, "CHANGE-" + std::to_string(run), lines);
            const double change = seconds([&] { deserialize(changed, "CHANGE-" + std::to_string(run), *trace); });
            const long changeFaults = lastFaults;
            const double plain = plainInserts(db, sentOrder(db, "PLAIN-" + std::to_string(run), lines), lines);
            std::printf("%-10s %4d %9.2f %13.2f %13.2f %10.2f %13.2f %13.2f %9ld/%ld/%ld\n", name, run, parse, asIs,
                        change, plain, asIs / plain, change / plain, parseFaults, asIsFaults, changeFaults);
            std::fflush(stdout);
        }
    }
    return 0;
}
