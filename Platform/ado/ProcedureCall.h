// What a stored procedure sees of its call: the session it runs on, its values by position (the "@P0"
// names are cosmetic), the output values it writes back and the result sets it returns, in order.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/NamedSql.h"
#include "Platform/ado/ResultSet.h"
#include "Platform/com/Variant.h"

namespace kx::ado {

class SqlSession;

// A result column whose type the procedure states, for a computed column that has no declared type.
struct ColumnType {
    std::string name;
    std::int32_t type = adVariant;
    std::int32_t definedSize = 0;  // 0: the type's default
};

class ProcedureCall {
public:
    // writes: whether the procedure is declared as one that changes data.
    ProcedureCall(SqlSession& session, std::string name, VariantList values, bool writes = true);

    SqlSession& session() { return session_; }
    const std::string& name() const { return name_; }
    bool writes() const { return writes_; }

    std::size_t argCount() const { return values_.size(); }
    // The value at position i; raises the engine's error for a parameter the caller did not supply.
    const Variant& arg(std::size_t i) const;

    // The value the procedure hands back for the output or input-output parameter at position i.
    void setOutput(std::size_t i, const Variant& value);
    void setReturnValue(std::int32_t value) { returnValue_ = value; }

    // Runs a query and returns its rows as the next result set.
    void returnRows(std::string_view sql, const VariantList& params = {}, const std::vector<ColumnType>& types = {});
    void returnResult(ResultSet result);
    // Runs a statement that returns no rows; its count adds to the records affected by the call.
    std::int64_t execute(std::string_view sql, const VariantList& params = {});
    // As execute, for a write whose count the procedure does not read: a server engine sends it with
    // the procedure's next statement (PgSession::executeUnwaited). A failure of it is raised by the
    // procedure's next statement that waits, or as the procedure ends, with its own number and text.
    void executeUnwaited(std::string_view sql, const VariantList& params = {});
    // Runs a write with a RETURNING clause and hands back the rows it wrote, as the engine stored them (a
    // value rounded to its column, say); their count adds to the records affected. They are no result set.
    ResultSet writeReturning(std::string_view sql, const VariantList& params = {});
    // Runs one statement: its rows become the next result set, or its count adds to the records affected.
    void returnResultOf(std::string_view sql, const VariantList& params = {});
    // A statement with "@name" markers and their values (NamedSql.h), ready for the calls above.
    NamedSql::Bound named(std::string_view sql, const NamedSql::Values& values) const;

    // Fails the call with a message, as a procedure raises an error in the database.
    [[noreturn]] void raise(const std::string& message) const;
    // Fails the call with a business error of the product's messages: number vbObjectError + messageId,
    // the message's default text as description.
    [[noreturn]] void raiseMessage(std::int32_t messageId, const std::string& defaultText) const;

    // The procedure's notion of now (Clock.h), read once per call so every use in one call agrees.
    Date now();
    // Holds a lock on (scope, key) until the transaction ends, so two calls that read and then write
    // the same key run one after the other: PostgreSQL takes an advisory transaction lock; SQLite's
    // writing transaction already holds the database's write lock. Only a writing procedure may ask.
    void lockKey(std::string_view scope, std::int32_t key);
    // "<column> LIKE ?" for this engine (LikePattern.h); bind LikePattern::contains(text) or startsWith.
    std::string like(std::string_view column) const;
    // The value at position i read as an id list ("5, 8, 9"; IdList.h); raises when it is not one.
    std::vector<std::int32_t> idList(std::size_t i) const;

    std::vector<ResultSet>& results() { return results_; }
    const std::map<std::size_t, Variant>& outputs() const { return outputs_; }
    std::int32_t returnValue() const { return returnValue_; }
    std::int64_t recordsAffected() const { return recordsAffected_; }

private:
    SqlSession& session_;
    std::string name_;
    bool writes_ = true;
    std::optional<Date> now_;
    VariantList values_;
    std::map<std::size_t, Variant> outputs_;
    std::vector<ResultSet> results_;
    std::int32_t returnValue_ = 0;
    std::int64_t recordsAffected_ = 0;
};

}  // namespace kx::ado
