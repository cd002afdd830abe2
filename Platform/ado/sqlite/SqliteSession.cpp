#include "Platform/ado/sqlite/SqliteSession.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/sqlite/FullTextWords.h"
#include "Platform/ado/sqlite/SqliteStatement.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

constexpr int kProgressSteps = 10000;               // virtual machine steps between two looks at the clock
constexpr int kStatementJournalInMemory = 4 << 20;  // bytes of a statement journal kept in memory

std::int32_t providerNumber(int code) {
    switch (code & 0xff) {
        case SQLITE_CONSTRAINT: return kProviderIntegrityViolation;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_INTERRUPT: return kProviderTimeout;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB: return kProviderConnectFailed;
        default: return kProviderCommandError;
    }
}

// A new database file is readable by its owner only, whatever the umask; the engine gives its
// journal files the database's mode.
void createPrivately(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// Each page cache starts with one bulk allocation of twenty pages, also the cache of every temporary
// b-tree a statement makes (a sort, a materialised sub-query). Freed, that block lets the C library
// return the top of its heap to the system, so the next statement's block faults its pages in again:
// half a millisecond for a query that reads four rows. Pages are allocated one by one instead.
//
// A statement inside a transaction keeps the pages it changes in a statement journal, so that it can
// be undone alone. Past 64 KiB the engine moves that journal to a new temporary file, and making a file
// costs far more than the statement (a new inode, then its removal): conversions to orders and other
// multi-row writes crossed it. The journal stays in memory up to 4 MiB; it is never made durable.
//
// The engine keeps no statistics of its memory: with them, each of its allocations and frees (some
// 22,000 in an approval road) took a process-wide lock to count bytes nothing here reads.
//
// The engine takes these settings only before it first starts; a process that started it earlier
// keeps its own.
void configureEngineOnce() {
    static const int once = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);
    }();
    (void)once;
}

}  // namespace

