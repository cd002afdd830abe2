// Module ErpDatabase: how every class of ErpAssist03 reaches the product's database. Connections open
// on the older utility component's connection string for "Ordavia" (not the signed-in user's, not the
// system's data-access classes), and only the tables of the ERP's table list can be named.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx::ado {
class Connection;
class Recordset;
}  // namespace kx::ado

namespace kx::erpassist::ErpDatabase {

// The tables no gateway may read or write are the database's excluded tables (db::kExcludedTables),
// the one list every member that takes a table name from data keeps out. Every table of the schema is
// either offered or excluded there (ErpAssist's tests walk the migrated schema to keep it so).

// A new connection with the command time-out given.
std::shared_ptr<ado::Connection> open(std::int32_t commandTimeout);
// The tables the ERP may reach, in the order of the schema listing: the base tables (no views, no system
// tables) less the excluded ones.
std::vector<std::string> tables(ado::Connection& connection);
// Closes what an operation opened (either may be null); a failure to close changes nothing a caller
// can see, so it is passed over.
void closeQuietly(const std::shared_ptr<ado::Recordset>& rows, const std::shared_ptr<ado::Connection>& connection);
// The listed spelling of a table name given in any case; raises 50115 for a name the list does not hold,
// and for one holding a NUL (db::isLookupName) without reading the list.
std::string listedTable(ado::Connection& connection, const std::string& name);
// Whether a column of a listed table is offered: not one that holds a session GUID (db::kExcludedColumns).
// A column left out is no field of the table's list, so it is neither read, nor written, nor searched on.
bool offeredColumn(const std::string& table, const std::string& column);

}  // namespace kx::erpassist::ErpDatabase
