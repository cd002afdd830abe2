// The tables that no member taking a table name from data may read or write, whatever a data row or a
// caller names: sign-in credentials (password hashes), signed-in sessions, privileges, and payment cards
// with the users and organizations they are offered to. Reading a hash or a session GUID lets the reader
// take over a user; writing one lets a writer sign in as anyone, grant itself privileges or charge
// another's card. One list for every such reader (the report pick list, the key columns' procedure, the
// ERP gateway), so a table added to it is closed to all at once; beside it the columns of other tables
// that hold a session GUID (an edit lock's holder), closed to the readers that name columns. Header only,
// so a component includes it without linking the database library.
#pragma once
#include <initializer_list>
#include <string_view>

#include "Platform/com/VbString.h"

namespace kx::db {

inline constexpr const char* kExcludedTables[] = {"SysUserCredential", "UserSession",       "SysUserPrivilege",
                                                  "PaymentMethod",     "UserPaymentMethod", "BorgPaymentMethod"};

// Columns of offered tables that hold the GUID of a signed-in session.
struct ExcludedColumn {
    const char* table;
    const char* column;
};
inline constexpr ExcludedColumn kExcludedColumns[] = {{"Req", "LockGUID"}, {"PO", "LockGUID"}};

// Whether a table or column name taken from data may be looked up at all: not empty, and holding no NUL.
// An engine may read a bound text only up to its first NUL (PostgreSQL does), so "UserSession" and a NUL
// would name to it the table that this code, reading the whole name, finds no excluded one. Every door
// that takes such a name refuses one that is not, before any engine sees it.
inline bool isLookupName(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// Whether a table name, in any letter case, is one of the excluded tables. Names are compared whole:
// a quoted or schema-qualified spelling never reaches a statement unlisted, so it needs no unwrapping.
inline bool isExcludedTable(std::string_view name) {
    for (const char* table : kExcludedTables)
        if (vb::EqualsText(name, table)) return true;
    return false;
}

// Whether a column of a table, in any letter case, is excluded: one of the excluded columns, or any
// column of an excluded table. Compared whole, as the tables are.
inline bool isExcludedColumn(std::string_view table, std::string_view column) {
    if (isExcludedTable(table)) return true;
    for (const ExcludedColumn& excluded : kExcludedColumns)
        if (vb::EqualsText(table, excluded.table) && vb::EqualsText(column, excluded.column)) return true;
    return false;
}

// Whether a read of these columns of the table reaches anything excluded.
inline bool readsExcluded(std::string_view table, std::initializer_list<std::string_view> columns) {
    for (const std::string_view column : columns)
        if (isExcludedColumn(table, column)) return true;
    return isExcludedTable(table);
}

}  // namespace kx::db
