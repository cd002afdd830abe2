/*
 * Builds the SQL fragments that differ between database kinds, and splits search text into tokens.
 * A caller assembles a statement by joining the returned strings, so the fragments carry their own
 * trailing blanks, and some calls hand state to later ones: the bind counter, the growing hint
 * list, the pattern to bind. Each method chooses by the dialect's kind; for a kind it doesn't
 * know, several write the word "unknown" into the SQL instead of raising an error. The tokenizer
 * serves both the keyword translation and the LIKE patterns here.
 */
#include "Database/procedures/CatSqlDialect.h"

#include "Platform/ado/LikePattern.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// Only blanks and tabs part words; a line break stays inside the token.
bool isSeparator(char c) { return c == ' ' || c == '\t'; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return vb::Replace(text, from, to);
}

std::string engineName(std::int32_t kind) { return kind == kCatPostgreSQL ? "PostgreSQL" : "SQLite"; }

}  // namespace

// Any name other than exactly "PostgreSQL", the empty one included, counts as SQLite.
std::int32_t catKindOfEngine(const std::string& engine) { return engine == "PostgreSQL" ? kCatPostgreSQL : kCatSQLite; }

// Returns where the next scan starts, counted from 1, or 0 when the token ran to the end of the
// text, or -1 when nothing but separators was left. A special character is a token of its own;
// suffix is added to each token.
int NextToken(const std::string& text, const std::string& special, std::string& token, const std::string& suffix) {
    token.clear();
    std::size_t p = 0;
    while (p < text.size() && isSeparator(text[p])) ++p;
    if (p == text.size()) return -1;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (isSeparator(c)) {
            token += suffix;
            return static_cast<int>(p) + 2;
        }
        if (special.find(c) != std::string::npos) {
            if (token.empty()) {
                token = std::string(1, c) + suffix;
                // Both the separator and a lone special character are consumed: p is counted from
                // 0 and the result from 1, so p + 2 is the character after it.
                return static_cast<int>(p) + 2;
            }
            token += suffix;
            // The special character ends the word but isn't consumed. For "ab(c" the word "ab"
            // ends at p = 2 and the result 3 points at "(", which the next call returns alone.
            return static_cast<int>(p) + 1;
        }
        token += c;
    }
    token += suffix;
    return 0;
}

// Cuts text as it goes, so the caller's string is left holding only the unread tail; pass a copy
// if the whole is needed later.
std::vector<std::string> Tokenize(std::string& text, const std::string& special, const std::string& suffix) {
    std::vector<std::string> tokens;
    std::string token;
    for (;;) {
        const int next = NextToken(text, special, token, suffix);
        if (next < 0) break;
        tokens.push_back(token);
        if (next == 0) break;
        // The position may be one past the last character, as after "ab "; substr then gives an
        // empty text and the next scan ends with -1.
        text = text.substr(static_cast<std::size_t>(next) - 1);
    }
    return tokens;
}

std::string CatSqlDialect::NullFunction() const {
    switch (dbmsType_) {
        case kCatSqlServer: return "IsNull";
        case kCatOracle: return "NVL";
        case kCatSQLite:
        case kCatPostgreSQL: return "coalesce";
        default: return "unknown";
    }
}

std::string CatSqlDialect::UpperValue(const std::string& value) const {
    if (IsOracle()) return "NLS_UPPER(" + value + ")";
    if (IsEmbeddedKind()) return "upper(" + value + ")";
    return value;
}

// Oracle compares against a separate column with "Upper" added to its name, which must exist in
// the table; UpperValue raises the other side to match.
std::string CatSqlDialect::UpperColumn(const std::string& column) const {
    return IsOracle() ? column + "Upper" : column;
}

// literalFlag matters on SQL Server alone.
std::int32_t CatSqlDialect::ExecutionMode(std::int16_t literalFlag) const {
    switch (dbmsType_) {
        case kCatSqlServer: return literalFlag != 0 ? 1 : 2;
        case kCatOracle: return 3;
        case kCatSQLite:
        case kCatPostgreSQL: return 2;
        default: return 1;
    }
}

// The row limit goes at the head of the select here and at its end in LimitClause; no kind gets
// both, and Oracle gets neither.
std::string CatSqlDialect::TopClause(std::int32_t rows) const {
    return dbmsType_ == kCatSqlServer ? "top " + std::to_string(rows) + " " : "";
}

// A negative count is no limit, as SQLite reads it; PostgreSQL would refuse it.
std::string CatSqlDialect::LimitClause(std::int32_t rows) const {
    return IsEmbeddedKind() && rows >= 0 ? "limit " + std::to_string(rows) + " " : "";
}

