// UICom's calls beside the SQL they run, each pair side by side on one engine:
// - UICom.GetCurrencyList2 by name (the currency list through the factory and the data layer, turned into
//   option text with the entry marked) against "Currency_Lst" run on a connection held open and read to
//   its end;
// - UICom.GetBillToData by name (the bill-to point loaded through the factory, its address laid out by
//   the localisation component, the one-row record) against "BillTo_Sel" on a connection held open;
// - the KxCom user record another user's details come from (`SysUser.GetData` and `GetDataByLoginID` of a
//   user below the signed-in demonstration user's organization: the sign-in and the reach asked, the row
//   copied) against "SysUser_Sel" on a connection held open.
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
#include "Server/References/KxCom03.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedInSession.h"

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
    std::int32_t billTo = 0, buyer = 0;
    std::shared_ptr<IKxSession> signedIn;
    {
        auto connection = e.db->connect();
        auto& s = connection->session();
        session->setUserID(vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'")));
        session->setBorgID(vb::CLng(s.scalar("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'demo'")));
        billTo = vb::CLng(s.scalar("SELECT MIN(BillToID) FROM BillTo"));
        buyer = vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'"));
        signedIn = signedInSession(e.db->connectionString(), session->UserID(), session->BorgID());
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

    // The buyer works in an organization below the demonstration user's: in reach, read.
    benchmark::RegisterBenchmark((e.name + "/SysUser.GetData").c_str(), [signedIn, buyer](benchmark::State& state) {
        const auto user = make<ISysUser>("KxCom03.SysUser");
        for (auto _ : state) {
            user->LetProperty("SysUserID", Variant(buyer));
            if (!user->GetData(signedIn)) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/SysUser.GetDataByLoginID").c_str(), [signedIn](benchmark::State& state) {
        const auto user = make<ISysUser>("KxCom03.SysUser");
        for (auto _ : state) {
            user->LetProperty("LoginID", Variant("buyer"));
            if (!user->GetDataByLoginID(signedIn)) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/SysUser_Sel").c_str(), [db, buyer](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) runHeld(connection, "SysUser_Sel", {Variant(buyer)});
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
