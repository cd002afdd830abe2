// Keyword search on both engines: the same expressions find the same parts on SQLite and PostgreSQL
// (operators, phrases, prefixes, near, long descriptions), the full-text index follows the descriptions
// as they change, equal ranks come back in a stable order, the first request's search type holds, and
// the free-text list with its rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Database/procedures/CatFreeText.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxCat03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

using Parts = std::vector<std::string>;

class FreeTextSearchTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        session_ = session();
        session_->setBorgID(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
        session_->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
        search_ = make<IPartSearch>("KxCat03.PartSearch");
    }

    // The supplier part numbers a keyword finds, in the order of the given sort.
    Parts find(const std::string& keyword, std::int32_t type = 3, bool longDesc = false, std::int32_t sort = 0) {
        Parts parts;
        auto rows = search_->ListParts(session_, keyword, longDesc, 0, "", "", "", 0, "", 0, false, "", "", "USD", "en",
                                       "", 3, 3, sort, type, 0);
        EXPECT_TRUE(search_->Success()) << keyword << ": " << search_->Error()->Description();
        for (; rows && !rows->Eof(); rows->MoveNext())
            parts.push_back(vb::CStr(rows->Collect(Variant("SupplierPartNum"))));
        if (sort == 0) std::sort(parts.begin(), parts.end());
        return parts;
    }

    // A part of the demonstration supplier "PAPER", priced in dollars, with an English description.
    void addPart(const std::string& partNum, const std::string& shortDesc, const std::string& longDesc = "") {
        sql("INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, "
            "SupplierPartNum) SELECT 5000, s.SupplierID, m.MfrID, c.CommodityID, 5, 'EA', ? FROM Supplier s, Mfr m, "
            "Commodity c WHERE s.Code = 'PAPER' AND m.Code = 'NORD' AND c.LNum = 5",
            {Variant(partNum)});
        const VariantList id{
            Variant(number("SELECT PartID FROM Cat_PartInfo WHERE SupplierPartNum = ?", {Variant(partNum)}))};
        sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT "
            "PartID, SupplierID, SupplierID, 1, 'USD', LNum FROM Cat_PartInfo WHERE PartID = ?",
            id);
        sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) SELECT PartID, 0, 'en', ?, "
            "? FROM Cat_PartInfo WHERE PartID = ?",
            {Variant(shortDesc), Variant(longDesc), id[0]});
    }

    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<IPartSearch> search_;
};

TEST_P(FreeTextSearchTest, ExpressionsFindTheSamePartsOnEveryEngine) {
    addPart("FAR", "Copy toner for the big office machine in the basement near the stairs and the sheets");
    const std::int32_t prices = number("SELECT COUNT(*) FROM Cat_Price");
    struct Case {
        std::string keyword;
        Parts parts;
    };
    for (const Case& c : {
             Case{"desk", {"DESK-160"}},
             Case{"DESK Oak", {"DESK-160"}},
             Case{"paper | chair", {"A4-500", "CHAIR-10"}},
             Case{"paper OR chair", {"A4-500", "CHAIR-10"}},
             Case{"paper & !copy", {}},
             Case{"copy &! toner", {"A4-500"}},
             Case{"copy not toner", {"A4-500"}},
             Case{"(oak | office) chair", {"CHAIR-10"}},
             Case{"\"copy paper\"", {"A4-500"}},
             Case{"\"paper copy\"", {}},
             Case{"\"copy or paper\"", {}},
             Case{"copy ~ sheets", {"A4-500"}},
             Case{"sheets near copy", {"A4-500"}},
             Case{"note", {}},
             Case{"note*", {"NOTE_A5"}},
             Case{"noteb*k", {"NOTE_A5"}},
             Case{"or desk and", {"DESK-160"}},
             Case{"cable", {}},
             Case{"'; DELETE FROM Cat_Price; --", {}},
         }) {
        EXPECT_EQ(find(c.keyword), c.parts) << c.keyword;
    }
    EXPECT_EQ(find("cable", 3, true), Parts{"DESK-160"}) << "the long description when asked";
    EXPECT_EQ(number("SELECT COUNT(*) FROM Cat_Price"), prices);
}

TEST_P(FreeTextSearchTest, TheIndexFollowsTheDescriptions) {
    addPart("S-1", "Stapler");
    EXPECT_EQ(find("stapler"), Parts{"S-1"});
    sql("UPDATE Cat_PartDesc SET ShortDesc = 'Hole punch' WHERE ShortDesc = 'Stapler'");
    EXPECT_EQ(find("stapler"), Parts{});
    EXPECT_EQ(find("punch"), Parts{"S-1"});
    sql("DELETE FROM Cat_PartDesc WHERE ShortDesc = 'Hole punch'");
    EXPECT_EQ(find("punch"), Parts{});
}

