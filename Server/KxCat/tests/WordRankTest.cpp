// A keyword of one word reads its best descriptions from the rank table; they must be the rows and Rank
// values the engine's own ranking gives (bm25 on SQLite, ts_rank on PostgreSQL), for common and rare
// words, one letter, a word twice in a description, a word that only the engine splits, and as
// descriptions are added, changed and removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database/procedures/CatFreeText.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/NamedSql.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// (PartID, Rank) in the order listed.
using Ranked = std::vector<std::pair<std::int32_t, double>>;

class WordRankTest : public ProductTest {
protected:
    bool sqlite() const { return engine() == Engine::SQLite; }

    // A part with one English short description (and a long one).
    void describe(const std::string& shortDesc, const std::string& longDesc = "") {
        sql("INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, "
            "SupplierPartNum) SELECT 7000, s.SupplierID, m.MfrID, c.CommodityID, 5, 'EA', ? FROM Supplier s, Mfr m, "
            "Commodity c WHERE s.Code = 'PAPER' AND m.Code = 'NORD' AND c.LNum = 5",
            {Variant("W-" + std::to_string(++parts_))});
        sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) SELECT max(PartID), 0, "
            "'en', ?, ? FROM Cat_PartInfo",
            {Variant(shortDesc), longDesc.empty() ? Variant::null() : Variant(longDesc)});
    }

    Ranked rows(const std::string& query, const ado::NamedSql::Values& values) {
        const auto bound = ado::NamedSql::bind(query, values, "test");
        const auto result = db().connect()->session().query(bound.sql, bound.values);
        Ranked ranked;
        for (const auto& row : result.rowSet->rows)
            ranked.emplace_back(vb::CLng(Variant(row[0])), vb::CDbl(Variant(row[1])));
        return ranked;
    }

    // What the keyword search lists: the best `limit` descriptions by part, with their Rank.
    Ranked listed(const std::string& word, std::int32_t limit) {
        std::string keyword = word, searchWord;
        std::vector<std::string> tokens;
        const std::string statement =
            db::BuildFullTextQuery(db::CatSqlDialect(sqlite() ? db::kCatSQLite : db::kCatPostgreSQL), keyword, false, 3,
                                   limit, true, tokens, &searchWord);
        EXPECT_EQ(statement.find("Cat_PartDescWord") != std::string::npos, true) << word << ": not ranked ahead";
        ado::NamedSql::Values values{{"SearchStmt", Variant(keyword)}};
        if (!searchWord.empty()) values.emplace_back("SearchWord", Variant(searchWord));
        return rows("SELECT PartID, Rank FROM (" + statement + ") listed", values);
    }

    // The engine's own ranking of the short descriptions for the word, cut and ordered alike.
    Ranked engineRanks(const std::string& word, std::int32_t limit) {
        const std::string cut = limit < 0 ? "" : " LIMIT " + std::to_string(limit);
        const std::string best =
            sqlite() ? "SELECT rowid AS PartDescID, -bm25(Cat_PartDescFts) AS Score FROM Cat_PartDescFts WHERE "
                       "Cat_PartDescFts MATCH @Match ORDER BY Score DESC, rowid" +
                           cut
                     : "SELECT d.PartDescID, ts_rank(d.FtsShort, q.Query) AS Score FROM Cat_PartDesc d, "
                       "to_tsquery('simple', @Match) q(Query) WHERE d.FtsShort @@ q.Query ORDER BY Score DESC, "
                       "d.PartDescID" +
                           cut;
        const std::string quoted = sqlite() ? "{ShortDesc} : (\"" + word + "\")" : "'" + word + "'";
        return rows("SELECT pd.PartID, m.Score FROM (" + best +
                        ") m, Cat_PartDesc pd WHERE pd.PartDescID = m.PartDescID ORDER BY pd.PartID, m.PartDescID",
                    {{"Match", Variant(quoted)}});
    }

    void expectEngineRanks(const std::vector<std::string>& words, const std::string& when) {
        for (const std::string& word : words)
            for (const std::int32_t limit : {-1, 3, 5}) {
                const Ranked mine = listed(word, limit), engines = engineRanks(word, limit);
                EXPECT_EQ(mine, engines) << when << ": \"" << word << "\", limit " << limit;
            }
    }

    int parts_ = 0;
};

TEST_P(WordRankTest, OneWordRanksAsTheEngineRanks) {
    // "paper" is common, at every count from one to three and at many lengths; "zircon" is rare.
    for (const char* text :
         {"Paper", "Copy paper A4", "Paper paper", "Paper, recycled paper, paper", "Blue paper folder", "Paper clips",
          "Paper tray x", "Zircon paper weight", "Graph paper", "Paper 80 g", "Kraft paper roll", "Paper paper towels"})
        describe(text);
    describe("Paper", "A long description that makes the row longer in words");
    describe("Café table", "Oak");
    const std::vector<std::string> words = {"paper", "zircon", "x", "a4", "café", "table", "nothing"};
    expectEngineRanks(words, "as loaded");

    sql("UPDATE Cat_PartDesc SET ShortDesc = 'Zircon zircon tray x' WHERE ShortDesc = 'Paper tray x'");
    expectEngineRanks({"paper", "zircon", "x", "tray"}, "a word taken out and another added by an update");
    sql("UPDATE Cat_PartDesc SET LongDesc = 'Now a long text' WHERE ShortDesc = 'Graph paper'");
    expectEngineRanks({"paper", "graph"}, "a long description changed");
    sql("DELETE FROM Cat_PartDesc WHERE ShortDesc IN ('Paper paper', 'Zircon paper weight')");
    expectEngineRanks({"paper", "zircon", "weight"}, "descriptions removed");
}

// A word the engine splits (a number with a point, a hyphenated word) is not one word there: its
// search is ranked by the engine, with the same result.
TEST_P(WordRankTest, AWordTheEngineSplitsIsRankedByTheEngine) {
    for (const char* text : {"Cable 1.5 m", "Cable 1 5", "Self-adhesive label", "Self adhesive tape"}) describe(text);
    for (const char* word : {"1.5", "self-adhesive"}) {
        EXPECT_FALSE(engineRanks(word, -1).empty()) << word;
        EXPECT_EQ(listed(word, -1), engineRanks(word, -1)) << word;
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(WordRankTest);

}  // namespace kx::test
