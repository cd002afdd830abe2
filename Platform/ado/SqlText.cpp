#include "Platform/ado/SqlText.h"

#include <cctype>
#include <functional>
#include <initializer_list>

#include "Platform/com/AsciiText.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }

// Whether the word is one of the list's, in any letter case.
template <class Words>
bool among(std::string_view word, const Words& list) {
    for (const std::string_view entry : list)
        if (ascii::equalsIgnoringCase(word, entry)) return true;
    return false;
}
bool among(std::string_view word, std::initializer_list<std::string_view> list) {
    return among<std::initializer_list<std::string_view>>(word, list);
}

// Length of the literal, comment or quoted name that starts at i, or 0 when none starts there.
std::size_t skippable(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\'') {
        std::size_t j = i + 1;
        while (j < s.size()) {
            if (s[j] == '\'' && j + 1 < s.size() && s[j + 1] == '\'') j += 2;
            else if (s[j] == '\'') return j + 1 - i;
            else ++j;
        }
        return s.size() - i;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        const std::size_t end = s.find('\n', i);
        return (end == std::string_view::npos ? s.size() : end) - i;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        const std::size_t end = s.find("*/", i + 2);
        return (end == std::string_view::npos ? s.size() : end + 2) - i;
    }
    if (c == '$' && (i == 0 || !isWordChar(s[i - 1]))) {
        std::size_t j = i + 1;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        if (j < s.size() && s[j] == '$') {
            const std::string_view tag = s.substr(i, j + 1 - i);
            const std::size_t end = s.find(tag, j + 1);
            return (end == std::string_view::npos ? s.size() : end + tag.size()) - i;
        }
    }
    return 0;
}

// Walks the text: onQuoted for "quoted" names, onWord for bare words, onOther for single characters.
void scan(std::string_view s, const std::function<void(std::string_view)>& onSkipped,
          const std::function<void(std::string_view, bool quoted)>& onWord, const std::function<void(char)>& onOther) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (const std::size_t n = skippable(s, i)) {
            onSkipped(s.substr(i, n));
            i += n;
            continue;
        }
        if (s[i] == '"') {
            const std::size_t end = s.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end + 1;
            onWord(s.substr(i, stop - i), true);
            i = stop;
            continue;
        }
        if (isWordChar(s[i])) {
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            onWord(s.substr(i, j - i), false);
            i = j;
            continue;
        }
        onOther(s[i++]);
    }
}

bool isComment(std::string_view skipped) { return skipped.starts_with("--") || skipped.starts_with("/*"); }

}  // namespace

std::string SqlText::numberedMarkers(std::string_view sql, int& count) {
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    scan(
        sql, [&](std::string_view skipped) { out += skipped; }, [&](std::string_view word, bool) { out += word; },
        [&](char c) {
            if (c != '?') {
                out += c;
                return;
            }
            out += '$' + std::to_string(++count);
        });
    return out;
}

std::vector<std::string> SqlText::identifiers(std::string_view sql) {
    std::vector<std::string> words;
    scan(
        sql, [](std::string_view) {},
        [&](std::string_view word, bool quoted) {
            if (quoted) words.emplace_back(word.substr(1, word.size() >= 2 ? word.size() - 2 : 0));
            else if (!std::isdigit(static_cast<unsigned char>(word[0]))) words.emplace_back(word);
        },
        [](char) {});
    return words;
}

std::string SqlText::namedMarkers(std::string_view sql, std::vector<std::string>& names) {
    std::string out;
    out.reserve(sql.size());
    int ats = 0;  // "@" characters just seen
    const auto flush = [&] {
        out.append(static_cast<std::size_t>(ats), '@');
        ats = 0;
    };
    scan(
        sql,
        [&](std::string_view skipped) {
            flush();
            out += skipped;
        },
        [&](std::string_view word, bool quoted) {
            if (ats == 1 && !quoted) {
                names.emplace_back(word);
                out += '?';
                ats = 0;
                return;
            }
            flush();
            out += word;
        },
        [&](char c) {
            if (c == '@') {
                ++ats;
                return;
            }
            flush();
            out += c;
        });
    flush();
    return out;
}

int SqlText::statementCount(std::string_view sql) {
    int count = 0;
    bool content = false;
    scan(
        sql,
        [&](std::string_view skipped) {
            if (!isComment(skipped)) content = true;
        },
        [&](std::string_view, bool) { content = true; },
        [&](char c) {
            if (c == ';') {
                count += content ? 1 : 0;
                content = false;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                content = true;
            }
        });
    return count + (content ? 1 : 0);
}

