// A stored procedure returning 1,000 rows, read through the ADO layer, against the same query read through
// the engine's own API; and a one-row procedure called as the business components call it (through a new
// "KxUtility03.CDataAccess" each call, which opens a new Connection each call and so relies on the session
// pool) against the same query on an engine connection kept open. SQLite always; PostgreSQL when KX_TEST_PG
// names a cluster (scripts/with-postgres build/bin/kxado_bench), there also with 8 threads calling at once.
// Measure in a Release build. On a shared machine compare instruction counts too:
// valgrind --tool=callgrind --toggle-collect='*adoProcedure*' (or '*rawSqlite*', '*rawPostgres*') with
// --benchmark_filter, divided by the calls of Command::Execute (or of sqlite3_finalize, PQexecParams).
#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Object.h"

namespace {

using namespace kx;
using namespace kx::ado;

// The queries select the same columns in the same order, which the raw readers rely on when they
// fetch by column number.
constexpr const char* kQuery = "SELECT ID, Name, Price, Qty, Created FROM Bench ORDER BY ID";
constexpr const char* kRowQuery = "SELECT ID, Name, Price, Qty, Created FROM Bench WHERE ID = ?";
// libpq takes numbered markers only. The registered procedure uses the "?" form on both engines,
// since the PostgreSQL session renumbers markers itself.
constexpr const char* kRowQueryPg = "SELECT ID, Name, Price, Qty, Created FROM Bench WHERE ID = $1";
// Ties three things together: the rows fill inserts, the IDs rowId can produce, and the items
// counted per iteration by the whole-table benchmarks.
constexpr int kRows = 1000;

void benchRows(ProcedureCall& call) { call.returnRows(kQuery); }
void benchRow(ProcedureCall& call) { call.returnRows(kRowQuery, {call.arg(0)}); }
// The names are the ones the benchmarks call by, as command text or as the first argument of
// SqlExecSpRs. The one-row procedure declares its single integer parameter, which benchRow reads
// as arg(0).
KX_REGISTER_PROCEDURES({{"Bench_Rows_Lst", benchRows},
                        {"Bench_Row_Sel", benchRow, {{"@P0", adInteger}}, "", ProcedureAccess::Reads}});

// Cycles through the IDs that fill inserted: 0 gives 1, 999 gives 1000, and 1000 gives 1 again.
// The counter must not be negative.
int rowId(std::int64_t i) { return static_cast<int>(i % kRows) + 1; }

// As a business component calls: a new executor for the call, which opens its own connection.
void executorRow(benchmark::State& state, const std::string& connectionString) {
    // Spreads the threads over the table so they do not ask for the same rows in step: thread 0
    // starts at ID 1, thread 1 at 920, thread 2 at 839.
    std::int64_t i = state.thread_index() * 7919;
    for (auto _ : state) {
        // Declared inside the loop, so creating and releasing the executor are both part of the
        // measured time.
        const ObjectPtr executor = createObject("KxUtility03.CDataAccess");
        letProperty(executor, "ConnString", Variant(connectionString));
        const Variant rs = callMember(executor, "SqlExecSpRs", {Variant("Bench_Row_Sel"), Variant(rowId(i++))});
        // The reference is good only while rs holds the object. The fields are read without
        // testing Eof because rowId always names an existing row.
        auto& recordset = *objectAs<Recordset>(rs);
        for (std::size_t f = 0; f < recordset.fieldCount(); ++f) benchmark::DoNotOptimize(recordset.fieldValue(f));
    }
    state.SetItemsProcessed(state.iterations());
}

// Only the connection is kept across iterations; preparing, binding and finalizing the statement
// are timed with each call.
void rawSqliteRow(benchmark::State& state, const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kRowQuery, -1, &st, nullptr);
        // SQLite numbers parameters from 1 but result columns from 0.
        sqlite3_bind_int(st, 1, rowId(i++));
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
            // The copy takes the text out of SQLite's buffer, which lasts only until the next step
            // or finalize. A NULL column would give a null pointer here; fill stores a value in
            // every column.
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void rawPostgresRow(benchmark::State& state, const std::string& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::int64_t i = 0;
    for (auto _ : state) {
        // Must outlive the PQexecParams call, since values holds only a pointer into it.
        const std::string id = std::to_string(rowId(i++));
        const char* values[] = {id.c_str()};
        // No parameter types are given, so the server infers them from the query; the final 0 asks
        // for results as text.
        PGresult* result = PQexecParams(conn, kRowQueryPg, 1, nullptr, values, nullptr, nullptr, 0);
        for (int r = 0; r < PQntuples(result); ++r)
            for (int c = 0; c < PQnfields(result); ++c) benchmark::DoNotOptimize(std::string(PQgetvalue(result, r, c)));
        PQclear(result);
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations());
}

// Must run once per database before any benchmark reads it. The same table definition and inserts
// serve both engines.
void fill(SqlSession& session, bool postgres) {
    // PostgreSQL has no CURRENCY type, so a domain of that name must exist before the table is
    // created; SQLite accepts the type name as it is.
    if (postgres) session.executeScript("CREATE DOMAIN currency AS NUMERIC(19,4)");
    session.executeScript(
        "CREATE TABLE Bench (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price CURRENCY, "
        "Qty NUMERIC(19,4), Created TIMESTAMP)");
    // One transaction for all the inserts; otherwise each would be committed on its own, which is
    // slow for a file database.
    session.begin(adXactUnspecified);
    // Values vary by row so that no two rows are alike. Dividing by 24.0 moves the date on by one
    // hour per row, so row 24 has 46001.0; an integer 24 would give whole days only.
    for (int i = 1; i <= kRows; ++i)
        session.execute("INSERT INTO Bench VALUES (?, ?, ?, ?, ?)",
                        {Variant(i), Variant("Part number " + std::to_string(i)), Variant(Currency{i * 12345}),
                         Variant(Decimal::fromInt64(i)), Variant(Date{46000.0 + i / 24.0})});
    session.commit();
}

// Reads every value of every row, as a caller copying a result does.
void readAll(Recordset& rs) {
    const std::size_t fields = rs.fieldCount();
    // Leaves the recordset at its end, so each iteration needs a freshly executed one. An empty
    // result reads nothing.
    for (; !rs.Eof(); rs.MoveNext())
        for (std::size_t f = 0; f < fields; ++f) benchmark::DoNotOptimize(rs.fieldValue(f));
}

// The connection is opened once, outside the timing; each iteration pays for a new command, its
// execution and reading all the values.
void adoProcedure(benchmark::State& state, const std::string& connectionString) {
    auto connection = Connection::openNew(connectionString);
    // Set before the first Execute so that every recordset of the loop is opened with this cursor
    // location.
    connection->setCursorLocation(adUseClient);
    for (auto _ : state) {
        auto command = std::make_shared<Command>();
        command->setConnection(connection);
        command->setCommandText("Bench_Rows_Lst");
        command->setCommandType(adCmdStoredProc);
        Variant affected;
        auto rs = command->Execute(affected);
        readAll(*rs);
    }
    // Counts rows rather than calls, so the reported rate compares directly with the raw engine's.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads the columns by type, numbers as numbers and the rest as copied strings, without building
// any row storage.
void rawSqlite(benchmark::State& state, const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))));
        }
        // Each statement has to be finalized before the database is closed; sqlite3_close refuses
        // while one is outstanding.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The whole result is in client memory when PQexecParams returns, so the loops below measure only
