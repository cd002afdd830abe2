// The catalogue searches a user makes, for the first page they see (the search's row limit, by short
// description), on a generated catalogue: by supplier, by part number, by leaf and by top-level
// commodity, by a rare and by a very common keyword, and with no criteria. Each runs through
// PartSearch.ListParts as the web tier calls it, and in turns with the hand-written best query for the
// same 20 columns, rows and order on the same engine in two plans (the criterion first, the
// descriptions walked in page order); each plan's page is compared with the search's first. Prints the
// median of each and the ratio of ListParts to the faster plan.
//
//   build/bin/kxcat_bench [--parts=100000] [--rounds=9]          SQLite
//   scripts/with-postgres build/bin/kxcat_bench --parts=1000000  SQLite and PostgreSQL
//   --only="no criteria"                                          one search alone (no insert cost)
//   --rounds=N                                                    each search's rounds, and the rank table's
//                                                                 insert runs (5 at most) of a tenth as many
//                                                                 descriptions as parts (1,000 at most)
//
// With KX_TEST_TEMPLATES=<folder> (and KX_TEST_PG naming a cluster that outlives the run) the generated
// catalogue is kept there as a template and each later run starts from a copy of it; --prepare only makes
// the templates, so a load of minutes can run apart from the timed rounds.
//
// The catalogue: 100 suppliers, 10 top-level commodities of 100 leaves each, one English description,
// supplier part number and dollar price per part, all visible to the demonstration organization.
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