// Oracle's markers are numbered to stay distinct within a statement, so one counter must run
// through all its calls: "PartID" with the counter at 4 gives ":ZPartIDZ5Z" and leaves 5.
// Elsewhere the counter is untouched and a repeated name gives the same marker.
std::string CatSqlDialect::BindMarker(const std::string& name, std::int32_t& counter) const {
    if (IsOracle()) {
        ++counter;
        return ":Z" + name + "Z" + std::to_string(counter) + "Z";
    }
    if (dbmsType_ == kCatSqlServer || IsEmbeddedKind()) return "@" + name;
    return "";
}

std::string CatSqlDialect::JoinCondition(const std::string& left, const std::string& right,
                                         const std::string& rest) const {
    // Oracle's "(+)" follows the right-hand column, so rows of the left side are kept when the
    // right has no match.
    std::string text = left + " = " + right + " " + (IsOracle() ? "(+) " : "");
    if (!rest.empty()) text += "and " + rest;
    return text;
}

// CaseStart, then CaseWhen for each value, then CaseEnd, each later call taking the text so far.
// For x, 1, 'a' and else 'b' Oracle gets "decode(x, 1, 'a', 'b') " and the others a simple case
// expression.
std::string CatSqlDialect::CaseStart(const std::string& expression) const {
    if (IsOracle()) return "decode(" + expression + ", ";
    if (dbmsType_ == kCatSqlServer || IsEmbeddedKind()) return "case " + expression + " ";
    return "unknown";
}

std::string CatSqlDialect::CaseWhen(const std::string& soFar, const std::string& compared,
                                    const std::string& result) const {
    if (IsOracle()) return soFar + compared + ", " + result + ", ";
    if (dbmsType_ == kCatSqlServer || IsEmbeddedKind()) return soFar + "when " + compared + " then " + result + " ";
    return "unknown";
}

std::string CatSqlDialect::CaseEnd(const std::string& soFar, const std::string& elseValue) const {
    if (IsOracle()) return soFar + elseValue + ") ";
    if (dbmsType_ == kCatSqlServer || IsEmbeddedKind()) return soFar + " else " + elseValue + " end ";
    return "unknown";
}

// The value is a bind marker, or a literal when the caller passes the same text as value and pattern.
// On SQLite and PostgreSQL letters compare without regard to case, as SQL Server's collation does,
// by the data layer's one LIKE rule.
std::string CatSqlDialect::LikeClause(const std::string& column, std::string& value, std::string& pattern,
                                      bool prefix) const {
    // Must be tested before the pattern is rewritten below, or the two texts would no longer
    // match.
    const bool literal = value == pattern;
    std::string escapeClause;
    if (IsOracle()) {
        // The backslash is doubled first; done later, it would also double those that escape "%"
        // and "_".
        pattern = replaced(replaced(replaced(pattern, "\\", "\\\\"), "%", "\\%"), "_", "\\_");
        escapeClause = "escape '\\' ";
    } else if (dbmsType_ == kCatSqlServer) {
        // "[" goes first, because the next two replacements add brackets of their own.
        pattern = replaced(replaced(replaced(pattern, "[", "[[]"), "%", "[%]"), "_", "[_]");
    } else if (IsEmbeddedKind()) {
        pattern = ado::LikePattern::escape(pattern);
    } else {
        pattern = "unknown";
    }
    // Only now does the user's "*" become a wildcard; any earlier, its "%" would be escaped as
    // plain text. On SQL Server "a_b*" ends as "a[_]b%".
    pattern = replaced(pattern, "*", "%");
    if (literal) pattern = ado::SqlText::doubledQuotes(pattern);
    std::string words;
    // Runs of blanks shrink to one, and with prefix every word may continue: "red bolt" becomes
    // "red% bolt%". Tokenize cuts pattern meanwhile, so it is set again from the words.
    for (const std::string& word : Tokenize(pattern, "", prefix ? "%" : "")) words += (words.empty() ? "" : " ") + word;
    pattern = words;
    if (literal) value = "'" + pattern + "'";
    // SQLite's own LIKE already compares ASCII letters without regard to case, the shared rule. A
    // bound pattern is read through a unary plus: on the bare marker the engine compiles the statement
    // anew for every pattern it is given, to see whether its head can walk an index.
    if (dbmsType_ == kCatSQLite) return column + " LIKE " + (literal ? value : "+" + value) + " ESCAPE '\\' ";
    if (IsEmbeddedKind()) {
        const std::string condition = ado::LikePattern::condition(engineName(dbmsType_), column);
        return replaced(condition, "?", value) + " ";
    }
    value = UpperValue(value);
    return column + " like " + value + " " + escapeClause;
}

