/*
 * Opens and closes the ERP connections and decides which table and column names may be used on
 * them. A name from a caller goes through listedTable, which compares it with the filtered schema
 * listing and hands back the listing's own spelling for use in SQL text.
 */
#include "Server/ErpAssist/ErpDatabase.h"

#include "Database/procedures/ExcludedTables.h"
#include "Outside/OlderUtility/UtilityDataSource.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::erpassist::ErpDatabase {
namespace {

constexpr std::int32_t kNotListed = 50115;

}  // namespace

std::shared_ptr<ado::Connection> open(std::int32_t commandTimeout) {
    auto connection = std::make_shared<ado::Connection>();
    connection->setCommandTimeout(commandTimeout);
    connection->setConnectionString(olderutility::UtilityDataSource().GetConnString("Ordavia"));
    // The login arguments stay empty because the connection string carries what is needed; the
    // open is synchronous, so the caller gets a usable connection.
    connection->Open("", "", "", ado::adConnectUnspecified);
    return connection;
}

void closeQuietly(const std::shared_ptr<ado::Recordset>& rows, const std::shared_ptr<ado::Connection>& connection) {
    // The recordset goes before the connection it reads from. Each has its own try, so a recordset
    // that fails to close does not keep the connection open.
    try {
        if (rows && rows->State() == ado::adStateOpen) rows->Close();
    } catch (const ComError&) {}
    try {
        if (connection && connection->State() == ado::adStateOpen) connection->Close();
    } catch (const ComError&) {}
}

std::vector<std::string> tables(ado::Connection& connection) {
    std::vector<std::string> names;
    const auto listing = connection.OpenSchema(ado::adSchemaTables);
    for (; !listing->Eof(); listing->MoveNext()) {
        // The schema listing also holds views and system tables under other type names.
        if (vb::CStr(listing->Collect(Variant("TABLE_TYPE"))) != "TABLE") continue;
        const std::string name = vb::CStr(listing->Collect(Variant("TABLE_NAME")));
        if (!db::isExcludedTable(name)) names.push_back(name);
    }
    return names;
}

std::string listedTable(ado::Connection& connection, const std::string& name) {
    // A name no engine reads as this code does (one holding a NUL) is no listed name, whatever it starts with.
    if (!db::isLookupName(name)) SuppERPError::raise(kNotListed, "ErpDatabase!listedTable", {Variant(name)});
    for (const std::string& table : tables(connection))
        if (vb::EqualsText(table, name)) return table;
    // An excluded table ends here just like an unknown one, because tables() has already left it
    // out.
    SuppERPError::raise(kNotListed, "ErpDatabase!listedTable", {Variant(name)});
}

bool offeredColumn(const std::string& table, const std::string& column) { return !db::isExcludedColumn(table, column); }

}  // namespace kx::erpassist::ErpDatabase
