// The access inventory (docs/access.md) read back, and the members it must list: every member of a class
// a caller creates by ProgID that takes a session. A member takes a session when one of its arguments is
// an IKxSession, or when it is a method of a class a caller hands a session through a property (a Let or
// Set of an IKxSession: the reports' and the executors' `Session`, the catalogue's `KxSess`) and takes
// none itself: it acts with the session it was handed. The property that holds the session, and the
// other properties of such a class, only keep the object's own settings and are no rows.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace kx {
class DispatchTable;
}

namespace kx::access {

// One row of the page: `ProgID.Member` | kind | rule, under its section ("KxWF03").
struct InventoryRow {
    std::string member;  // without the backticks: "KxWF03.BorgApprovalTemplate.Delete"
    std::string kind;
    std::string rule;
    std::string section;
    int line = 0;             // 1-based, for messages
    bool inBackticks = true;  // the first column was written as `ProgID.Member`
};

struct InventoryPage {
    std::vector<std::string> kinds;  // the first column of the kinds table ("| kind | ... |")
    std::vector<InventoryRow> rows;  // the rows of every member table, in page order
};

// The section whose rows are members that write without taking a session: they stand beside the others,
// and a member that takes a session listed only there is still missing.
inline constexpr const char* kNoSessionSection = "Members that write without taking a session";

InventoryPage readInventory(const std::string& text);

// A class's members as its dispatch table names them, and those of them that take a session, each with
// how ("an IKxSession argument", "the session handed through Session").
struct ClassMembers {
    std::vector<std::string> members;
    std::map<std::string, std::string> sessionTaking;
};
// ProgID -> its members.
using Classes = std::map<std::string, ClassMembers>;

// Every class of progIds created by ProgID and its dispatch table walked; a class that cannot be created
// is left out (named in notCreated).
Classes walkDispatchTables(const std::vector<std::string>& progIds, std::vector<std::string>& notCreated);

// What is wrong with the page, one line each: a member that takes a session and has no row outside the
// section of members without a session, a row naming no member, a row whose kind the kinds table does not
// define, a member listed twice, a first column not written in backticks, a `delegates` row that names no
// member of the page (nothing to hold it to), and a "writes:" that names no table.
std::vector<std::string> inventoryProblems(const InventoryPage& page, const Classes& classes);

// The property through which a caller hands a class a session (a Let or Set of an IKxSession: "Session",
// "KxSess"), or "" when the class has none.
std::string sessionProperty(const DispatchTable& table);

// The rows of the page a `delegates` row names in backticks, in the order named: `ProgID.Class.Member`, or
// `Class.Member` of the row's own component, or `Member` of the row's own class (`GetHeader`); a name that is
// no row of the page is left out.
std::vector<const InventoryRow*> delegatedRows(const InventoryRow& row, const InventoryPage& page);

// The tables a row says its member writes, in its rule's "writes: Table1, Table2" (none when it says none).
std::vector<std::string> declaredWrites(const std::string& rule);

// "KxWF03.BorgApprovalTemplate.Delete" -> {"KxWF03.BorgApprovalTemplate", "Delete"}.
std::pair<std::string, std::string> splitMember(const std::string& member);

}  // namespace kx::access
