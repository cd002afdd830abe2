// What the facade benchmarks share: the product database on each engine this host has, generated rows,
// the demonstration user's session, and the yardsticks' reader (a statement or procedure read into a
// client-side recordset on a connection held open).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RowSource.h"

namespace kx::bench {

using test::numbers;

struct EngineDatabase {
    std::unique_ptr<test::TestDatabase> db;
    std::string name;
};

// A migrated product database on SQLite and, when a server is reachable, on PostgreSQL.
inline std::vector<EngineDatabase> productDatabases() {
    static const test::DatabaseTemplate product{"product",
                                                [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::vector<EngineDatabase> engines;
    for (const auto& [engine, name] :
         {std::pair{test::Engine::SQLite, "SQLite"}, {test::Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!test::TestDatabase::available(engine)) continue;
        engines.push_back({std::make_unique<test::TestDatabase>(engine, &product), name});
    }
    return engines;
}

// The demonstration user's session on the database, as the facade's calls take it.
inline std::shared_ptr<IKxSession> demoSession(test::TestDatabase& db) {
    auto session = test::make<IKxSession>("KxUtility03.KxSession");
    session->setConnectionString(db.connectionString());
    auto connection = db.connect();
    session->setUserID(vb::CLng(connection->session().scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'")));
    session->setBorgID(vb::CLng(connection->session().scalar("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'demo'")));
    return session;
}

// A statement or procedure with its input values, read into a client-side recordset on a connection
// held open, as the yardsticks read what the facade reads.
template <typename Connection>
std::shared_ptr<ado::Recordset> clientRows(const Connection& connection, const std::string& text, std::int32_t type,
                                           const VariantList& values) {
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection));
    command->setCommandText(text);
    command->setCommandType(type);
    for (const Variant& v : values) {
        const std::int32_t valueType = v.valueType() == vtString ? ado::adVarWChar
                                       : v.valueType() == vtDate ? ado::adDBTimeStamp
                                                                 : ado::adInteger;
        command->Parameters()->Append(command->CreateParameter("", valueType, ado::adParamInput, 4000, v));
    }
    auto rows = std::make_shared<ado::Recordset>();
    rows->setCursorLocation(ado::adUseClient);
    rows->Open(Variant(command), Variant::missing(), ado::adOpenStatic, ado::adLockReadOnly, type);
    return rows;
}

}  // namespace kx::bench