SqliteSession::SqliteSession(const ConnectionString& connection, bool create) {
    configureEngineOnce();
    const std::string path = connection.get({"Data Source", "DataSource", "Database", "Filename"});
    if (path.empty()) raiseProviderError(kProviderConnectFailed, "SQLite", "No database file is named (Data Source).");
    if (create && path != ":memory:") createPrivately(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        raiseProviderError(kProviderConnectFailed, "SQLite", "Cannot open database \"" + path + "\": " + text);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        registerFullTextWords(db_);
        sqlite3_progress_handler(db_, kProgressSteps, &SqliteSession::checkDeadline, this);
        setTimeout(timeoutSeconds_);
        executeScript("PRAGMA foreign_keys = ON");
        if (path != ":memory:") executeScript("PRAGMA journal_mode = WAL");
    } catch (...) {
        // A file that opens but is no database fails here; the destructor will not run to close it.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteSession::~SqliteSession() {
    if (!db_) return;
    for (const Prepared& kept : prepared_) sqlite3_finalize(kept.statement);
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

void SqliteSession::raiseLastError(int code) const {
    raiseProviderError(providerNumber(code), "SQLite", sqlite3_errmsg(db_));
}

int SqliteSession::checkDeadline(void* self) {
    const auto* session = static_cast<SqliteSession*>(self);
    if (session->timeoutSeconds_ <= 0) return 0;
    return std::chrono::steady_clock::now() > session->deadline_ ? 1 : 0;
}

void SqliteSession::startClock() {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
}

// A text whose kept statement is in use (a statement run again while its first run is open) gets a
// statement of its own, finalized after use.
SqliteStatement SqliteSession::statementFor(std::string_view sql) {
    const auto found = preparedByText_.find(sql);
    if (found != preparedByText_.end() && !found->second->inUse) return SqliteStatement(*this, lend(found->second));
    sqlite3_stmt* raw = compile(sql);
    if (found != preparedByText_.end()) return SqliteStatement(*this, raw);
    return SqliteStatement(*this, lend(add(sql, raw)));
}

std::unique_ptr<SqlStatement> SqliteSession::prepare(std::string_view sql) {
    return std::unique_ptr<SqlStatement>(new SqliteStatement(statementFor(sql)));
}

sqlite3_stmt* SqliteSession::compile(std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK) raiseLastError(rc);
    if (!raw) raiseProviderError(kProviderCommandError, "SQLite", "The command text holds no statement.");
    return raw;
}

SqliteSession::Kept SqliteSession::add(std::string_view sql, sqlite3_stmt* statement) {
    if (prepared_.size() >= kPreparedKept) {
        const auto idle = std::find_if(prepared_.begin(), prepared_.end(), [](const Prepared& p) { return !p.inUse; });
        if (idle != prepared_.end()) {
            preparedByText_.erase(idle->sql);
            sqlite3_finalize(idle->statement);
            prepared_.erase(idle);
        }
    }
    try {
        prepared_.push_back(Prepared{
            std::string(sql), statement, {}, {}, sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0)});
        const auto kept = std::prev(prepared_.end());
        try {
            preparedByText_.emplace(kept->sql, kept);
        } catch (...) {
            prepared_.pop_back();
            throw;
        }
        return kept;
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
}

SqliteSession::Kept SqliteSession::lend(Kept kept) {
    kept->inUse = true;
    prepared_.splice(prepared_.end(), prepared_, kept);
    return kept;
}

void SqliteSession::giveBack(Kept kept, std::vector<FieldInfo> columns, std::vector<std::uint16_t> kinds,
                             int reprepared) noexcept {
    sqlite3_reset(kept->statement);
    sqlite3_clear_bindings(kept->statement);
    kept->columns = std::move(columns);
    kept->kinds = std::move(kinds);
    kept->reprepared = reprepared;
    kept->inUse = false;
}

void SqliteSession::control(std::string_view sql) { statementFor(sql).step(); }

std::vector<ResultSet> SqliteSession::executeBatch(std::string_view sql, const VariantList& params) {
    std::vector<ResultSet> results;
    std::size_t nextParam = 0;
    const char* tail = sql.data();
    const char* const end = sql.data() + sql.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &raw, &rest);
        if (rc != SQLITE_OK) raiseLastError(rc);
        tail = rest;
        if (!raw) continue;  // only blanks or comments were left
        SqliteStatement statement(*this, raw);
        VariantList values;
        for (int i = 0; i < statement.parameterCount() && nextParam < params.size(); ++i)
            values.push_back(params[nextParam++]);
        statement.bindAll(values);
        results.push_back(statement.fetchAll());
    }
    return results;
}

void SqliteSession::executeScript(std::string_view sql) {
    const std::string text(sql);
    startClock();
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raiseLastError(rc);
}

// SQLite transactions are serializable whatever level is asked for. A transaction that may write
// takes the write lock at once, so concurrent writers wait instead of failing part-way; one begun at
// read-uncommitted is for reading and defers it, so readers never queue behind a writer.
void SqliteSession::beginTransaction(std::int32_t isolationLevel) {
    const bool reads = isolationLevel == adXactReadUncommitted || isolationLevel == adXactChaos;
    control(reads ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
}

bool SqliteSession::beginRead() {
    control("BEGIN DEFERRED");
    return true;
}

void SqliteSession::commitTransaction() { control("COMMIT"); }

void SqliteSession::rollbackTransaction() { control("ROLLBACK"); }

bool SqliteSession::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

// The engine's own tables ("sqlite_sequence" ...) are its system tables.
std::vector<TableEntry> SqliteSession::tables() {
    std::vector<TableEntry> entries;
    const ResultSet listed = query("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view')");
    for (const auto row : listed.rowSet->rows) {
        const std::string name = vb::CStr(row[0]);
        const std::string type = vb::CStr(row[1]) == "view" ? "VIEW" : "TABLE";
        entries.push_back({"", name, name.starts_with("sqlite_") ? "SYSTEM " + type : type});
    }
    return entries;
}

void SqliteSession::setTimeout(std::int32_t seconds) {
    timeoutSeconds_ = seconds;
    sqlite3_busy_timeout(db_, seconds > 0 && seconds < INT_MAX / 1000 ? seconds * 1000 : INT_MAX);
}

}  // namespace kx::ado
