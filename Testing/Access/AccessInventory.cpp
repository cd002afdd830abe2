/*
 * Turns the inventory page's Markdown into rows, collects the members of live objects that take a
 * session, and compares the two into a list of messages. readInventory and walkDispatchTables work
 * independently, and inventoryProblems needs the results of both. Rules are kept as plain text on
 * each row and are parsed only on demand, by delegatedRows and declaredWrites. delegatedRows
 * returns pointers into the page's own rows, so the page must outlive them and its rows must not
 * be changed meanwhile.
 */
#include "Testing/Access/AccessInventory.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Tools/classref/ClassReference.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::access {
namespace {

using classref::trim;

// The cells of a table line "| a | b | c |", trimmed; the last cell keeps any "|" a rule holds.
std::vector<std::string> cellsOf(const std::string& line) {
    // Only the first two inner bars split, so "| `A.B` | list | x | y |" gives "`A.B`", "list" and
    // "x | y". The last push always runs, so callers may use front() without a check.
    std::vector<std::string> cells;
    std::string inner = trim(line);
    if (inner.starts_with('|')) inner.erase(0, 1);
    if (inner.ends_with('|')) inner.pop_back();
    std::size_t start = 0;
    for (int i = 0; i < 2; ++i) {
        const std::size_t bar = inner.find('|', start);
        if (bar == std::string::npos) break;
        cells.push_back(trim(std::string_view(inner).substr(start, bar - start)));
        start = bar + 1;
    }
    cells.push_back(trim(std::string_view(inner).substr(start)));
    return cells;
}

// A row of blank cells also counts as a separator and is skipped.
bool isSeparator(const std::string& line) { return line.find_first_not_of("|-: ") == std::string::npos; }

// A null type, an argument with no type recorded, is no session.
bool isSession(const std::type_info* type) {
    return type && classref::ClassReference::callerType(*type) == "IKxSession";
}

bool takesSessionArgument(const Signature& signature) {
    for (const auto& a : signature.arguments)
        if (isSession(a.type)) return true;
    return false;
}

}  // namespace

// Exactly one argument is asked for, which leaves out indexed properties. With several such
// properties the first in the table's order wins.
std::string sessionProperty(const DispatchTable& table) {
    for (const auto& name : table.memberNames()) {
        const auto& m = *table.find(name);
        for (const Signature* s : {&m.letSignature, &m.setSignature})
            if (s->arguments.size() == 1 && isSession(s->arguments.front().type)) return name;
    }
    return {};
}

// The last dot splits, so applying this to a ProgID again yields its component: "KxWF03.Approval"
// gives "KxWF03". Without a dot the member part is empty.
std::pair<std::string, std::string> splitMember(const std::string& member) {
    const std::size_t dot = member.rfind('.');
    if (dot == std::string::npos) return {member, {}};
    return {member.substr(0, dot), member.substr(dot + 1)};
}

std::vector<const InventoryRow*> delegatedRows(const InventoryRow& row, const InventoryPage& page) {
    static const std::regex named(R"(`(\w+(?:\.\w+){0,2})`)");
    const auto [progId, member] = splitMember(row.member);
    const std::string component = splitMember(progId).first;
    std::vector<const InventoryRow*> out;
    for (auto it = std::sregex_iterator(row.rule.begin(), row.rule.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        const auto dots = std::count(name.begin(), name.end(), '.');
        // The number of dots decides what is missing. In a row for KxA.Doc.List, `Read` becomes
        // KxA.Doc.Read, `Admin.Save` becomes KxA.Admin.Save, and a name with two dots is already
        // full.
        const std::string full = dots == 2 ? name : dots == 1 ? component + "." + name : progId + "." + name;
        // A row naming itself would otherwise pass as delegating to something.
        if (full == row.member) continue;
        // Duplicates are found by address: a name repeated in the rule adds its row once, but two
        // page rows with the same member are both kept.
        for (const auto& other : page.rows)
            if (other.member == full && std::find(out.begin(), out.end(), &other) == out.end()) out.push_back(&other);
    }
    return out;
}

std::vector<std::string> declaredWrites(const std::string& rule) {
    // A table name starts with a capital and the separator is a comma and one space. "writes: Req,
    // ReqItem" gives two tables, "writes: Req, nothing" only Req, and "writes: nothing" none.
    static const std::regex writes(R"(writes: ([A-Z]\w*(?:, [A-Z]\w*)*))");
    std::vector<std::string> tables;
    for (auto it = std::sregex_iterator(rule.begin(), rule.end(), writes); it != std::sregex_iterator(); ++it) {
        std::istringstream list((*it)[1].str());
        for (std::string table; std::getline(list, table, ',');) tables.push_back(trim(table));
    }
    return tables;
}

InventoryPage readInventory(const std::string& text) {
    InventoryPage page;
    std::istringstream in(text);
    std::string line, section, header;
    // Every line is counted, also those skipped, because the number is quoted in messages.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.starts_with("## ")) {
            section = trim(std::string_view(line).substr(3));
            header.clear();
            continue;
        }
        // Any line outside a table ends it, and an empty header makes the next table line a
        // header.
        if (!trim(line).starts_with('|')) {
            header.clear();
            continue;
        }
        if (isSeparator(line)) continue;
        const auto cells = cellsOf(line);
        if (header.empty()) {
            header = cells.front();
            continue;
        }
        if (header == "kind") {
            page.kinds.push_back(cells.front());
            continue;
        }
        // Tables with any other first heading are passed over.
        if (header != "member") continue;
        InventoryRow row;
        row.member = cells.front();
        // At least one character must stand between the backticks; otherwise the text stays as
        // written.
        row.inBackticks = row.member.size() > 2 && row.member.front() == '`' && row.member.back() == '`';
        if (row.inBackticks) row.member = row.member.substr(1, row.member.size() - 2);
        // A short row gets empty texts here, and its empty kind is then reported as undefined.
        row.kind = cells.size() > 1 ? cells[1] : "";
        row.rule = cells.size() > 2 ? cells[2] : "";
        row.section = section;
        row.line = number;
        page.rows.push_back(std::move(row));
    }
    return page;
}

