// Reading SQL text without running it: where the "?" markers are and which words it names, skipping
// string literals, quoted identifiers, dollar-quoted bodies and comments. The PostgreSQL driver uses
// it to number markers ($1, $2 ...) and to give result columns the spelling the text uses.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kx::ado {

class SqlText {
public:
    // The text with each "?" marker replaced by $1, $2 ...; count receives the number of markers.
    static std::string numberedMarkers(std::string_view sql, int& count);
    // Every identifier of the text in order of appearance: bare words and the insides of "quoted" names.
    static std::vector<std::string> identifiers(std::string_view sql);
    // The text with each "@name" marker replaced by "?"; names receives the names in order of appearance
    // (a name used twice appears twice). "@@name" is no marker.
    static std::string namedMarkers(std::string_view sql, std::vector<std::string>& names);
    // How many statements the text holds: parts between ";" that hold more than blanks and comments.
    static int statementCount(std::string_view sql);
    // Whether running the text leaves a session's settings as they were: every statement reads or
    // changes rows (SELECT, INSERT, UPDATE, DELETE, WITH, VALUES) and calls nothing that sets a
    // setting, takes a session lock or makes a temporary table, or is a SET LOCAL (which ends with
    // its transaction). Errs on the side of false.
    static bool keepsSettings(std::string_view sql);
    // Whether the text is one SET LOCAL statement and nothing else (no ";" at all).
    static bool isLocalSetting(std::string_view sql);
    // Whether the text is one statement that only reads: it starts with SELECT, WITH, VALUES or SHOW,
    // names no writing or locking word (INSERT, UPDATE, DELETE, MERGE, INTO, FOR SHARE ...), and calls
    // only functions known to read (aggregates, text, number, date and full-text functions). Errs on
    // the side of false: a function it does not know makes the text a writing one.
    static bool onlyReads(std::string_view sql);

    //! A text as the body of an SQL text literal: every apostrophe doubled. The document lists' name
    //! filters travel so, as the pages and the legacy list calls have always sent them to procedures that
    //! spliced them between quotes; the procedures now bind every value instead, so they read the body
    //! back (`undoubledQuotes`) and match the name the user typed. The catalogue's search statements write
    //! their few literals with it too.
    static std::string doubledQuotes(std::string_view text);
    //! A text literal's body read back: each pair of apostrophes, from the left, as one.
    static std::string undoubledQuotes(std::string_view text);
};

}  // namespace kx::ado