bool SqlText::keepsSettings(std::string_view sql) {
    static constexpr std::string_view kRowStatements[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES"};
    // clang-format off
    static constexpr std::string_view kSessionWords[] = {
        "SET_CONFIG", "PG_ADVISORY_LOCK", "PG_ADVISORY_LOCK_SHARED", "PG_TRY_ADVISORY_LOCK",
        "PG_TRY_ADVISORY_LOCK_SHARED", "TEMP", "TEMPORARY"};
    // clang-format on
    bool keeps = true;
    bool first = true;
    bool afterSet = false;  // the statement's first word was SET: only SET LOCAL ends with the transaction
    scan(
        sql, [](std::string_view) {},
        [&](std::string_view word, bool quoted) {
            std::string upper;
            for (const char c : word) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (afterSet) {
                if (quoted || upper != "LOCAL") keeps = false;
                afterSet = false;
            } else if (first && !quoted && upper == "SET") {
                afterSet = true;
            } else if (first && (quoted || !among(upper, kRowStatements))) {
                keeps = false;
            }
            if (!quoted && among(upper, kSessionWords)) keeps = false;
            first = false;
        },
        [&](char c) {
            if (c == ';') {
                if (afterSet) keeps = false;
                afterSet = false;
                first = true;
            } else if (first && !std::isspace(static_cast<unsigned char>(c)) && c != '(') {
                keeps = false;
            }
        });
    return keeps && !afterSet;
}

bool SqlText::isLocalSetting(std::string_view sql) {
    if (sql.find(';') != std::string_view::npos) return false;
    int words = 0;
    bool local = false;
    scan(
        sql, [](std::string_view) {},
        [&](std::string_view word, bool quoted) {
            ++words;
            if (words == 1) local = !quoted && ascii::equalsIgnoringCase(word, "SET");
            if (words == 2) local = local && !quoted && ascii::equalsIgnoringCase(word, "LOCAL");
        },
        [](char) {});
    return local && words >= 3;
}

namespace {

// Words that write, lock rows or name a table to write, wherever they stand in a statement.
bool writes(std::string_view word) {
    return among(
        word, {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO", "TRUNCATE", "COPY", "CALL", "LOCK", "SHARE", "NOTIFY"});
}

// What may stand before "(" in a reading statement: keywords and types, and the functions that read. The
// word lists are packed by hand: the formatter would put each word on a line of its own.
// clang-format off
constexpr std::string_view kReadsWhenCalled[] = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "AS", "ON", "JOIN", "USING", "VALUES", "ANY",
    "ALL", "SOME", "OVER", "FILTER", "WITHIN", "BY", "THEN", "ELSE", "WHEN", "CASE", "IS", "LIKE", "ILIKE",
    "BETWEEN", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "OFFSET", "ROW", "ARRAY", "LATERAL", "WITH",
    "RECURSIVE", "DISTINCT", "HAVING", "ESCAPE", "COLLATE", "CAST", "NUMERIC", "DECIMAL", "VARCHAR", "CHAR",
    "CHARACTER", "VARYING", "TIMESTAMP", "TIME", "INTERVAL", "FLOAT", "COALESCE", "NULLIF", "GREATEST", "LEAST",
    "EXTRACT", "POSITION", "SUBSTRING", "SUBSTR", "TRIM", "RTRIM", "LTRIM", "BTRIM", "UPPER", "LOWER", "LENGTH",
    "CHAR_LENGTH", "REPLACE", "CONCAT", "LEFT", "RIGHT", "LPAD", "RPAD", "STRPOS", "MIN", "MAX", "SUM", "AVG",
    "COUNT", "ABS", "ROUND", "TRUNC", "FLOOR", "CEIL", "CEILING", "MOD", "POWER", "SIGN", "TO_CHAR",
    "TO_NUMBER", "TO_DATE", "TO_TIMESTAMP", "DATE_TRUNC", "DATE_PART", "NOW", "ROW_NUMBER", "RANK",
    "DENSE_RANK", "LAG", "LEAD", "STRING_AGG", "ARRAY_AGG", "BOOL_AND", "BOOL_OR", "UNNEST", "TS_RANK",
    "TS_RANK_CD", "TO_TSQUERY", "PLAINTO_TSQUERY", "TO_TSVECTOR", "CAT_WORDQUERY", "FTS_WORDS", "BM25",
    "CURRENT_SETTING"};
// clang-format on

}  // namespace

bool SqlText::onlyReads(std::string_view sql) {
    bool reads = true;
    bool first = true;
    bool ended = false;  // a ";" has ended the statement: nothing but blanks and comments may follow
    // The word just before ("quoted" with its quotes) while only blanks follow it, and the one before that:
    // "WITH up (a, b) AS" names a query's columns, it calls nothing.
    std::string_view lastWord, wordBefore;
    scan(
        sql,
        [&](std::string_view skipped) {
            if (ended && !isComment(skipped)) reads = false;
            lastWord = wordBefore = {};
        },
        [&](std::string_view word, bool quoted) {
            if (ended || (first && (quoted || !among(word, {"SELECT", "WITH", "VALUES", "SHOW"})))) reads = false;
            if (!quoted && writes(word)) reads = false;
            first = false;
            wordBefore = lastWord;
            lastWord = word;
        },
        [&](char c) {
            if (c == ';') ended = true;
            else if (ended && !std::isspace(static_cast<unsigned char>(c))) reads = false;
            const bool namesColumns = among(wordBefore, {"WITH", "RECURSIVE"});
            if (c == '(' && !lastWord.empty() && !namesColumns && !among(lastWord, kReadsWhenCalled)) reads = false;
            if (!std::isspace(static_cast<unsigned char>(c))) lastWord = wordBefore = {};
        });
    return reads && !first;
}

std::string SqlText::doubledQuotes(std::string_view text) { return vb::Replace(text, "'", "''"); }

std::string SqlText::undoubledQuotes(std::string_view text) { return vb::Replace(text, "''", "'"); }

}  // namespace kx::ado