// The better match first; equal ranks by part, so two runs page alike.
TEST_P(FreeTextSearchTest, RanksAreStable) {
    for (const std::string part : {"S-3", "S-1", "S-4", "S-2"}) addPart(part, "Stapler");
    addPart("S-9", "Stapler stapler, heavy stapler");
    const Parts ranked = find("stapler", 3, false, 7);
    ASSERT_EQ(ranked.size(), 5u);
    EXPECT_EQ(ranked.front(), "S-9");
    EXPECT_EQ(Parts(ranked.begin() + 1, ranked.end()), (Parts{"S-3", "S-1", "S-4", "S-2"})) << "by part id";
    EXPECT_EQ(find("stapler", 3, false, 7), ranked);
}

// Unconfigured, the first request's search type holds for the settings' life.
TEST_P(FreeTextSearchTest, TheFirstSearchTypeHolds) {
    EXPECT_EQ(find("note", 2), Parts{"NOTE_A5"}) << "prefix";
    EXPECT_EQ(find("note", 3), Parts{"NOTE_A5"}) << "still prefix";
}

TEST_P(FreeTextSearchTest, FreeTextItemsWithTheirRank) {
    std::string parsed;
    auto rows = search_->ListFreeTextItems(session_, "  paper | chair ", false, "", 3, 3, 0, 3, parsed);
    ASSERT_TRUE(search_->Success()) << search_->Error()->Description();
    ASSERT_TRUE(rows);
    EXPECT_EQ(parsed, search_->LastQueryString());
    std::vector<std::int32_t> ids;
    std::vector<std::string> details;
    for (; !rows->Eof(); rows->MoveNext()) {
        ids.push_back(vb::CLng(rows->Collect(Variant("PartID"))));
        details.push_back(vb::CStr(rows->Collect(Variant("ItemDetail"))));
        EXPECT_GT(vb::CDbl(rows->Collect(Variant("Rank"))), 0.0);
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    std::sort(details.begin(), details.end());
    EXPECT_EQ(details, (std::vector<std::string>{"Copy paper A4, 500 sheets", "Office chair"}));

    EXPECT_FALSE(search_->ListFreeTextItems(session_, "   ", false, "en", 3, 3, 0, 3, parsed));
    EXPECT_FALSE(search_->Success());
    EXPECT_EQ(search_->Error()->Location().rfind("PartSearch::ListFreeTextItems", 0), 0u);
    EXPECT_FALSE(search_->ListFreeTextItems(session_, "pen or", false, "en", 3, 3, 0, 3, parsed))
        << "a dangling operator fails";
    EXPECT_FALSE(search_->Success());
}

// Expressions the grammar cannot complete fail alike on both engines, with the catalogue's words and
// not the engine's, in the part search and the free-text list.
TEST_P(FreeTextSearchTest, IncompleteExpressionsFailAlikeOnEveryEngine) {
    std::string parsed;
    const std::string deep = std::string(1000, '(') + "paper" + std::string(1000, ')');
    for (const std::string keyword : {"\"", "(oak", "oak)", "NOT", "AND", "NEAR", "oak OR", deep.c_str()}) {
        search_->ListParts(session_, keyword, false, 0, "", "", "", 0, "", 0, false, "", "", "USD", "en", "", 3, 3, 0,
                           3, 0);
        EXPECT_FALSE(search_->Success()) << keyword;
        EXPECT_EQ(search_->Error()->Description().rfind("The keyword expression cannot be searched", 0), 0u)
            << keyword << ": " << search_->Error()->Description();
        EXPECT_EQ(search_->Error()->Number(), 5) << keyword;
        EXPECT_FALSE(search_->ListFreeTextItems(session_, keyword, false, "en", 3, 3, 0, 3, parsed)) << keyword;
        EXPECT_EQ(search_->Error()->Description().rfind("The keyword expression cannot be searched", 0), 0u)
            << keyword << ": " << search_->Error()->Description();
    }
    // The deepest nesting the catalogue takes is one both engines parse, also with an "or", an "and" and a
    // "not" left open at every level (what fills the full-text parser's stack fastest).
    std::string deepest = "paper";
    for (int level = 0; level < db::kMaxKeywordDepth; ++level) deepest = "oak or pen and chair not (" + deepest + ")";
    search_->ListParts(session_, deepest, false, 0, "", "", "", 0, "", 0, false, "", "", "USD", "en", "", 3, 3, 0, 3,
                       0);
    EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
    EXPECT_EQ(find(std::string(db::kMaxKeywordDepth, '(') + "paper" + std::string(db::kMaxKeywordDepth, ')')),
              find("paper"));
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(FreeTextSearchTest);

}  // namespace kx::test
