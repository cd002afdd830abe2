// The catalogue's SQL dialects: the small text fragments its statements are written with, for each
// database kind the catalogue speaks. SQL Server and Oracle get the product's own texts; SQLite and
// PostgreSQL (the databases this system runs on) get exact equivalents where those engines refuse a
// fragment: coalesce for IsNull, limit for top, in for "= any", a plain comparison for "0 < any" over
// one row, not exists for "0 = all", backslash escapes for LIKE, no optimizer hints, and NULLs sorted
// as SQL Server sorts them. The statement builders above (the catalogue library) and the orderability
// procedure below share this one copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kx::db {

// The database kinds, as "Cat_DbmsType" names them ("SqlServer", "Oracle", "SQLite", "PostgreSQL").
enum CatDbmsKind : std::int32_t {
    kCatNotLoaded = 0,
    kCatSqlServer = 1,
    kCatOracle = 2,
    kCatSQLite = 3,
    kCatPostgreSQL = 4,
};

// The kind of the engine a procedure runs on ("SQLite" or "PostgreSQL").
std::int32_t catKindOfEngine(const std::string& engine);

// Reads one blank- or tab-separated token from the start of text (positions 1-based): -1 when there is
// none, 0 when the token ends the text, else the position the next token starts from. A special
// character is a token of its own. The suffix is appended to the token.
int NextToken(const std::string& text, const std::string& special, std::string& token, const std::string& suffix);
// Every token of text; text is left cut after the last token read.
std::vector<std::string> Tokenize(std::string& text, const std::string& special, const std::string& suffix);

class CatSqlDialect {
public:
    explicit CatSqlDialect(std::int32_t kind = kCatNotLoaded, bool forceOrderQueries = true)
        : dbmsType_(kind), forceOrderQueries_(forceOrderQueries) {}

    std::int32_t DbmsType() const { return dbmsType_; }
    bool ForceOrderQueries() const { return forceOrderQueries_; }
    bool IsOracle() const { return dbmsType_ == kCatOracle; }
    // SQLite or PostgreSQL.
    bool IsEmbeddedKind() const { return dbmsType_ == kCatSQLite || dbmsType_ == kCatPostgreSQL; }

    std::string NullFunction() const;
    std::string UpperValue(const std::string& value) const;
    std::string UpperColumn(const std::string& column) const;
    // 1 literals, 2 "sp_executesql" parameters, 3 Oracle markers.
    std::int32_t ExecutionMode(std::int16_t literalFlag) const;
    std::string TopClause(std::int32_t rows) const;
    // The row limit at the end of a statement, where the kind has no "top".
    std::string LimitClause(std::int32_t rows) const;
    std::string BindMarker(const std::string& name, std::int32_t& counter) const;
    std::string JoinCondition(const std::string& left, const std::string& right, const std::string& rest) const;
    std::string CaseStart(const std::string& expression) const;
    std::string CaseWhen(const std::string& soFar, const std::string& compared, const std::string& result) const;
    std::string CaseEnd(const std::string& soFar, const std::string& elseValue) const;
    std::string LikeClause(const std::string& column, std::string& value, std::string& pattern, bool prefix) const;
    std::string AnySubquery(const std::string& subquery, const std::string& alias, const std::string& left,
                            const std::string& column, std::string& fromPart, std::string& extra) const;
    std::string FromDual() const;
    std::string FromClause(const std::string& table, const std::string& alias, const std::string& fromList,
                           std::string& hints, std::int32_t joinMethod) const;
    std::string QueryHint(std::int16_t force, std::int16_t head, const std::string& hints) const;
    std::string IndexHint(const std::string& alias, const std::string& index, const std::string& hints) const;

    // "= any " where the kind has it, else "in ": a value against a sub-query's one column.
    std::string EqualsAny() const;
    // "= any " where the kind has it, else "= ": a value against a sub-query that yields exactly one row
    // (an aggregate without grouping, or a select without a from). SQLite and PostgreSQL compare with
    // the one value directly rather than building a list for every row they test.
    std::string EqualsOneRow() const;
    // "any " before a sub-query of one row that a value is compared with; empty where the kind
    // compares with the sub-query itself.
    std::string AnyOfOneRow() const;
    // That no row of "select <column> <fromWhere>" holds anything but 0 ("0 = all (...)").
    std::string AllZero(const std::string& column, const std::string& fromWhere) const;
    // One key of an order by, with NULLs first in ascending and last in descending order.
    std::string SortKey(const std::string& column, bool descending) const;

protected:
    std::int32_t dbmsType_;
    bool forceOrderQueries_;
};

}  // namespace kx::db
