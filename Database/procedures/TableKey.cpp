// The primary-key columns of a table, for the ERP library's field lists ("Kx_Select_PK_Fields"). The
// name given is looked up among the schema's own tables (in any case, SchemaTable.h), never an excluded
// table; only the name found reaches a statement, bound as a value or quoted as an identifier, so no name
// can carry other text into one.
#include <memory>
#include <string>
#include <vector>

#include "Database/procedures/SchemaTable.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

constexpr const char* kSqliteKey = "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk";
constexpr const char* kPostgresKey =
    "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
    "WHERE i.indisprimary AND i.indrelid = CAST(to_regclass(CAST(? AS TEXT)) AS OID) "
    "ORDER BY array_position(CAST(i.indkey AS SMALLINT[]), a.attnum)";

void returnNames(ado::ProcedureCall& call, const std::vector<std::string>& names) {
    auto rows = std::make_shared<ado::RowSet>();
    rows->fields.push_back({"ColumnName", ado::adVarWChar, 128});
    rows->rows = ado::RowList(1);
    for (const auto& name : names) rows->rows.appendRow([&](std::size_t) { return Variant(name); });
    ado::ResultSet result;
    result.rowSet = std::move(rows);
    call.returnResult(std::move(result));
}

// "Kx_Select_PK_Fields": @TableName. One row per key column in key order, its name (ColumnName) spelled
// as a read of the table's columns spells it; no row for a table without a key or without the name.
void selectPkFields(ado::ProcedureCall& call) {
    ado::SqlSession& session = call.session();
    const std::string table = schemaTable(session, vb::CStr(call.arg(0)));
    const bool postgres = session.engine() == "PostgreSQL";
    if (table.empty()) return returnNames(call, {});
    const ado::ResultSet keys =
        session.query(postgres ? kPostgresKey : kSqliteKey, {Variant(postgres ? session.quotedName(table) : table)});
    std::vector<std::string> names;
    if (!keys.rowSet->rows.empty()) {
        const ado::ResultSet columns = session.query("SELECT * FROM " + session.quotedName(table) + " WHERE 1 = 0");
        for (const auto key : keys.rowSet->rows)
            for (const auto& column : columns.rowSet->fields)
                if (vb::EqualsText(column.name, vb::CStr(key[0]))) names.push_back(column.name);
    }
    returnNames(call, names);
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Kx_Select_PK_Fields",
     selectPkFields,
     {{"@TableName", ado::adVarWChar, ado::adParamInput, 128}},
     "The primary-key columns of a table, in key order",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
