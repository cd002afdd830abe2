// The embedded engine: one SQLite database file per connection string ("Provider=SQLite;Data Source=
// <file>"). Transactions take the write lock when they begin, so concurrent writers wait for the busy
// time-out instead of failing part-way; the file runs in WAL mode so readers never block the writer.
// A session keeps the statements it prepared, by their text, for as long as it lives (a pooled session
// runs the same few procedures again and again); the engine prepares a kept one afresh when the schema
// changes.
#pragma once
#include <chrono>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/StatementTextHash.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kx::ado {

class SqliteStatement;

class SqliteSession : public SqlSession {
public:
    // create: make the file when it does not exist (database creation); otherwise a missing file is an error.
    SqliteSession(const ConnectionString& connection, bool create);
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    std::string engine() const override { return "SQLite"; }
    std::unique_ptr<SqlStatement> prepare(std::string_view sql) override;
    std::vector<ResultSet> executeBatch(std::string_view sql, const VariantList& params) override;
    void executeScript(std::string_view sql) override;
    bool beginRead() override;
    bool inTransaction() const override;
    void setTimeout(std::int32_t seconds) override;
    std::vector<TableEntry> tables() override;

    sqlite3* handle() const { return db_; }
    // Starts the statement time limit; the engine interrupts a statement that runs past it.
    void startClock();
    // Raises the engine's last error as a provider error.
    [[noreturn]] void raiseLastError(int code) const;

protected:
    void beginTransaction(std::int32_t isolationLevel) override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    friend class SqliteStatement;

    // A prepared statement kept for reuse, with the description of its columns (valid while the engine
    // has not prepared the statement afresh for a changed schema: `reprepared` counts those times).
    // It stays in the kept list while a SqliteStatement uses it, so a statement is found by its text
    // once, when it is taken, and given back without another look-up.
    struct Prepared {
        std::string sql;
        sqlite3_stmt* statement = nullptr;
        std::vector<FieldInfo> columns;
        std::vector<std::uint16_t> kinds;
        int reprepared = 0;
        bool inUse = false;  // lent to a SqliteStatement and not yet given back
    };
    using Kept = std::list<Prepared>::iterator;
    // A road through the product (lines, submission, approvals, orders) runs about a hundred different
    // statements on the same pooled session.
    static constexpr std::size_t kPreparedKept = 256;

    static int checkDeadline(void* self);
    // The statement for a text: its kept one when that is not in use; otherwise one compiled now, kept
    // when the text is new. Made in place, so transaction control runs without a statement on the heap.
    SqliteStatement statementFor(std::string_view sql);
    sqlite3_stmt* compile(std::string_view sql);
    // Keeps a newly prepared statement; past kPreparedKept the oldest one not in use is finalized.
    Kept add(std::string_view sql, sqlite3_stmt* statement);
    // Marks a kept statement in use, as the most recently taken.
    Kept lend(Kept kept);
    // Takes back a lent statement, reset and without bindings, with its columns' description.
    void giveBack(Kept kept, std::vector<FieldInfo> columns, std::vector<std::uint16_t> kinds, int reprepared) noexcept;
    // Runs one statement of transaction control through the kept statements.
    void control(std::string_view sql);

    sqlite3* db_ = nullptr;
    std::list<Prepared> prepared_;                                                  // most recently taken last
    std::unordered_map<std::string_view, Kept, StatementTextHash> preparedByText_;  // views of Prepared::sql
    std::int32_t timeoutSeconds_ = 30;
    std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace kx::ado
