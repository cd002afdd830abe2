/*
 * Brings code tables, header enumerations and written lists into one shape, value, code and
 * meaning, and decides which names carry which set. codeSets() is the fixed table behind this: a
 * set's holders feed holds(), and its query or enumeration feeds valuesOf(). That either runs the
 * query on the ReferenceDatabase or passes a header's text from the SourceIndex to
 * enumerationIn(). The enumeration readers use plain string searches, so they depend on how the
 * header is laid out.
 */
#include "Tools/classref/Codes.h"

#include <cctype>
#include <stdexcept>

#include "Platform/com/AsciiText.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::classref {
namespace {

// The standard columns of the status tables: the code and meaning the product gives each row (an
// organization renames the Buyer ones).
std::string statusQuery(const std::string& table) {
    // The table's name is also the stem of its key column: "POStatus" selects POStatusID,
    // VelmoraCode and VelmoraDesc. A table with other column names needs its query written out in
    // its set.
    return "SELECT " + table + "ID, VelmoraCode, VelmoraDesc FROM " + table + " ORDER BY " + table + "ID";
}

}  // namespace

const std::vector<CodeSet>& codeSets() {
    // Built on the first call and kept, so the returned reference stays valid. valuesOf() reads a
    // query's columns by position, which is why the receipt line set selects '' as its code: the
    // meaning must stay third.
    static const std::vector<CodeSet> sets = {
        {.title = "Requisition statuses", .holders = {"ReqStatusID"}, .query = statusQuery("ReqStatus")},
        {.title = "Order statuses", .holders = {"POStatusID"}, .query = statusQuery("POStatus")},
        {.title = "Order line statuses", .holders = {"OrderStatusID"}, .query = statusQuery("OrderStatus")},
        {.title = "Receiving statuses", .holders = {"ReceiveStatusID"}, .query = statusQuery("ReceiveStatus")},
        {.title = "Receipt line statuses",
         .holders = {"ReceiptItemStatusID"},
         .query = "SELECT ReceiptItemStatusID, '', ReceiptStatusDesc FROM ReceiptItemStatus ORDER BY 1"},
        {.title = "Reconciliation statuses", .holders = {"ReconcileStatusID"}, .query = statusQuery("ReconcileStatus")},
        {.title = "Approval statuses",
         .holders = {"ApprovalStatusID"},
         .query = "SELECT ApprovalStatusID, ApprovalStatusCode, ApprovalStatusDesc FROM ApprovalStatus ORDER BY 1"},
        {.title = "Approval types",
         .holders = {"ApprovalTypeID"},
         .query = "SELECT ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc FROM ApprovalType ORDER BY 1",
         .note = "The standard types; an installation adds its own rule classes as custom types."},
        {.title = "Ad hoc approval kinds",
         .holders = {"AdHocTypeID"},
         .query = "SELECT AdHocTypeID, AdHocTypeCode, AdHocTypeDesc FROM AdHocType ORDER BY 1"},
        {.title = "Part number kinds",
         .holders = {"PartNumType"},
         .enumeration = "Server/References/KxCat03.h:CatPartNumType"},
        {.title = "Catalogue sort orders",
         .holders = {"SortOrder"},
         .enumeration = "Server/References/KxCat03.h:CatSortOrder"},
        {.title = "Keyword search types",
         .holders = {"SearchType"},
         .enumeration = "Server/References/KxCat03.h:CatSearchType"},
        {.title = "Tolerance kinds",
         .holders = {"UnitPriceType", "OrderQtyType"},
         .enumeration = "Server/References/KxPOResAck03.h:ToleranceType"},
    };
    return sets;
}

bool holds(std::string_view name, const CodeSet& set) {
    for (const auto& holder : set.holders) {
        // Without this check the unsigned subtraction below would wrap around for a name shorter
        // than the holder.
        if (name.size() < holder.size()) continue;
        const std::size_t at = name.size() - holder.size();
        const bool same = ascii::equalsIgnoringCase(name.substr(at), holder);
        // At the start of a word: the name's start, after "_", or a capital after a small letter.
        const bool wordStart = at == 0 || name[at - 1] == '_' ||
                               (std::islower(static_cast<unsigned char>(name[at - 1])) &&
                                std::isupper(static_cast<unsigned char>(name[at])));
        // Both tests are needed: "ReorderStatusID" ends with "OrderStatusID" when case is ignored,
        // but its small "o" after "e" starts no word.
        if (same && wordStart) return true;
    }
    return false;
}