Classes walkDispatchTables(const std::vector<std::string>& progIds, std::vector<std::string>& notCreated) {
    Classes classes;
    for (const auto& progId : progIds) {
        ObjectPtr object;
        try {
            object = createObject(progId);
        } catch (const std::exception& e) {
            notCreated.push_back(progId + " (" + toComError(e).description() + ")");
            continue;
        }
        const DispatchTable& table = object->dispatchTable();
        const std::string handed = sessionProperty(table);
        // The entry is made even when no member takes a session, so that rows naming the class's
        // members are still found to exist.
        ClassMembers& c = classes[progId];
        c.members = table.memberNames();
        for (const auto& name : c.members) {
            // A session argument takes precedence over a handed session. Without one only methods
            // count, so plain property reads are not recorded.
            const auto& m = *table.find(name);
            if (takesSessionArgument(m.callSignature) || takesSessionArgument(m.getSignature))
                c.sessionTaking[name] = "an IKxSession argument";
            else if (m.call && !handed.empty()) c.sessionTaking[name] = "the session handed through " + handed;
        }
    }
    return classes;
}

std::vector<std::string> inventoryProblems(const InventoryPage& page, const Classes& classes) {
    std::vector<std::string> problems;
    const std::set<std::string> kinds(page.kinds.begin(), page.kinds.end());
    std::map<std::string, int> listed;  // member -> the line of its first row outside the no-session section
    std::map<std::string, int> seen;
    for (const auto& row : page.rows) {
        const std::string at = "docs/access.md:" + std::to_string(row.line) + ": ";
        // The row is dropped before it counts as listed, so a session-taking member written this
        // way is also reported missing.
        if (!row.inBackticks) {
            problems.push_back(at + row.member + ": the first column is not `ProgID.Member` in backticks");
            continue;
        }
        const auto [progId, member] = splitMember(row.member);
        const auto c = classes.find(progId);
        const bool exists = c != classes.end() && std::find(c->second.members.begin(), c->second.members.end(),
                                                            member) != c->second.members.end();
        if (!exists) problems.push_back(at + row.member + ": no such member");
        if (!kinds.contains(row.kind))
            problems.push_back(at + row.member + ": kind \"" + row.kind + "\" is not one of the page's kinds");
        // The first line is kept, so a third listing still points to the first.
        if (const auto first = seen.find(row.member); first != seen.end())
            problems.push_back(at + row.member + ": listed again (first at line " + std::to_string(first->second) +
                               ")");
        else seen[row.member] = row.line;
        if (row.section != kNoSessionSection) listed.emplace(row.member, row.line);
        if (row.kind == "delegates" && delegatedRows(row, page).empty())
            problems.push_back(at + row.member + ": delegates to no member of the page (name each in backticks)");
        if (row.rule.find("writes:") != std::string::npos && declaredWrites(row.rule).empty())
            problems.push_back(at + row.member + ": \"writes:\" names no table");
    }
    // Both maps are sorted, so missing members follow the row problems in a stable order by ProgID
    // and name.
    for (const auto& [progId, c] : classes) {
        for (const auto& [member, how] : c.sessionTaking) {
            const std::string name = progId + "." + member;
            if (!listed.contains(name)) problems.push_back("missing: " + name + " (takes " + how + ")");
        }
    }
    return problems;
}

}  // namespace kx::access
