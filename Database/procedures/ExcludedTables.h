// The tables that no member taking a table name from data may read or write, whatever a data row or a
// caller names: sign-in credentials (password hashes), signed-in sessions, privileges, and payment cards
// with the users and organizations they are offered to. Reading a hash or a session GUID lets the reader
// take over a user; writing one lets a writer sign in as anyone, grant itself privileges or charge
// another's card. One list for every such reader (the report pick list, the key columns' procedure, the
// ERP gateway), so a table added to it is closed to all at once. Header only, so a component includes
// it without linking the database library.
#pragma once
#include <string_view>

#include "Platform/com/VbString.h"

namespace kx::db {

inline constexpr const char* kExcludedTables[] = {"SysUserCredential", "UserSession",       "SysUserPrivilege",
                                                  "PaymentMethod",     "UserPaymentMethod", "BorgPaymentMethod"};

// Whether a table name, in any letter case, is one of the excluded tables. Names are compared whole:
// a quoted or schema-qualified spelling never reaches a statement unlisted, so it needs no unwrapping.
inline bool isExcludedTable(std::string_view name) {
    for (const char* table : kExcludedTables)
        if (vb::EqualsText(name, table)) return true;
    return false;
}

}  // namespace kx::db