// The load's tables lose their secondary indexes and triggers while it runs; what those triggers keep (the
// full-text index, the per-word rank table, the description coverage) is then made once for all rows, as the
// migrations make it, and the indexes are built over the loaded rows. Returns the statements that put them
// back.
std::vector<std::string> setAside(ado::SqlSession& s) {
    const std::string tables = "('cat_partinfo', 'cat_partnum', 'cat_price', 'cat_partdesc', 'cat_partdescword')";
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

// The rank of every short description for each of its words (migration 139), in the table's order.
void rankWords(ado::SqlSession& s) {
    s.execute("DELETE FROM Cat_PartDescWord");
    if (s.engine() != "SQLite") {
        s.execute(
            "INSERT INTO Cat_PartDescWord (Word, Rank, PartDescID, PartID) SELECT Cat_WordQuery(u.lexeme)::text, "
            "ts_rank(d.FtsShort, Cat_WordQuery(u.lexeme)), d.PartDescID, d.PartID FROM Cat_PartDesc d, "
            "unnest(d.FtsShort) u");
        return;
    }
    s.execute(
        "INSERT INTO Cat_PartDescWord (Word, Freq, DocKey) SELECT w.value, count(*), "
        "(json_array_length(fts_words(d.ShortDesc)) + json_array_length(fts_words(d.LongDesc))) * 4294967296 + "
        "d.PartDescID FROM Cat_PartDesc d, json_each(fts_words(d.ShortDesc)) w GROUP BY d.PartDescID, w.value "
        "ORDER BY 1, 2, 3");
    s.execute("DELETE FROM Cat_PartDescWordFreq");
    s.execute(
        "INSERT INTO Cat_PartDescWordFreq (Word, Freq, Docs) SELECT Word, Freq, count(*) FROM Cat_PartDescWord "
        "GROUP BY Word, Freq");
    s.execute(
        "UPDATE Cat_PartDescWordTotal SET Descriptions = (SELECT count(*) FROM Cat_PartDesc), Words = (SELECT "
        "coalesce(sum(json_array_length(fts_words(ShortDesc)) + json_array_length(fts_words(LongDesc))), 0) FROM "
        "Cat_PartDesc)");
}

void putBack(ado::SqlSession& s, const std::vector<std::string>& restore) {
    rankWords(s);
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
    // Every other part is "standard"; one in 100,000 is "zircon". The full-text columns (PostgreSQL)
    // and the part's supplier are written as the triggers write them.
    const bool sqlite = s.engine() == "SQLite";
    s.execute(std::string("INSERT INTO Cat_PartDesc (PartID, SupplierID, BuyerCatID, LangCode, ShortDesc, LongDesc") +
              (sqlite ? "" : ", FtsShort, FtsAll") + ") SELECT PartID, SupplierID, 0, 'en', d, 'Long text'" +
              (sqlite ? "" : ", to_tsvector('simple', d), to_tsvector('simple', d || ' ' || 'Long text')") +
              " FROM (SELECT PartID, SupplierID, 'Item ' || PartID || CASE WHEN PartID % 2 = 0 THEN ' standard' ELSE ' "
              "special' "
              "END || CASE WHEN PartID % 100000 = 7 THEN ' zircon' ELSE '' END || ' model ' || (PartID % 7919) AS d "
              "FROM Cat_PartInfo WHERE PartID > 1000000) described");
    putBack(s, restore);
    s.commit();
    s.execute("ANALYZE");
    std::fprintf(stderr, "%s: %ld parts generated in %.1f s\n", s.engine().c_str(), parts,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rank table's size beside the full-text index's, and what it adds to writing a description: the
// time of inserting descriptions one by one with its triggers and without them (`inserts` of them a run, each
// run rolled back; the medians of `runs` runs taken in turns).
void rankTableCost(ado::SqlSession& s, int inserts, int runs) {
    const bool sqlite = s.engine() == "SQLite";
    const auto megabytes = [&](const std::string& query) { return vb::CDbl(s.scalar(query)) / 1048576.0; };
    const double table =
        megabytes(sqlite ? "SELECT sum(pgsize) FROM dbstat WHERE name IN ('Cat_PartDescWord', 'Cat_PartDescWordFreq')"
                         : "SELECT pg_total_relation_size('cat_partdescword')");
    const double fullText = megabytes(sqlite ? "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'Cat_PartDescFts%'"
                                             : "SELECT pg_relation_size('ixcat_partdesc_ftsshort')");
    const std::int32_t rows = vb::CLng(s.scalar("SELECT count(*) FROM Cat_PartDescWord"));
    const auto insertMs = [&](bool withRankTable) {
        s.begin(ado::adXactReadCommitted);
        if (!withRankTable)
            for (const char* trigger :
                 {"Cat_PartDesc_WordInsert", "Cat_PartDesc_WordDelete", "Cat_PartDesc_WordUpdate"})
                s.execute("DROP TRIGGER " + std::string(trigger) + (sqlite ? "" : " ON Cat_PartDesc"));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= inserts; ++i)
            s.execute(
                "INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) VALUES (?, 0, 'de', "
                "?, 'Langer Text')",
                {Variant(1000000 + i),
                 Variant("Teil " + std::to_string(i) + " standard modell " + std::to_string(i % 7919))});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        s.rollback();
        return ms;
    };
    std::vector<double> withRuns, withoutRuns;
    for (int run = 0; run < runs; ++run) {
        withRuns.push_back(insertMs(true));
        withoutRuns.push_back(insertMs(false));
    }
    const double with = median(withRuns), without = median(withoutRuns);
    std::printf(
        "%-10s rank table: %d rows, %.1f MB (short descriptions' full-text index %.1f MB); a description "
        "insert %.1f us with it, %.1f us without (+%.1f us)\n",
        s.engine().c_str(), rows, table, fullText, 1000.0 * with / inserts, 1000.0 * without / inserts,
        1000.0 * (with - without) / inserts);
    std::fflush(stdout);
}

// The best a hand-written query does for the same page: the search's 20 columns, rows and order
// (this catalogue has one description, price and account per part, all in dollars), by whichever of
// two plans is faster: the criterion first, or the descriptions walked in page order.
struct Best {
    std::string criterion, walk;
};

struct Search {
    std::string name;
    std::function<std::shared_ptr<ado::Recordset>(IPartSearch&, const std::shared_ptr<IKxSession>&)> run;
    Best best;
};

// The page's columns, as the search names them, with the given rank.
std::string columns(const std::string& rank) {
    return "SELECT pi.PartID AS PartID, pi.UnitOfMeasure AS UnitOfMeasure, pi.CommodityID AS CommodityID, "
           "coalesce(c.Alias, c.Description) AS CommodityName, pi.MaterialGroup AS MaterialGroup, s.Name AS "
           "SupplierName, pi.SupplierID AS SupplierID, pi.SupplierPartNum AS SupplierPartNum, pi.SupplierPartNumExt "
           "AS SupplierPartNumExt, coalesce((SELECT b.BuyerPartNum FROM Cat_BuyerPartInfo b WHERE b.PartID = "
           "pi.PartID AND b.BuyerCatID = 0), pi.BuyerPartNum) AS BuyerPartNum, m.Name AS MfrName, pi.MfrPartNum AS "
           "MfrPartNum, pr.UnitPrice AS DisplayUnitPrice, 'USD' AS DisplayCurrencyCode, pr.UnitPrice AS "
           "ActualUnitPrice, pr.CurrencyCode AS ActualCurrencyCode, pd.ShortDesc AS ShortDesc, 'en' AS LangCode, " +
           rank + " AS Rank, pi.PartBaseID AS PartBaseID ";
}

// The two plans of one search: `condition` narrows the parts; a keyword search joins its best-ranked
// descriptions (`ranked`, with PartDescID and Score) and shows their score. SQLite keeps a cross join's
// order; PostgreSQL walks on a connection that may neither sort nor hash (kWalkSettings).
Best bestOf(const std::string& condition, const std::string& ranked = "") {
    const std::string joins =
        "pd.PartID = pi.PartID AND pd.LangCode = 'en' AND pr.PartID = pi.PartID AND s.SupplierID = pi.SupplierID AND "
        "m.MfrID = pi.MfrID AND c.CommodityID = pi.CommodityID" +
        std::string(ranked.empty() ? "" : " AND f.PartDescID = pd.PartDescID") +
        (condition.empty() ? "" : " AND " + condition);
    const std::string rank = ranked.empty() ? "0" : "f.Score";
    const std::string page = " ORDER BY pd.ShortDesc, pd.PartID LIMIT " + std::to_string(kPage);
    const std::string keyword = ranked.empty() ? "" : "(" + ranked + ") f";
    const std::string tables = "Cat_PartInfo pi, Cat_PartDesc pd, Cat_Price pr, Supplier s, Mfr m, Commodity c";
    return {columns(rank) + "FROM " + (keyword.empty() ? "" : keyword + ", ") + tables + " WHERE " + joins + page,
            columns(rank) +
                "FROM Cat_PartDesc pd CROSS JOIN Cat_PartInfo pi CROSS JOIN Cat_Price pr CROSS JOIN Supplier s CROSS "
                "JOIN Mfr m CROSS JOIN Commodity c" +
                (keyword.empty() ? "" : " CROSS JOIN " + keyword) + " WHERE " + joins + page};
}

const char* const kWalkSettings[] = {"SET enable_sort = off", "SET enable_hashjoin = off",
                                     "SET enable_mergejoin = off"};

std::vector<Search> searches(ado::SqlSession& s) {
    const auto scalar = [&](const std::string& q) { return std::to_string(vb::CLng(s.scalar(q))); };
    const std::string leaf = scalar("SELECT CommodityID FROM Commodity WHERE LNum = " + std::to_string(kBase + 1));
    const std::string top = scalar("SELECT CommodityID FROM Commodity WHERE LNum = " + std::to_string(kBase));
    const std::string lastTop = std::to_string(kBase + 2 * kLeaves + 1);
    const auto list = [](std::string keyword, std::int32_t numberType, std::string number, std::int32_t supplier,
                         std::int32_t commodity, bool subtrees) {
        return [=](IPartSearch& p, const std::shared_ptr<IKxSession>& session) {
            return p.ListParts(session, keyword, false, numberType, number, "", "", supplier, "", commodity, subtrees,
                               "", "", "USD", "en", "", 3, 3, 1, 3, 0);
        };
    };
    // A keyword search lists the best-ranked descriptions only (2500, ties by key), then pages them.
    const bool sqlite = s.engine() == "SQLite";
    const auto ranked = [&](const std::string& word) {
        return sqlite ? "SELECT rowid AS PartDescID, -bm25(Cat_PartDescFts) AS Score FROM Cat_PartDescFts WHERE "
                        "Cat_PartDescFts MATCH '{ShortDesc} : (\"" +
                            word + "\")' ORDER BY Score DESC, rowid LIMIT 2500"
                      : "SELECT d.PartDescID, ts_rank(d.FtsShort, q.Query) AS Score FROM Cat_PartDesc d, "
                        "to_tsquery('simple', '''" +
                            word +
                            "''') q(Query) WHERE d.FtsShort @@ q.Query ORDER BY Score DESC, d.PartDescID LIMIT 2500";
    };
    // Part numbers by prefix through the index each engine's LIKE walks.
    const std::string partNumber =
        "pi.PartID IN (SELECT PartID FROM Cat_PartNum WHERE PartNumType = 1 AND " +
        std::string(sqlite ? "PartNum LIKE 'P12345%'" : "lower(PartNum COLLATE \"C\") LIKE 'p12345%'") + ")";
    return {
        {"supplier", list("", 0, "", 10042, 0, false), bestOf("pi.SupplierID = 10042")},
        {"part number", list("", 1, "P12345", 0, 0, false), bestOf(partNumber)},
        {"leaf commodity", list("", 0, "", 0, std::stoi(leaf), false),
         bestOf("pi.LNum = " + std::to_string(kBase + 1))},
        {"top commodity", list("", 0, "", 0, std::stoi(top), true),
         bestOf("pi.LNum BETWEEN " + std::to_string(kBase) + " AND " + lastTop)},
        {"rare keyword", list("zircon", 0, "", 0, 0, false), bestOf("", ranked("zircon"))},
        {"common keyword", list("standard", 0, "", 0, 0, false), bestOf("", ranked("standard"))},
        {"no criteria", list("", 0, "", 0, 0, false), bestOf("")},
    };
}

using Page = std::vector<std::vector<std::string>>;

std::string text(const Variant& v) { return v.isNull() ? "<null>" : vb::CStr(v); }

Page pageOf(const std::shared_ptr<ado::Recordset>& rows) {
    Page page;
    for (; rows && !rows->Eof(); rows->MoveNext()) {
        page.emplace_back();
        for (std::size_t i = 0; i < rows->fieldCount(); ++i) page.back().push_back(text(rows->fieldValue(i)));
    }
    return page;
}

Page pageOf(ado::SqlSession& s, const std::string& query) {
    Page page;
    const auto result = s.query(query);
    for (const auto row : result.rowSet->rows) {
        page.emplace_back();
        for (std::size_t i = 0; i < result.rowSet->fields.size(); ++i) page.back().push_back(text(Variant(row[i])));
    }
    return page;
}

// Where two pages differ first, or "identical".
std::string compare(const Page& mine, const Page& best) {
    if (mine.size() != best.size()) return std::to_string(mine.size()) + " rows against " + std::to_string(best.size());
    for (std::size_t r = 0; r < mine.size(); ++r)
        for (std::size_t c = 0; c < mine[r].size(); ++c)
            if (c >= best[r].size() || mine[r][c] != best[r][c])
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + mine[r][c] + " against " +
                       (c < best[r].size() ? best[r][c] : "nothing");
    return "identical";
}

double msOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void measure(Catalogue& c, long parts, int rounds, const std::string& only) {
    auto connection = c.db->connect();
    auto& s = connection->session();
    if (only.empty()) rankTableCost(s, static_cast<int>(std::clamp(parts / 10, 1L, 1000L)), std::min(rounds, 5));
    auto session = make<IKxSession>("KxUtility03.KxSession");
    session->setConnectionString(c.db->connectionString());
    session->setBorgID(vb::CLng(s.scalar("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'")));
    session->setUserID(vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'")));
    const std::string prefix = c.engine + "/" + std::to_string(parts) + "/";
    auto plain = c.db->connect();
    plain->session().setTimeout(0);
    // The walk's own connection: there PostgreSQL may neither sort nor hash.
    auto walker = c.db->connect();
    walker->session().setTimeout(0);
    if (c.engine != "SQLite")
        for (const char* setting : kWalkSettings) walker->session().execute(setting);
    for (const Search& search : searches(s)) {
        if (!only.empty() && search.name != only) continue;
        const auto part = make<IPartSearch>("KxCat03.PartSearch");
        const Page mine = pageOf(search.run(*part, session));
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
        std::fprintf(stderr, "%s%s: %zu rows; criterion first: %s; walked: %s\n", prefix.c_str(), search.name.c_str(),
                     mine.size(), compare(mine, pageOf(plain->session(), search.best.criterion)).c_str(),
                     compare(mine, pageOf(walker->session(), search.best.walk)).c_str());
        // In turns, so the three meet the same machine.
        std::vector<double> listed, first, walked;
        for (int i = 0; i < rounds; ++i) {
            listed.push_back(msOf([&] { search.run(*part, session); }));
            first.push_back(msOf([&] { plain->session().query(search.best.criterion); }));
            walked.push_back(msOf([&] { walker->session().query(search.best.walk); }));
        }
        const double a = median(listed), b = median(first), w = median(walked);
        std::printf("%-10s %-15s ListParts %8.2f ms  criterion first %8.2f ms  walked %8.2f ms  ratio %5.2fx\n",
                    c.engine.c_str(), search.name.c_str(), a, b, w, a / std::min(b, w));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    long parts = 100000;
    int rounds = 9;
    bool prepareOnly = false;
    std::string only;  // one search by name, e.g. --only="no criteria"; every search by default
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--parts=", 8) == 0) parts = std::stol(argv[i] + 8);
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
        if (std::strcmp(argv[i], "--prepare") == 0) prepareOnly = true;
        if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    }
    ScopedHome home;
    const DatabaseTemplate catalogue{"catalogue" + std::to_string(parts), [parts](ado::SqlSession& s) {
                                         db::Migrator::forProduct(s).migrate();
                                         generate(s, parts);
                                     }};
    std::vector<Catalogue> catalogues;
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        catalogues.push_back({std::make_unique<TestDatabase>(engine, &catalogue), name});
    }
    if (prepareOnly) return 0;
    for (auto& c : catalogues) measure(c, parts, rounds, only);
    return 0;
}
