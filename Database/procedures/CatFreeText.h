// Keyword expressions: what a user types into the catalogue's one search field (words, quoted
// phrases, parentheses, and/or/not/near, also written & | ! ~ and &!, and "*" for a prefix) translated
// into the full-text language of the database, and the full-text query around it. SQL Server gets
// CONTAINS syntax and Oracle Oracle Text syntax, as the product writes them; SQLite gets an FTS5 match
// expression and PostgreSQL a tsquery, with the same meaning, which travel as the bound value
// "@SearchStmt" and never inside the statement text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Database/procedures/CatSqlDialect.h"

namespace kx::db {

// Matches within this many words of each other count as "near" on SQLite and PostgreSQL.
inline constexpr int kNearDistance = 10;

// Parentheses nested deeper than this are refused on SQLite and PostgreSQL (vbErrInvalidCall, the
// catalogue's text) before the engine parses them. FTS5's parser has a fixed stack: each level can hold an
// "or", an "and" and a "not" still open before its parenthesis, and at 13 such levels it overflows with its
// own "parser stack overflow". No search a person types nests ten deep.
inline constexpr int kMaxKeywordDepth = 10;

// Translates a keyword expression under a search type (1 word forms, 2 prefix, 3 exact). The expression
// is left cut; tokens receives the token array. An expression without a word raises vbErrInvalidCall.
std::string ParseFreeTextExpression(const CatSqlDialect& dialect, std::string& expression, std::int32_t searchType,
                                    std::vector<std::string>& tokens);

// The full-text query around a keyword: the whole statement (PartID, ..., Rank, ItemDetail, ...) or the
// derived table "fts" (PartID, Rank) that the part search joins. keyword is replaced by its
// translation. At most maxRecords descriptions, the best ranked, ties by key. A search of the short
// descriptions for one word matched as itself reads the best from the rank table on SQLite and
// PostgreSQL: searchWord then receives the word (else it is left alone), which the SQLite statement
// takes as "@SearchWord".
std::string BuildFullTextQuery(const CatSqlDialect& dialect, std::string& keyword, bool searchLongDesc,
                               std::int32_t searchType, std::int32_t maxRecords, bool wholeStatement,
                               std::vector<std::string>& tokens, std::string* searchWord = nullptr);

}  // namespace kx::db
