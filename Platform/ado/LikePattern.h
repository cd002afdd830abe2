// LIKE searches that read the same on both engines: the caller's text is escaped so "%", "_" and "\"
// match themselves, and letters compare without regard to case by one rule on both engines (ASCII
// letters only, as SQLite's LIKE does; other characters exactly). On PostgreSQL the comparison runs in
// the "C" collation, so it works on case-insensitive columns too, whose collation LIKE cannot use.
#pragma once
#include <string>
#include <string_view>

namespace kx::ado {

class LikePattern {
public:
    // The text with "\", "%" and "_" escaped by "\".
    static std::string escape(std::string_view text);
    static std::string contains(std::string_view text) { return "%" + escape(text) + "%"; }
    static std::string startsWith(std::string_view text) { return escape(text) + "%"; }
    // "<column> LIKE ?" for the engine ("SQLite" or "PostgreSQL") with the shared case rule and escape.
    static std::string condition(std::string_view engine, std::string_view column);

    // The range [low, high) that every text an escaped pattern matches lies in when ASCII letters compare
    // without regard to case (SQLite's NOCASE), both bounds in lower case: the pattern's literal head
    // and that head with its last character raised by one. low is empty when the pattern starts with a
    // wildcard; high when no text above the head can be written.
    struct Range {
        std::string low, high;
    };
    static Range caseFoldedRange(std::string_view pattern);
};

}  // namespace kx::ado
