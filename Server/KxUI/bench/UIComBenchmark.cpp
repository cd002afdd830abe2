// UICom's calls beside the SQL they run, each pair side by side on one engine:
// - UICom.GetCurrencyList2 by name (the currency list through the factory and the data layer, turned into
//   option text with the entry marked) against "Currency_Lst" run on a connection held open and read to
//   its end;
// - UICom.GetBillToData by name (the bill-to point loaded through the factory, its address laid out by
//   the localisation component, the one-row record) against "BillTo_Sel" on a connection held open.
//
//   build/bin/kxui_com_bench                          SQLite
//   scripts/with-postgres build/bin/kxui_com_bench    SQLite and PostgreSQL
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ProductTesting.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string name;
};

// A stored procedure on a held connection, its rows read to the end.
void runHeld(const std::shared_ptr<ado::Connection>& connection, const char* procedure, const VariantList& values) {
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection));
    command->setCommandText(procedure);
    command->setCommandType(ado::adCmdStoredProc);
    Variant affected;
    const auto rows = command->Execute(affected, Variant(SafeArray::ofVariants(values)));
    for (; !rows->Eof(); rows->MoveNext()) benchmark::DoNotOptimize(rows->fieldValue(0));
}

void registerEngine(const Tenant& e) {
    auto session = make<IKxSession>("KxUtility03.KxSession");
    session->setConnectionString(e.db->connectionString());
    std::int32_t billTo = 0;
    {
        auto connection = e.db->connect();
        auto& s = connection->session();
        session->setUserID(vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'")));
        session->setBorgID(vb::CLng(s.scalar("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'demo'")));
        billTo = vb::CLng(s.scalar("SELECT MIN(BillToID) FROM BillTo"));
    }
    const auto db = e.db.get();
    const ObjectPtr com = createObject("KxUI03.UICom");

    benchmark::RegisterBenchmark((e.name + "/UICom.GetCurrencyList2").c_str(), [session, com](benchmark::State& state) {
        Variant text;
        for (auto _ : state) {
            VariantList args{Variant(session), Variant::byRef(text), Variant("EUR")};
            if (!vb::CBool(com->invoke("GetCurrencyList2", InvokeKind::Method, args))) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/Currency_Lst").c_str(), [db](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) runHeld(connection, "Currency_Lst", {});
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark((e.name + "/UICom.GetBillToData").c_str(), [session, com,
                                                                             billTo](benchmark::State& state) {
        for (auto _ : state) {
            VariantList args{Variant(session), Variant(billTo)};
            const Variant record = com->invoke("GetBillToData", InvokeKind::Method, args);
            if (record.isNothing()) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/BillTo_Sel").c_str(), [db, billTo](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) runHeld(connection, "BillTo_Sel", {Variant(billTo)});
    })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::vector<Tenant> engines;
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        engines.push_back({std::make_unique<TestDatabase>(engine, &product), name});
    }
    for (auto& e : engines) registerEngine(e);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
