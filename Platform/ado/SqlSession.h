// The small SQL session API of an engine connection: prepare, bind, step, transactions. Stored
// procedures are written over it in the SQL that SQLite and PostgreSQL share, and the ADO objects run
// text and procedures through it. "?" marks a parameter on both engines.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/Clock.h"
#include "Platform/ado/ResultSet.h"
#include "Platform/ado/SqlStatement.h"
#include "Platform/ado/TransactionMemo.h"

namespace kx::ado {

// One table or view of a session's database, as a schema listing gives it: the schema that holds it
// (empty on SQLite), its name as the schema scripts spell it, and its kind: "TABLE", "VIEW",
// "SYSTEM TABLE" or "SYSTEM VIEW".
struct TableEntry {
    std::string schema;
    std::string name;
    std::string type;
};

class SqlSession {
public:
    virtual ~SqlSession() = default;

    // "SQLite" or "PostgreSQL": the provider name errors carry as their source.
    virtual std::string engine() const = 0;

    // One statement with "?" markers.
    virtual std::unique_ptr<SqlStatement> prepare(std::string_view sql) = 0;
    // Text of one or more statements; the markers take params in order. One result per statement.
    // A failing statement inside an open transaction leaves the transaction usable on both engines.
    virtual std::vector<ResultSet> executeBatch(std::string_view sql, const VariantList& params) = 0;
    // Statements without parameters whose results are not wanted (schema scripts).
    virtual void executeScript(std::string_view sql) = 0;

    // A transaction, begun with an empty memo. Its commit first writes what the memo holds (a failure of
    // that fails the commit, and the transaction stays open for its rollback); a rollback forgets it.
    void begin(std::int32_t isolationLevel);
    void commit();
    void rollback();
    // A statement of transaction control (a savepoint set, released or rolled back to, a lock taken for
    // the transaction) whose answer can wait: a server engine sends it with the next statement, in one
    // round trip, and runs that statement only after it.
    virtual void control(std::string_view sql) { executeScript(sql); }
    virtual bool inTransaction() const = 0;

    // Seconds a statement may wait or run; 0 waits without limit.
    virtual void setTimeout(std::int32_t seconds) = 0;

    // Whether the session can still run statements: false once the engine reports it broken (a server
    // that ended it, say). Asked before a pooled session is reused; sends nothing to the server.
    virtual bool usable() const { return true; }
    // As usable, from what the session knows already, without a look at its connection: asked as a
    // session goes back to the pool, which asks usable() again before the session is reused.
    virtual bool knownUsable() const { return usable(); }
    // Starts what a procedure that only reads runs in when no transaction is open: true when that is
    // a transaction (to be ended by commit or rollback), false when the reads run without one.
    virtual bool beginRead() { return false; }
    // The server's current time, as its CURRENT_TIMESTAMP answers it. An engine whose time stands still
    // for a whole transaction may answer from what the transaction read already.
    virtual Variant currentTime() { return scalar(Clock::kQuery); }

    // The tables and views the session reaches: SQLite's database, PostgreSQL's current schema with the
    // server's own catalogues as system tables and views.
    virtual std::vector<TableEntry> tables() = 0;
    // A table or column name as tables() or a result's fields spell it, quoted as an identifier under
    // which the engine finds it; a quote inside the name is doubled, so the name cannot end the quoting.
    virtual std::string quotedName(std::string_view name) const;

    // Helpers over prepare/step for procedure code.
    std::int64_t execute(std::string_view sql, const VariantList& params = {});
    ResultSet query(std::string_view sql, const VariantList& params = {});
    // The first column of the first row, or Null when there is no row.
    Variant scalar(std::string_view sql, const VariantList& params = {});

    // Nesting depth of SqlTransaction scopes on this session (their savepoint names).
    int& transactionDepth() { return transactionDepth_; }
    // What the open transaction's procedures leave to the end of their run (TransactionMemo.h).
    TransactionMemo& memo() { return memo_; }

protected:
    // The engine's own transaction control, under begin, commit and rollback.
    virtual void beginTransaction(std::int32_t isolationLevel) = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

private:
    int transactionDepth_ = 0;
    TransactionMemo memo_;
};

}  // namespace kx::ado