// copying. Numbers stay text here, unlike in the SQLite reader.
void rawPostgres(benchmark::State& state, const std::string& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    for (auto _ : state) {
        PGresult* result = PQexecParams(conn, kQuery, 0, nullptr, nullptr, nullptr, nullptr, 0);
        for (int r = 0; r < PQntuples(result); ++r)
            for (int c = 0; c < PQnfields(result); ++c) benchmark::DoNotOptimize(std::string(PQgetvalue(result, r, c)));
        PQclear(result);
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv) {
    // The process number in the folder and schema names keeps runs at the same time apart.
    const auto folder = std::filesystem::temp_directory_path() / ("kx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "bench.db").string();
    const std::string sqlite = "Provider=SQLite;Data Source=" + file;
    // Comes before the benchmarks run because the raw SQLite ones open the file without
    // SQLITE_OPEN_CREATE and need it to exist already.
    fill(*SessionFactory::open(ConnectionString(sqlite), OpenOptions{true, 15}), false);
    benchmark::RegisterBenchmark("SQLite/ADO procedure", adoProcedure, sqlite);
    benchmark::RegisterBenchmark("SQLite/raw engine", rawSqlite, file);
    benchmark::RegisterBenchmark("SQLite/one row, new CDataAccess per call", executorRow, sqlite);
    benchmark::RegisterBenchmark("SQLite/one row, raw engine, open connection", rawSqliteRow, file);

    const char* server = std::getenv("KX_TEST_PG");
    const std::string schema = "kxbench_" + std::to_string(getpid());
    if (server) {
        const ConnectionString base(server);
        // Created over the plain connection, since the next one names this schema as its search
        // path and creates its table there.
        SessionFactory::open(base)->executeScript("CREATE SCHEMA " + schema);
        const std::string postgres = std::string(server) + ";Schema=" + schema;
        fill(*SessionFactory::open(ConnectionString(postgres)), true);
        // The raw connection gets the schema through libpq's options setting, so the unqualified
        // name Bench finds the same table as the ADO connection does.
        const std::string conninfo = "host=" + base.get({"Host"}) + " port=" + base.get({"Port"}, "5432") +
                                     " dbname=" + base.get({"Database"}) + " user=" + base.get({"User ID"}) +
                                     " options='-c search_path=" + schema + "'";
        benchmark::RegisterBenchmark("PostgreSQL/ADO procedure", adoProcedure, postgres);
        benchmark::RegisterBenchmark("PostgreSQL/raw engine", rawPostgres, conninfo);
        benchmark::RegisterBenchmark("PostgreSQL/one row, new CDataAccess per call", executorRow, postgres);
        benchmark::RegisterBenchmark("PostgreSQL/one row, raw engine, open connection", rawPostgresRow, conninfo);
        // Timed by the wall clock because the threads spend much of each call waiting for the
        // server, which processor time would not show.
        benchmark::RegisterBenchmark("PostgreSQL/one row, new CDataAccess per call", executorRow, postgres)
            ->Threads(8)
            ->UseRealTime();
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Pooled sessions are let go first, before the schema they use is dropped and the database
    // file is deleted.
    SessionPool::instance().clear();
    // CASCADE takes the table and the currency domain along with the schema.
    if (server) SessionFactory::open(ConnectionString(server))->executeScript("DROP SCHEMA " + schema + " CASCADE");
    std::filesystem::remove_all(folder);
    return 0;
}
