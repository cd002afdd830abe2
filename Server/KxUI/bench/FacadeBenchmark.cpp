// The facade's calls beside the stored procedures they run: UIUtility.GetAppIniValue, as a page calls
// it by name (the facade makes the configuration object through the factory, which runs "AppIni_Sel"
// through the data layer), against "AppIni_Sel" run on a connection held open.
//
//   build/bin/kxui_bench                          SQLite
//   scripts/with-postgres build/bin/kxui_bench    SQLite and PostgreSQL
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Testing/ProductTesting.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string name;
};

const VariantList kKey = {Variant("Ordavia"), Variant("Paging"), Variant("Page Size")};

void registerEngine(const Tenant& e) {
    auto session = make<IKxSession>("KxUtility03.KxSession");
    session->setConnectionString(e.db->connectionString());
    const ObjectPtr utility = createObject("KxUI03.UIUtility");

    benchmark::RegisterBenchmark((e.name + "/UIUtility.GetAppIniValue").c_str(), [session, utility](benchmark::State& state) {
        Variant value;
        for (auto _ : state) {
            VariantList args{Variant(session), Variant("Page Size"), Variant("Paging"), Variant("Ordavia"),
                             Variant::byRef(value)};
            if (!vb::CBool(utility->invoke("GetAppIniValue", InvokeKind::Method, args))) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);

    const auto db = e.db.get();
    benchmark::RegisterBenchmark((e.name + "/AppIni_Sel").c_str(), [db](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            auto command = std::make_shared<ado::Command>();
            command->setActiveConnection(Variant(connection));
            command->setCommandText("AppIni_Sel");
            command->setCommandType(ado::adCmdStoredProc);
            for (const Variant& v : kKey)
                command->Parameters()->Append(command->CreateParameter("", ado::adVarWChar, ado::adParamInput, 50, v));
            Variant affected;
            const auto rows = command->Execute(affected);
            benchmark::DoNotOptimize(rows->fieldValue(3));
        }
    })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::vector<Tenant> engines;
    for (const auto& [engine, name] :
         {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        engines.push_back({std::make_unique<TestDatabase>(engine, &product), name});
    }
    for (const auto& e : engines) registerEngine(e);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
