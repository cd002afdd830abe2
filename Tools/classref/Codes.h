// The codes the reference explains: numbers (and a few texts) that arguments, properties and recordset
// columns hold, with each value's meaning. Each set names where its values stand, read anew at every
// run: a code table of the schema or the seed data (a query), an enumeration in a header, or, where the
// code holds them nowhere, a list written here with a note saying so. A set moves to a header of
// constants by giving its `enumeration` in place of its `query`.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Tools/classref/ReferenceDatabase.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::classref {

struct CodeValue {
    std::string value;    // "65"
    std::string code;     // "RESEND"; the enumerator's name for an enumeration
    std::string meaning;  // "To Be Resent"
};

struct CodeSet {
    std::string title;                 // the heading: "Order statuses"
    std::vector<std::string> holders;  // the ends of the names that hold one: "POStatusID" (see holds)
    // Where the values stand; exactly one is given.
    std::string query{};              // SELECT value, code, meaning FROM a code table
    std::string enumeration{};        // "Server/References/KxCat03.h:CatPartNumType"
    std::vector<CodeValue> listed{};  // held nowhere in the code
    std::string note{};               // what the reference says of the set
};

// The sets the reference explains, in the order it lists them.
const std::vector<CodeSet>& codeSets();

// Whether name (an argument's, a property's or a column's) holds a set's code: it ends with one of the
// holders, at the start of a word ("plngNextApprovalStatusID" holds "ApprovalStatusID").
bool holds(std::string_view name, const CodeSet& set);

// The comment above an enumeration in text, its lines joined: what the values mean together.
std::string enumerationComment(std::string_view text, const std::string& name);

// The values of a set, from where it says they stand.
std::vector<CodeValue> valuesOf(const CodeSet& set, const SourceIndex& sources, ReferenceDatabase& database);

// The values of an enumeration written in text: each enumerator, its value (counted on from the one
// before when it gives none) and the comment after it as its meaning.
std::vector<CodeValue> enumerationIn(std::string_view text, const std::string& name);

}  // namespace kx::classref