// The left side carries its operator ("cfsb.RNum ="); the sub-query is a minimum, one row, which SQLite
// and PostgreSQL compare with directly.
std::string CatSqlDialect::AnySubquery(const std::string& subquery, const std::string& alias, const std::string& left,
                                       const std::string& column, std::string& fromPart, std::string& extra) const {
    extra.clear();
    if (IsOracle()) {
        fromPart.clear();
        return "and " + left + " any (" + subquery + ") ";
    }
    if (dbmsType_ == kCatSqlServer) {
        fromPart = "from (" + subquery + ") " + alias + " ";
        return "and " + left + " " + alias + "." + column + " ";
    }
    // Without "any", the comparison needs "=" as the very last character of left; a trailing blank
    // or another operator falls through to "unknown".
    if (IsEmbeddedKind() && left.ends_with("=")) {
        fromPart.clear();
        return "and " + left + " (" + subquery + ") ";
    }
    fromPart = "unknown ";
    return "unknown ";
}

std::string CatSqlDialect::FromDual() const {
    if (IsOracle()) return "from dual ";
    if (dbmsType_ == kCatSqlServer || IsEmbeddedKind()) return "";
    return "unknown ";
}

// The first table opens the clause and records no hint. Each later one is appended after a comma
// and, if it has an alias, adds its join method to hints, which QueryHint writes out on Oracle
// only.
std::string CatSqlDialect::FromClause(const std::string& table, const std::string& alias, const std::string& fromList,
                                      std::string& hints, std::int32_t joinMethod) const {
    if (fromList.empty()) return "from " + table + " " + alias + " ";
    if (!alias.empty()) {
        const char* method = joinMethod == 2 ? "USE_MERGE" : joinMethod == 3 ? "USE_HASH" : "USE_NL";
        hints += std::string(method) + "(" + alias + ") ";
    }
    return fromList + ", " + table + " " + alias + " ";
}

// Meant for two places in a statement: with head set it gives Oracle's hint comment, without it
// SQL Server's closing option clause. The force flag counts only in the latter, while
// forceOrderQueries_ governs both.
std::string CatSqlDialect::QueryHint(std::int16_t force, std::int16_t head, const std::string& hints) const {
    if (head != 0) return IsOracle() ? "/*+ " + std::string(forceOrderQueries_ ? "ORDERED " : "") + hints + "*/ " : "";
    if (dbmsType_ != kCatSqlServer) return "";
    return "option (loop join " + std::string(force != 0 && forceOrderQueries_ ? ", force order, maxdop 1 " : "") +
           ") ";
}

// Returns the whole list with the new hint added, so the result replaces the caller's hints; off
// Oracle it is empty.
std::string CatSqlDialect::IndexHint(const std::string& alias, const std::string& index,
                                     const std::string& hints) const {
    return IsOracle() ? hints + "INDEX(" + alias + " " + index + ") " : "";
}

// SQLite has no "any" comparison, so the embedded kinds use "in", which also takes many rows.
std::string CatSqlDialect::EqualsAny() const { return IsEmbeddedKind() ? "in " : "= any "; }

// Only for a sub-query of at most one row: with a plain "=" PostgreSQL raises an error on a second
// row and SQLite reads just the first.
std::string CatSqlDialect::EqualsOneRow() const { return IsEmbeddedKind() ? "= " : "= any "; }

std::string CatSqlDialect::AnyOfOneRow() const { return IsEmbeddedKind() ? "" : "any "; }

// fromWhere must already hold a where clause, since the embedded form appends "and" to it. Both
// forms are true when no row is found.
std::string CatSqlDialect::AllZero(const std::string& column, const std::string& fromWhere) const {
    if (IsEmbeddedKind()) return "not exists (select " + column + " " + fromWhere + " and " + column + " <> 0) ";
    return "0 = all (select " + column + " " + fromWhere + ") ";
}

std::string CatSqlDialect::SortKey(const std::string& column, bool descending) const {
    std::string key = column + (descending ? " DESC" : "");
    // PostgreSQL by default sorts nulls as the largest values; this places them as the smallest,
    // as SQLite and SQL Server do.
    if (dbmsType_ == kCatPostgreSQL) key += descending ? " NULLS LAST" : " NULLS FIRST";
    return key;
}

}  // namespace kx::db
