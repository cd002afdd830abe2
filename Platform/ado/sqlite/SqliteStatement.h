// A prepared SQLite statement. Column types come from the declared types of the schema; a computed
// column without one takes its type from the values it holds once the whole result is read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ado/SqlStatement.h"
#include "Platform/ado/sqlite/SqliteSession.h"

struct sqlite3_stmt;

namespace kx::ado {

class SqliteStatement : public SqlStatement {
public:
    // A statement of a batch, finalized with this object.
    SqliteStatement(SqliteSession& session, sqlite3_stmt* statement);
    // A statement the session keeps, lent to this object and given back with it.
    SqliteStatement(SqliteSession& session, SqliteSession::Kept kept);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int parameterCount() const override;
    void bind(int index, const Variant& value) override;
    bool step() override;
    int columnCount() const override;
    FieldInfo column(int i) const override;
    Variant value(int i) const override;
    std::int64_t rowsAffected() const override { return rowsAffected_; }
    ResultSet fetchAll() override;
    void reset() override;

private:
    void describeColumns() const;

    SqliteSession& session_;
    sqlite3_stmt* statement_;
    std::optional<SqliteSession::Kept> kept_;  // the session's entry it came from; none: finalized with this object
    int reprepared_ = 0;                       // the engine's count of fresh preparations when columns_ was filled
    bool done_ = false;
    bool started_ = false;
    std::int64_t rowsAffected_ = 0;
    std::int64_t changesBefore_ = 0;
    mutable std::vector<FieldInfo> columns_;
    // The Variant type each declared column's values take; kUndeclared for a column without a type.
    mutable std::vector<std::uint16_t> kinds_;
};

}  // namespace kx::ado
