// The catalogue searches a user makes, for the first page they see (the search's row limit, by short
// description), on a generated catalogue: by supplier, by part number, by leaf and by top-level
// commodity, by a rare and by a very common keyword, and with no criteria. Each runs through
// PartSearch.ListParts as the web tier calls it, and side by side as the hand-written best query for
// the same rows on the same engine; before timing, the two must return the same parts.
//
//   build/bin/kxcat_bench [--parts=100000]                       SQLite
//   scripts/with-postgres build/bin/kxcat_bench --parts=1000000  SQLite and PostgreSQL
//
// The catalogue: 100 suppliers, 10 top-level commodities of 100 leaves each, one English description,
// supplier part number and dollar price per part, all visible to the demonstration organization.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/References/KxCat03.h"
#include "Testing/ProductTesting.h"

namespace {

using namespace kx;
using namespace kx::test;

constexpr int kSuppliers = 100, kTops = 10, kLeaves = 100, kBase = 1000, kPage = 500;

struct Catalogue {
    std::unique_ptr<TestDatabase> db;
    std::string engine;
    std::int32_t borg = 0;
};

// The numbers 1..n as a row source both engines know.
std::string numbers(const std::string& name, long n) {
    return "WITH RECURSIVE " + name + "(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM " + name + " WHERE i < " +
           std::to_string(n) + ") ";
}

// A leaf's left number: top t, leaf j.
std::string leafLNum(const std::string& i) {
    return "(" + std::to_string(kBase) + " + ((" + i + ") % " + std::to_string(kTops * kLeaves) + ") / " +
           std::to_string(kLeaves) + " * " + std::to_string(2 * kLeaves + 2) + " + 1 + 2 * ((" + i + ") % " +
           std::to_string(kLeaves) + "))";
}

// The load's tables lose their secondary indexes and triggers while it runs; what those triggers keep
// (the full-text index, the description coverage) is then made once for all rows, as the migrations
// make it, and the indexes are built over the loaded rows. Returns the statements that put them back.
std::vector<std::string> setAside(ado::SqlSession& s) {
    const std::string tables = "('cat_partinfo', 'cat_partnum', 'cat_price', 'cat_partdesc')";
    std::vector<std::string> restore;
    const bool sqlite = s.engine() == "SQLite";
    const auto result =
        s.query(sqlite ? "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT "
                         "NULL AND lower(tbl_name) IN " +
                             tables + " ORDER BY type"
                       : "SELECT 'index', indexname, indexdef FROM pg_indexes WHERE tablename IN " + tables +
                             " AND indexname NOT IN (SELECT conname FROM pg_constraint)");
    for (const auto& row : result.rowSet->rows) {
        s.execute("DROP " + vb::CStr(Variant(row[0])) + " " + vb::CStr(Variant(row[1])));
        restore.push_back(vb::CStr(Variant(row[2])));
    }
    // PostgreSQL fires no trigger in the replication role, the foreign keys' checks included: the rows
    // are made consistent by the load itself.
    if (!sqlite) {
        s.execute("SET LOCAL session_replication_role = replica");
        restore.push_back("SET LOCAL session_replication_role = origin");
    }
    return restore;
}

void putBack(ado::SqlSession& s, const std::vector<std::string>& restore) {
    for (const std::string& statement : restore) s.execute(statement);
    if (s.engine() == "SQLite") s.execute("INSERT INTO Cat_PartDescFts (Cat_PartDescFts) VALUES ('rebuild')");
    s.execute("DELETE FROM Cat_PartDescCoverage");
    s.execute("INSERT INTO Cat_PartDescCoverage (LangKey, Parts) SELECT '', count(*) FROM Cat_PartInfo");
    s.execute(
        "INSERT INTO Cat_PartDescCoverage (LangKey, Parts) SELECT lower(LangCode), count(DISTINCT PartID) FROM "
        "Cat_PartDesc WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL GROUP BY lower(LangCode)");
}

void generate(ado::SqlSession& s, long parts) {
    const auto started = std::chrono::steady_clock::now();
    s.setTimeout(0);  // bulk statements run as long as they take
    // The load's pages stay in memory until it commits, rather than being read back from the file.
    if (s.engine() == "SQLite") s.execute("PRAGMA cache_size = -1000000");
    s.begin(ado::adXactReadCommitted);
    // PostgreSQL builds the indexes after the load in memory rather than in passes over temporary files.
    if (s.engine() != "SQLite") s.execute("SET LOCAL maintenance_work_mem = '1GB'");
    const std::string width = std::to_string(2 * kLeaves + 2);
    s.execute(numbers("t", kTops) + "INSERT INTO Commodity (ParentID, LNum, RNum, Description) SELECT 0, " +
              std::to_string(kBase) + " + (i - 1) * " + width + ", " + std::to_string(kBase) + " + i * " + width +
              " - 1, 'Top ' || i FROM t");
    s.execute(numbers("j", kLeaves) +
              "INSERT INTO Commodity (ParentID, LNum, RNum, Description) SELECT c.CommodityID, c.LNum - 1 + 2 * j.i, "
              "c.LNum + 2 * j.i, 'Leaf ' || c.LNum || '.' || j.i FROM Commodity c, j WHERE c.Description LIKE 'Top %'");
    s.execute(numbers("n", kSuppliers) +
              "INSERT INTO Supplier (SupplierID, Code, Name) SELECT 10000 + i, 'S' || i, 'Supplier ' || i FROM n");
    s.execute("INSERT INTO Mfr (MfrID, Code, Name) VALUES (10000, 'GEN', 'Generic')");
    s.execute(
        "INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) SELECT b.BorgID, "
        "s.SupplierID, s.SupplierID, 0 FROM Borg b, Supplier s WHERE b.BorgName = 'Demonstration Organization' "
        "AND s.SupplierID > 10000");
    s.execute(
        "INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID) SELECT SupplierID, SupplierID FROM "
        "Supplier WHERE SupplierID > 10000");
    s.execute("INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) SELECT BorgID, 0, " +
              std::to_string(kBase) + ", " + std::to_string(kBase + kTops * (2 * kLeaves + 2)) +
              ", 1 FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const std::vector<std::string> restore = setAside(s);
    const std::string id = "(1000000 + n.i)";
    s.execute(
        numbers("n", parts) +
        "INSERT INTO Cat_PartInfo (PartID, PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, "
        "SupplierPartNum) SELECT " +
        id + ", " + id + ", 10001 + n.i % " + std::to_string(kSuppliers) +
        ", 10000, c.CommodityID, c.LNum, 'EA', 'P' || n.i FROM n JOIN Commodity c ON c.LNum = " + leafLNum("n.i"));
    s.execute(
        "INSERT INTO Cat_PartNum (PartID, BuyerCatID, PartNumType, PartNum) SELECT PartID, 0, 1, "
        "SupplierPartNum FROM Cat_PartInfo WHERE PartID > 1000000");
    s.execute(
        "INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT "
        "PartID, SupplierID, SupplierID, 1 + PartID % 997, 'USD', LNum FROM Cat_PartInfo WHERE PartID > 1000000");
    // Every other part is "standard"; one in 100,000 is "zircon". PostgreSQL's full-text columns are
    // written as its trigger writes them.
    const bool sqlite = s.engine() == "SQLite";
    s.execute(std::string("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc") +
              (sqlite ? "" : ", FtsShort, FtsAll") + ") SELECT PartID, 0, 'en', d, 'Long text'" +
              (sqlite ? "" : ", to_tsvector('simple', d), to_tsvector('simple', d || ' ' || 'Long text')") +
              " FROM (SELECT PartID, 'Item ' || PartID || CASE WHEN PartID % 2 = 0 THEN ' standard' ELSE ' special' "
              "END || CASE WHEN PartID % 100000 = 7 THEN ' zircon' ELSE '' END || ' model ' || (PartID % 7919) AS d "
              "FROM Cat_PartInfo WHERE PartID > 1000000) described");
    putBack(s, restore);
    s.commit();
    s.execute("ANALYZE");
    std::fprintf(stderr, "%s: %ld parts generated in %.1f s\n", s.engine().c_str(), parts,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

struct Search {
    std::string name;
    std::function<std::shared_ptr<ado::Recordset>(IPartSearch&, const std::shared_ptr<IKxSession>&)> run;
    std::string best;  // the hand-written query for the same page: PartID by short description
};

std::vector<Search> searches(ado::SqlSession& s) {
    const auto scalar = [&](const std::string& q) { return std::to_string(vb::CLng(s.scalar(q))); };
    const std::string leaf = scalar("SELECT CommodityID FROM Commodity WHERE LNum = " + std::to_string(kBase + 1));
    const std::string top = scalar("SELECT CommodityID FROM Commodity WHERE LNum = " + std::to_string(kBase));
    const std::string page = " ORDER BY pd.ShortDesc, pi.PartID LIMIT " + std::to_string(kPage);
    const std::string from =
        "SELECT pi.PartID FROM Cat_PartInfo pi JOIN Cat_PartDesc pd ON pd.PartID = pi.PartID AND pd.LangCode = 'en' ";
    const std::string lastTop = std::to_string(kBase + 2 * kLeaves + 1);
    const auto list = [](std::string keyword, std::int32_t numberType, std::string number, std::int32_t supplier,
                         std::int32_t commodity, bool subtrees) {
        return [=](IPartSearch& p, const std::shared_ptr<IKxSession>& session) {
            return p.ListParts(session, keyword, false, numberType, number, "", "", supplier, "", commodity, subtrees,
                               "", "", "USD", "en", "", 3, 3, 1, 3, 0);
        };
    };
    // A keyword search lists the best-ranked descriptions only (2500, ties by key), then pages them.
    const std::string fts =
        s.engine() == "SQLite"
            ? "pd.PartDescID IN (SELECT rowid FROM Cat_PartDescFts WHERE Cat_PartDescFts MATCH '{ShortDesc} : "
              "(\"%\")' ORDER BY bm25(Cat_PartDescFts), rowid LIMIT 2500)"
            : "pd.PartDescID IN (SELECT d.PartDescID FROM Cat_PartDesc d, to_tsquery('simple', '''%''') q WHERE "
              "d.FtsShort @@ q ORDER BY ts_rank(d.FtsShort, q) DESC, d.PartDescID LIMIT 2500)";
    // Part numbers by prefix through the index each engine's LIKE walks.
    const std::string partNumber =
        "pi.PartID IN (SELECT PartID FROM Cat_PartNum WHERE PartNumType = 1 AND " +
        std::string(s.engine() == "SQLite" ? "PartNum LIKE 'P12345%'" : "lower(PartNum COLLATE \"C\") LIKE 'p12345%'") +
        ")";
    const auto keyword = [&](const std::string& word) { return vb::Replace(fts, "%", word); };
    return {
        {"supplier", list("", 0, "", 10042, 0, false), from + "WHERE pi.SupplierID = 10042" + page},
        {"part number", list("", 1, "P12345", 0, 0, false), from + "WHERE " + partNumber + page},
        {"leaf commodity", list("", 0, "", 0, std::stoi(leaf), false),
         from + "WHERE pi.LNum = " + std::to_string(kBase + 1) + page},
        {"top commodity", list("", 0, "", 0, std::stoi(top), true),
         from + "WHERE pi.LNum BETWEEN " + std::to_string(kBase) + " AND " + lastTop + page},
        {"rare keyword", list("zircon", 0, "", 0, 0, false), from + "WHERE " + keyword("zircon") + page},
        {"common keyword", list("standard", 0, "", 0, 0, false), from + "WHERE " + keyword("standard") + page},
        {"no criteria", list("", 0, "", 0, 0, false), from + page},
    };
}

std::vector<std::int32_t> partsOf(const std::shared_ptr<ado::Recordset>& rows) {
    std::vector<std::int32_t> ids;
    for (; rows && !rows->Eof(); rows->MoveNext()) ids.push_back(vb::CLng(rows->Collect(Variant("PartID"))));
    return ids;
}

std::vector<std::int32_t> bestParts(ado::SqlSession& s, const std::string& query) {
    std::vector<std::int32_t> ids;
    const auto result = s.query(query);
    for (const auto row : result.rowSet->rows) ids.push_back(vb::CLng(Variant(row[0])));
    return ids;
}

void registerEngine(Catalogue& c, long parts) {
    auto connection = c.db->connect();
    auto& s = connection->session();
    generate(s, parts);
    auto session = make<IKxSession>("KxUtility03.KxSession");
    session->setConnectionString(c.db->connectionString());
    session->setBorgID(vb::CLng(s.scalar("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'")));
    session->setUserID(vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'")));
    const std::string prefix = c.engine + "/" + std::to_string(parts) + "/";
    for (const Search& search : searches(s)) {
        const auto part = make<IPartSearch>("KxCat03.PartSearch");
        auto mine = partsOf(search.run(*part, session));
        if (!part->Success())
            std::fprintf(stderr, "%s%s failed: %s\n", prefix.c_str(), search.name.c_str(),
                         part->Error()->Description().c_str());
        // KX_BENCH_SQL=<folder> keeps each search's statement there, to be explained on the engine.
        if (const char* folder = std::getenv("KX_BENCH_SQL"))
            if (FILE* out =
                    std::fopen((std::string(folder) + "/" + c.engine + "-" + search.name + ".sql").c_str(), "w")) {
                std::fputs(part->LastQueryString().c_str(), out);
                std::fclose(out);
            }
        auto best = bestParts(s, search.best);
        std::sort(mine.begin(), mine.end());
        std::sort(best.begin(), best.end());
        const bool same = mine == best;
        std::fprintf(stderr, "%s%s: %zu parts, %s\n", prefix.c_str(), search.name.c_str(), mine.size(),
                     same ? "the same as the best query's" : "DIFFERENT from the best query's");
        benchmark::RegisterBenchmark((prefix + search.name + "/ListParts").c_str(), [search,
                                                                                     session](benchmark::State& state) {
            const auto p = make<IPartSearch>("KxCat03.PartSearch");
            for (auto _ : state) benchmark::DoNotOptimize(search.run(*p, session));
        })->Unit(benchmark::kMillisecond);
        const auto db = c.db.get();
        benchmark::RegisterBenchmark((prefix + search.name + "/best").c_str(), [search, db](benchmark::State& state) {
            auto own = db->connect();
            own->session().setTimeout(0);
            for (auto _ : state) benchmark::DoNotOptimize(own->session().query(search.best));
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    long parts = 100000;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--parts=", 8) == 0) parts = std::stol(argv[i] + 8);
        else args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::vector<Catalogue> catalogues;
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        catalogues.push_back({std::make_unique<TestDatabase>(engine, &product), name});
    }
    for (auto& c : catalogues) registerEngine(c, parts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
