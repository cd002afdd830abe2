// The primary-key columns of a table, for the ERP library's field lists ("Kx_Select_PK_Fields"). The
// table's name is a bound value, and in the one statement that names it in the text it is quoted as an
// identifier, so no name can carry other text into a statement.
#include <memory>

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

// "Kx_Select_PK_Fields": @TableName. One row per key column in key order, its name (ColumnName) spelled
// as a read of the table's columns spells it; no row for a table without a key or without the name.
void selectPkFields(ado::ProcedureCall& call) {
    ado::SqlSession& session = call.session();
    const std::string table = vb::CStr(call.arg(0));
    const bool postgres = session.engine() == "PostgreSQL";
    const ado::ResultSet keys = session.query(postgres ? kPostgresKey : kSqliteKey,
                                              {Variant(postgres ? session.quotedName(table) : table)});
    auto rows = std::make_shared<ado::RowSet>();
    rows->fields.push_back({"ColumnName", ado::adVarWChar, 128});
    rows->rows = ado::RowList(1);
    if (!keys.rowSet->rows.empty()) {
        const ado::ResultSet columns = session.query("SELECT * FROM " + session.quotedName(table) + " WHERE 1 = 0");
        for (const auto key : keys.rowSet->rows)
            for (const auto& column : columns.rowSet->fields)
                if (vb::EqualsText(column.name, vb::CStr(key[0])))
                    rows->rows.appendRow([&](std::size_t) { return Variant(column.name); });
    }
    ado::ResultSet result;
    result.rowSet = std::move(rows);
    call.returnResult(std::move(result));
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
