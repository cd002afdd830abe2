// The schema's own table a name names, for the procedures that read a table named by data (the report
// pick list, the key columns' procedure): the session's own tables only, never a view, an engine's
// catalogue (sqlite_master, pg_authid, pg_stat_activity, information_schema) or an excluded table. Only
// the name it answers reaches a statement, quoted as an identifier, so no name carries other text into
// one. One name is looked up, not the whole listing: the pick list asks on every call. The exclusion is
// asked of the table found, not of the name given: a name the engine reads otherwise than this code
// does (PostgreSQL reads a bound text only up to a NUL) would otherwise find an excluded table unasked.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Database/procedures/ExcludedTables.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// The table of the session's own schema that the name names in any letter case, spelled as the engine
// keeps it; "" when none does, when it is an excluded table, or when the name is no name to look up
// (isLookupName). PostgreSQL keeps the schema scripts' unquoted names folded to lower case, so the
// folded name is looked up through the catalogue's index.
inline std::string schemaTable(ado::SqlSession& session, std::string_view name) {
    if (!isLookupName(name)) return "";
    const bool postgres = session.engine() == "PostgreSQL";
    const Variant found = session.scalar(
        postgres ? "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                   "current_schema() AND c.relkind IN ('r', 'p') AND c.relname = LOWER(CAST(? AS TEXT))"
                 : "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE AND name NOT "
                   "LIKE 'sqlite!_%' ESCAPE '!'",
        {Variant(std::string(name))});
    if (found.isNull()) return "";
    const std::string table = vb::CStr(found);
    return isExcludedTable(table) ? "" : table;
}

// The columns of a table schemaTable answered that the names name in any letter case, spelled as a read of
// the table spells them, one for each name in its order: "" where no column has the name, where it is an
// excluded column, or where the name is no name to look up. The columns are those of one empty read of the
// table, so a view's or a catalogue's never are; the pick list asks for two names at every call.
inline std::vector<std::string> schemaColumns(ado::SqlSession& session, const std::string& table,
                                              std::initializer_list<std::string_view> names) {
    const ado::ResultSet columns = session.query("SELECT * FROM " + session.quotedName(table) + " WHERE 1 = 0");
    std::vector<std::string> found;
    for (const std::string_view name : names) {
        std::string spelt;
        if (isLookupName(name))
            for (const auto& column : columns.rowSet->fields)
                if (vb::EqualsText(column.name, name)) {
                    if (!isExcludedColumn(table, column.name)) spelt = column.name;
                    break;
                }
        found.push_back(std::move(spelt));
    }
    return found;
}

}  // namespace kx::db
