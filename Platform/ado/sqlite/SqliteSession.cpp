#include "Platform/ado/sqlite/SqliteSession.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/sqlite/FullTextWords.h"
#include "Platform/ado/sqlite/SqliteStatement.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

constexpr int kProgressSteps = 10000;  // virtual machine steps between two looks at the clock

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
// half a millisecond for a query that reads four rows. Pages are allocated one by one instead. The
// engine takes the setting only before it first starts; a process that started it earlier keeps its own.
void allocatePagesOneByOne() {
    static const int once = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)once;
}

}  // namespace

SqliteSession::SqliteSession(const ConnectionString& connection, bool create) {
    allocatePagesOneByOne();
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

std::unique_ptr<SqlStatement> SqliteSession::prepare(std::string_view sql) {
    return std::make_unique<SqliteStatement>(*this, take(sql));
}

SqliteSession::Prepared SqliteSession::take(std::string_view sql) {
    if (const auto kept = preparedByText_.find(sql); kept != preparedByText_.end()) {
        const auto it = kept->second;
        preparedByText_.erase(kept);
        Prepared found = std::move(*it);
        prepared_.erase(it);
        return found;
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK) raiseLastError(rc);
    if (!raw) raiseProviderError(kProviderCommandError, "SQLite", "The command text holds no statement.");
    return Prepared{std::string(sql), raw, {}, {}, sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_REPREPARE, 0)};
}

void SqliteSession::keep(Prepared prepared) {
    sqlite3_reset(prepared.statement);
    sqlite3_clear_bindings(prepared.statement);
    if (preparedByText_.contains(prepared.sql)) {
        sqlite3_finalize(prepared.statement);
        return;
    }
    if (prepared_.size() >= kPreparedKept) {
        preparedByText_.erase(prepared_.front().sql);
        sqlite3_finalize(prepared_.front().statement);
        prepared_.pop_front();
    }
    prepared_.push_back(std::move(prepared));
    preparedByText_.emplace(prepared_.back().sql, std::prev(prepared_.end()));
}

void SqliteSession::control(std::string_view sql) { prepare(sql)->step(); }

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
void SqliteSession::begin(std::int32_t isolationLevel) {
    const bool reads = isolationLevel == adXactReadUncommitted || isolationLevel == adXactChaos;
    control(reads ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
}

bool SqliteSession::beginRead() {
    control("BEGIN DEFERRED");
    return true;
}

void SqliteSession::commit() { control("COMMIT"); }

void SqliteSession::rollback() { control("ROLLBACK"); }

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