std::vector<CodeValue> enumerationIn(std::string_view text, const std::string& name) {
    std::size_t at = 0;
    for (at = text.find("enum " + name); at != std::string_view::npos; at = text.find("enum " + name, at + 1)) {
        // The 5 is the length of "enum ". A match that runs on into a longer identifier is passed
        // over, so "CatSort" does not stop at "enum CatSortOrder".
        const std::size_t end = at + 5 + name.size();
        if (end >= text.size() || !identifierChar(text[end])) break;
    }
    if (at == std::string_view::npos) return {};
    const std::size_t open = text.find('{', at), close = text.find('}', at);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    std::vector<CodeValue> out;
    // Counts as C++ does: "A, B = 5, C" gives 0, 5 and 6, since an explicit value resets the
    // counter.
    long next = 0;
    std::string_view body = text.substr(open + 1, close - open - 1);
    while (!body.empty()) {
        // One enumerator: up to its comma, then the comment on the same line as its meaning.
        const std::size_t comma = body.find(',');
        // Comment lines before an enumerator are not part of it.
        std::string item;
        for (std::string_view part = body.substr(0, comma); !part.empty();) {
            const std::size_t end = part.find('\n');
            const std::string line = trim(part.substr(0, end));
            if (!line.starts_with("//")) item += line;
            part = end == std::string_view::npos ? std::string_view() : part.substr(end + 1);
        }
        body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
        std::string meaning;
        if (const std::size_t line = body.find('\n'); line != std::string_view::npos) {
            const std::string rest = trim(body.substr(0, line));
            if (rest.starts_with("//")) {
                meaning = trim(rest.substr(2));
                // The comment's line is dropped whole, so a comma inside it cannot split the next
                // enumerator.
                body = body.substr(line + 1);
            }
        }
        // A comma after the last enumerator leaves only white space, which must neither be listed
        // nor advance the counter.
        if (item.empty() || item.starts_with("//")) continue;
        const std::size_t equals = item.find('=');
        const std::string enumerator = trim(item.substr(0, equals));
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. A value that does not
        // start with a number, such as another enumerator's name, makes std::stol throw.
        if (equals != std::string::npos) next = std::stol(trim(item.substr(equals + 1)), nullptr, 0);
        out.push_back({std::to_string(next), enumerator, meaning});
        ++next;
    }
    return out;
}

std::string enumerationComment(std::string_view text, const std::string& name) {
    const std::size_t at = text.find("enum " + name);
    if (at == std::string_view::npos) return {};
    std::vector<std::string> lines;
    // The walk goes upwards, with end at the newline that closes the line being looked at. The
    // first line that is not a // comment, a blank one included, stops it, so "// a" and "// b"
    // directly above give "a b".
    std::size_t end = text.rfind('\n', at);
    while (end != std::string_view::npos && end > 0) {
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        const std::string line = trim(text.substr(from, end - from));
        if (!line.starts_with("//")) break;
        lines.insert(lines.begin(), trim(line.substr(2)));
        if (start == std::string_view::npos) break;
        end = start;
    }
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
}

std::vector<CodeValue> valuesOf(const CodeSet& set, const SourceIndex& sources, ReferenceDatabase& database) {
    if (!set.listed.empty()) return set.listed;
    if (!set.enumeration.empty()) {
        const std::size_t colon = set.enumeration.rfind(':');
        const auto values =
            enumerationIn(sources.text(set.enumeration.substr(0, colon)), set.enumeration.substr(colon + 1));
        // An enumeration that is missing or has no values raises an error, while a query that
        // finds no rows just gives an empty list.
        if (values.empty()) throw std::runtime_error("kx-classref: no enumeration " + set.enumeration);
        return values;
    }
    std::vector<CodeValue> out;
    for (const auto& row : database.rows(set.query)) out.push_back({row.at(0), row.at(1), row.at(2)});
    return out;
}

}  // namespace kx::classref
