// The schema's own table a name names, for the procedures that read a table named by data (the report
// pick list, the key columns' procedure): the session's own tables only, never a view, an engine's
// catalogue (sqlite_master, pg_authid, pg_stat_activity, information_schema) or an excluded table. Only
// the name it answers reaches a statement, quoted as an identifier, so no name carries other text into
// one. One name is looked up, not the whole listing: the pick list asks on every call.
#pragma once
#include <string>
#include <string_view>

#include "Database/procedures/ExcludedTables.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// The table of the session's own schema that the name names in any letter case, spelled as the engine
// keeps it; "" when none does, or when it is an excluded table. PostgreSQL keeps the schema scripts'
// unquoted names folded to lower case, so the folded name is looked up through the catalogue's index.
inline std::string schemaTable(ado::SqlSession& session, std::string_view name) {
    if (name.empty() || isExcludedTable(name)) return "";
    const bool postgres = session.engine() == "PostgreSQL";
    const Variant found = session.scalar(
        postgres ? "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                   "current_schema() AND c.relkind IN ('r', 'p') AND c.relname = LOWER(CAST(? AS TEXT))"
                 : "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE AND name NOT "
                   "LIKE 'sqlite!_%' ESCAPE '!'",
        {Variant(std::string(name))});
    return found.isNull() ? "" : vb::CStr(found);
}

}  // namespace kx::db
