// The part search on the demonstration catalogue, on both engines: the search criteria as one table of
// cases (part number kinds, supplier and manufacturer by name and id, commodity with and without its
// sub-tree, unit of measure, removals, obsolete parts, the commodity filter), currency choice and display
// prices, descriptions and attachments in the user's language with the default's fallback, favourites,
// orderability, hostile part numbers, the organization a caller may ask for, the settings cache, and the
// SQL Server and Oracle texts the same searches are written as.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/ado/Connection.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxCat/CatInfoStatics.h"
#include "Server/KxCat/tests/ScopedDbmsType.h"
#include "Server/References/KxCat03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

// The search arguments a test changes; the rest stay as the catalogue page passes them.
struct Criteria {
    // Says what partNum is: in the cases below 1 is the supplier's number, 2 the manufacturer's, 4
    // a number of any kind, 6 the part base id and 7 the part id. It has no effect while partNum
    // is empty or blank.
    std::int32_t partNumType = 0;
    std::string partNum, partNumExt, supplierName;
    // 0 means any supplier. A supplierName that matches takes the place of this id.
    std::int32_t supplierID = 0;
    std::string mfrName;
    std::int32_t commodityID = 0;
    // Counts only together with commodityID: true also takes the parts of the commodities below
    // it.
    bool subtrees = false;
    // currency1 and currency2 are the currencies to price in, in order of preference; display is
    // the one the chosen price is converted to.
    std::string currency1, currency2, display = "USD", lang = "en", uom;
    // 1 sorts by description and 7 by keyword rank; 5 is used where the rows must keep their
    // places whatever the descriptions say.
    std::int32_t sortOrder = 0;
    // 0 searches the session's own organization. Another id counts only within the user's read
    // scope.
    std::int32_t borgID = 0;
    std::string keyword;
};

// Signs a session in as the demonstration user, and searches through one search object that list()
// makes and keeps. Tests change the catalogue with sql(), search with list() or found(), then read
// Success, Error and LastQueryString from search_, which describe its latest search. Settings are
// loaded by the first search on a database and kept, so a test that changes AppIni must do so
// before it searches.
class PartSearchTest : public ProductTest {
protected:
    // A skip inside the base SetUp only returns from that function, so IsSkipped has to be asked
    // here before the database is used.
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        user_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        session_ = session();
        session_->setBorgID(borg_);
        session_->setUserID(user_);
    }

    // The lookup goes by supplier part number alone, so each part a test adds needs a number of
    // its own.
    std::int32_t partID(const std::string& supplierPartNum) {
        return number("SELECT PartID FROM Cat_PartInfo WHERE SupplierPartNum = ?", {Variant(supplierPartNum)});
    }

    // Searches with the test's search object, made on first use.
    std::shared_ptr<ado::Recordset> list(const Criteria& c) {
        // A search object that a test has assigned itself, for a clean state or for debug mode, is
        // kept and used here.
        if (!search_) search_ = make<IPartSearch>("KxCat03.PartSearch");
        // The fixed false leaves long descriptions out of the keyword search, and the 3 before the
        // organization is the search type that takes words exactly.
        return search_->ListParts(session_, c.keyword, false, c.partNumType, c.partNum, c.partNumExt, c.supplierName,
                                  c.supplierID, c.mfrName, c.commodityID, c.subtrees, c.currency1, c.currency2,
                                  c.display, c.lang, c.uom, 3, 3, c.sortOrder, 3, c.borgID);
    }

    // A column of every row, in the order the rows came; nothing is no row.
    static std::vector<std::string> column(const std::shared_ptr<ado::Recordset>& rows, const std::string& name) {
        std::vector<std::string> values;
        // Reads the recordset to its end, so a second column needs a new search; that is why tests
        // call list(c) again between two calls. A null record set gives an empty list, as a search
        // without rows does, so a caller that must tell them apart checks Success.
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            const Variant v = rows->Collect(Variant(name));
            // A null is written "<null>" so that it cannot pass for an empty text.
            values.push_back(v.isNull() ? "<null>" : vb::CStr(v));
        }
        return values;
    }

    // The supplier part numbers a search finds, sorted.
    std::vector<std::string> found(const Criteria& c) {
        // list() has to run first, because it may be the call that creates the search_ read on the
        // next line. Sorting makes the result independent of the sort order, so tests of the order
        // use column() instead.
        auto parts = column(list(c), "SupplierPartNum");
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description() << "\n" << search_->LastQueryString();
        std::sort(parts.begin(), parts.end());
        return parts;
    }

    // A part of the demonstration supplier "PAPER" in the paper commodity, priced in dollars.
    void addPart(const std::string& partNum, std::int32_t partBaseID) {
        // The ids are taken from the codes by a cross join, which adds one row as long as each
        // code and LNum 5 names one row. The 5 is also copied into the part as its place in the
        // commodity tree, which the commodity filter checks.
        sql("INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, "
            "SupplierPartNum) SELECT ?, s.SupplierID, m.MfrID, c.CommodityID, 5, 'EA', ? FROM Supplier s, Mfr m, "
            "Commodity c WHERE s.Code = 'PAPER' AND m.Code = 'NORD' AND c.LNum = 5",
            {Variant(partBaseID), Variant(partNum)});
        const std::int32_t id = partID(partNum);
        // Searches by number match against Cat_PartNum and not against the column in Cat_PartInfo,
        // so without this row of kind 1 the part could not be found by its number.
        sql("INSERT INTO Cat_PartNum (PartID, BuyerCatID, PartNumType, PartNum) VALUES (?, 0, 1, ?)",
            {Variant(id), Variant(partNum)});
        // The searches join the price tables, so a part without a price would not be listed. The
        // price goes into the catalogue that has the supplier's own id, the one the supplier's
        // account prices from.
        sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT "
            "PartID, SupplierID, SupplierID, 1, 'USD', LNum FROM Cat_PartInfo WHERE PartID = ?",
            {Variant(id)});
    }

    std::int32_t borg_ = 0, user_ = 0;
    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<IPartSearch> search_;
};

using Parts = std::vector<std::string>;
// In the order std::sort gives, because found() sorts what it returns; a part added to the
// demonstration catalogue has to go in at its sorted place.
const Parts kAll = {"A4-500", "CHAIR-10", "DESK-160", "NOTE_A5"};

TEST_P(PartSearchTest, CriteriaFindTheSameParts) {
    // The tree positions used here are 2 for the office commodity, which has both furniture and
    // paper below it, and 5 for paper. No part hangs on position 2 itself, so that commodity finds
    // every part with its sub-tree and none without it.
    const std::int32_t schmidt = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
    const std::int32_t office = number("SELECT CommodityID FROM Commodity WHERE LNum = 2");
    const std::int32_t paper = number("SELECT CommodityID FROM Commodity WHERE LNum = 5");
    struct Case {
        std::string label;
        Criteria criteria;
        Parts parts;
    };
    // Starts from the default criteria and applies the change, so that a row shows only what it
    // sets. The change runs at once, while the table is being built.
    const auto with = [](auto change) {
        Criteria c;
        change(c);
        return c;
    };
    // Numbers and extensions match as prefixes in any letter case: "d" with extension "o" finds
    // DESK-160, whose extension is OAK, and "pine" rules it out. Kind 4 with "ac-" finds the desk
    // through its manufacturer's number AC-D160. Where a supplier name and the id of another
    // supplier are both given, the name wins, so "Paper" with SCHMIDT's id lists the paper parts.
    const std::vector<Case> cases = {
        {"no criteria", {}, kAll},
        {"supplier number, any letter case, as a prefix",
         with([](Criteria& c) { c.partNumType = 1, c.partNum = "desk"; }),
         {"DESK-160"}},
        {"a star inside the number", with([](Criteria& c) { c.partNumType = 1, c.partNum = "*160"; }), {"DESK-160"}},
        {"number and extension",
         with([](Criteria& c) { c.partNumType = 1, c.partNum = "d", c.partNumExt = "o"; }),
         {"DESK-160"}},
        {"an extension no part has",
         with([](Criteria& c) { c.partNumType = 1, c.partNum = "d", c.partNumExt = "pine"; }),
         {}},
        {"manufacturer number", with([](Criteria& c) { c.partNumType = 2, c.partNum = "NP-A"; }), {"A4-500"}},
        {"a manufacturer number is no supplier number",
         with([](Criteria& c) { c.partNumType = 1, c.partNum = "NP-A"; }),
         {}},
        {"a number of any kind",
         with([](Criteria& c) { c.partNumType = 4, c.partNum = "ac-"; }),
         {"CHAIR-10", "DESK-160"}},
        {"an empty number ignores its kind", with([](Criteria& c) { c.partNumType = 3, c.partNum = "  "; }), kAll},
        {"part base id", with([](Criteria& c) { c.partNumType = 6, c.partNum = "1003"; }), {"A4-500"}},
        {"supplier name matching one supplier",
         with([](Criteria& c) { c.supplierName = "paper"; }),
         {"A4-500", "NOTE_A5"}},
        {"supplier name matching both suppliers", with([](Criteria& c) { c.supplierName = "*"; }), kAll},
        {"a matching name replaces the supplier id",
         with([&](Criteria& c) { c.supplierName = "Paper", c.supplierID = schmidt; }),
         {"A4-500", "NOTE_A5"}},
        {"supplier id", with([&](Criteria& c) { c.supplierID = schmidt; }), {"CHAIR-10", "DESK-160"}},
        {"manufacturer name", with([](Criteria& c) { c.mfrName = "nordic"; }), {"A4-500", "NOTE_A5"}},
        {"manufacturer name matching both", with([](Criteria& c) { c.mfrName = "*"; }), kAll},
        {"supplier id and manufacturer",
         with([&](Criteria& c) { c.supplierID = schmidt, c.mfrName = "Acme"; }),
         {"CHAIR-10", "DESK-160"}},
        {"supplier name and manufacturer name",
         with([](Criteria& c) { c.supplierName = "*", c.mfrName = "acme"; }),
         {"CHAIR-10", "DESK-160"}},
        {"commodity with its sub-tree", with([&](Criteria& c) { c.commodityID = office, c.subtrees = true; }), kAll},
        {"commodity alone", with([&](Criteria& c) { c.commodityID = office; }), {}},
        {"leaf commodity", with([&](Criteria& c) { c.commodityID = paper; }), {"A4-500", "NOTE_A5"}},
        {"unknown commodity", with([](Criteria& c) { c.commodityID = 99999, c.subtrees = true; }), {}},
        {"unit of measure in any case", with([](Criteria& c) { c.uom = "ea"; }), {"CHAIR-10", "DESK-160", "NOTE_A5"}},
        {"number kind and unit together",
         with([](Criteria& c) { c.partNumType = 1, c.partNum = "a4", c.uom = "BX"; }),
         {"A4-500"}},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.criteria), c.parts) << c.label;
    // Kind 7 takes the part's own id as text. The id is read from the database because it is not a
    // fixed number of the demonstration data.
    EXPECT_EQ(found(with([&](Criteria& c) { c.partNumType = 7, c.partNum = std::to_string(partID("CHAIR-10")); })),
              Parts{"CHAIR-10"});
}

TEST_P(PartSearchTest, RemovedObsoleteAndFilteredPartsAreNotListed) {
    // Two rows of the same kind, one with IsRemoved 1 and one with 0: the chair goes and A4-500
    // stays, so it is the flag that hides a part and not the presence of a row.
    sql("INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved) VALUES (?, 0, 1)",
        {Variant(partID("CHAIR-10"))});
    sql("INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved) VALUES (?, 0, 0)", {Variant(partID("A4-500"))});
    sql("UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE SupplierPartNum = 'NOTE_A5'");
    EXPECT_EQ(found({}), (Parts{"A4-500", "DESK-160"}));
    // The supplier's exclusion of the furniture outweighs the organization-wide inclusion.
    sql("INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) SELECT ?, SupplierID, 3, 4, -2 "
        "FROM Supplier WHERE Code = 'SCHMIDT'",
        {Variant(borg_)});
    // The range 3 to 4 holds the furniture's position 3. An include of 1 for the organization and
    // -2 for the supplier add up to -1, which is not above 0, so the desk goes too.
    EXPECT_EQ(found({}), (Parts{"A4-500"}));
    sql("DELETE FROM Cat_CommFilterImpl");
    EXPECT_EQ(found({}), Parts{}) << "a position no filter range covers is not shown";
}

// The commodity filter as a table: the organization's and a supplier's disjoint ranges (supplier code,
// or "" for the organization as a whole), and the parts shown. Furniture (SCHMIDT) sits at position 3,
// paper (PAPER) at 5; a part counts when the includes of the ranges holding its position add up above 0.
TEST_P(PartSearchTest, TheCommodityFilterAddsTheRangesHoldingThePosition) {
    struct Range {
        // An empty code finds no supplier, and the coalesce in the insert then writes SupplierID
        // 0, which stands for the organization as a whole.
        const char* supplier;
        std::int32_t lNum, rNum, include;
    };
    struct Case {
        const char* label;
        std::vector<Range> ranges;
        Parts parts;
    };
    const Parts furniture = {"CHAIR-10", "DESK-160"}, paper = {"A4-500", "NOTE_A5"};
    // Worked through for the supplier's exclusion: position 3 lies in 1-10 with 1 and in SCHMIDT's
    // 3-3 with -1, a sum of 0, so furniture is hidden; position 5 has only the 1 and stays. In the
    // last row PAPER's range 6-10 does not hold position 5, so its -5 is not counted and
    // everything is shown. Both ends of a range belong to it, as the one-position range 3-3 shows.
    const std::vector<Case> cases = {
        {"the whole tree", {{"", 1, 10, 1}}, kAll},
        {"furniture left out", {{"", 1, 2, 1}, {"", 3, 4, 0}, {"", 5, 10, 1}}, paper},
        {"paper in a gap", {{"", 1, 4, 1}, {"", 6, 10, 1}}, furniture},
        {"furniture below the first range", {{"", 4, 10, 1}}, paper},
        {"the supplier's exclusion", {{"", 1, 10, 1}, {"SCHMIDT", 3, 3, -1}}, paper},
        {"the supplier's inclusion alone", {{"", 1, 10, 0}, {"PAPER", 5, 6, 1}}, paper},
        {"a range of one position", {{"", 1, 2, 1}, {"", 3, 3, 1}, {"", 4, 10, -1}}, furniture},
        {"the supplier's range above the position", {{"", 1, 10, 1}, {"PAPER", 6, 10, -5}}, kAll},
    };
    for (const Case& c : cases) {
        // Clears the demonstration's own ranges before the first case and the previous case's
        // ranges before each later one, since leftover includes would be added to the sums.
        sql("DELETE FROM Cat_CommFilterImpl");
        for (const Range& r : c.ranges)
            sql("INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) SELECT ?, coalesce((SELECT "
                "SupplierID FROM Supplier WHERE Code = ?), 0), ?, ?, ?",
                {Variant(borg_), Variant(r.supplier), Variant(r.lNum), Variant(r.rNum), Variant(r.include)});
        EXPECT_EQ(found({}), c.parts) << c.label;
    }
}

// A negative record limit is no limit, on both engines.
TEST_P(PartSearchTest, ANegativeRecordLimitListsEveryPart) {
    // This has to come before the first search, which loads the settings and keeps them.
    sql("UPDATE AppIni SET Value = '-1' WHERE Name = 'SearchMaxRecords'");
    EXPECT_EQ(found({}), kAll);
}

// A part of the OEM material group is listed when its set is the organization's, whatever trailing
// blanks either set id carries.
TEST_P(PartSearchTest, OemSetIdsMatchWithoutTrailingBlanks) {
    struct Case {
        std::string partSet, organizationSet;
        bool listed;
    };
    // The material group is what makes the chair subject to the set comparison; the other parts
    // stay outside it, so only the chair is counted below.
    sql("UPDATE Cat_PartInfo SET MaterialGroup = 'HLVY01' WHERE SupplierPartNum = 'CHAIR-10'");
    // Only blanks at the end are ignored. The last row, " S1" against "S1", shows that a blank in
    // front makes a different set.
    for (const Case& c : {Case{"S1 ", "S1", true}, Case{"S1", "S1  ", true}, Case{"S1", "S1", true},
                          Case{"S2", "S1", false}, Case{" S1", "S1", false}}) {
        sql("DELETE FROM KxHvCat_PartInfo");
        sql("DELETE FROM KxHvBUSetIDXRef");
        sql("INSERT INTO KxHvCat_PartInfo (PartID, SetID) VALUES (?, ?)",
            {Variant(partID("CHAIR-10")), Variant(c.partSet)});
        // The organization's set is found by its name in Business_Unit together with the
        // Chartfield 'KxHvItem', so the row is built from BorgName and not from the id.
        sql("INSERT INTO KxHvBUSetIDXRef (SetID, Business_Unit, Chartfield) SELECT ?, BorgName, 'KxHvItem' FROM Borg "
            "WHERE BorgID = ?",
            {Variant(c.organizationSet), Variant(borg_)});
        const Parts parts = found({});
        // Counting, rather than asking whether the chair is present, also catches a chair listed
        // twice.
        EXPECT_EQ(std::count(parts.begin(), parts.end(), "CHAIR-10"), c.listed ? 1 : 0)
            << "[" << c.partSet << "] [" << c.organizationSet << "]";
    }
}

// The desk has a euro price of 230 and a dollar price of 250, the chair only 120 euros. The first
// currency with a price wins, and a part with neither still shows the price it has: with GBP and
// then USD the desk is priced at 250 dollars and the chair at 120 euros.
TEST_P(PartSearchTest, PricesInTheChosenCurrency) {
    struct Case {
        std::string currency1, currency2, display;
        std::string desk, chair;  // ActualCurrencyCode ActualUnitPrice DisplayUnitPrice
    };
    // The display prices show the two conversion rates: 230 euros times 1.1 gives 253 dollars, and
    // 250 dollars times 0.9 gives 225 euros. The rates are separate values, as the inverse of 1.1
    // would have given 227.
    for (const Case& c : {
             Case{"EUR", "", "USD", "EUR 230 253", "EUR 120 132"},
             Case{"usd", "", "USD", "USD 250 250", "EUR 120 132"},
             Case{"GBP", "USD", "EUR", "USD 250 225", "EUR 120 120"},
             Case{"", "", "EUR", "EUR 230 230", "EUR 120 120"},
         }) {
        Criteria criteria;
        // The start of the supplier's name is enough, and it limits the list to the desk and the
        // chair.
        criteria.supplierName = "Büromöbel";
        criteria.currency1 = c.currency1, criteria.currency2 = c.currency2, criteria.display = c.display;
        // By description "Oak desk" comes before "Office chair", which is the order the expected
        // pair is written in.
        criteria.sortOrder = 1;
        auto rows = list(criteria);
        std::vector<std::string> shown;
        for (; rows && !rows->Eof(); rows->MoveNext())
            shown.push_back(vb::CStr(rows->Collect(Variant("ActualCurrencyCode"))) + " " +
                            vb::CStr(vb::CLng(rows->Collect(Variant("ActualUnitPrice")))) + " " +
                            vb::CStr(vb::CLng(rows->Collect(Variant("DisplayUnitPrice")))));
        EXPECT_EQ(shown, (std::vector<std::string>{c.desk, c.chair})) << c.currency1 << "/" << c.currency2;
    }
}

// The choice weighs every price of the account, current or not, by the codes currencies map to: the
// desk's euro price is no longer current, and the chair gets a price under "AA", the code currency 1
// maps to. A part whose chosen currency has no current price is not listed.
TEST_P(PartSearchTest, TheChosenCurrencyWeighsEveryPriceOfTheAccount) {
    // Prices are picked out by currency and amount, so the 230 here and the 120 below depend on
    // the demonstration values: 230 is the desk's and 120 the chair's.
    sql("UPDATE Cat_Price SET isCurrent = 0 WHERE CurrencyCode = 'EUR' AND UnitPrice = 230");
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT PartID, "
        "SupplierID, PriceCatalogID, 100, 'AA', LNum FROM Cat_Price WHERE CurrencyCode = 'EUR' AND UnitPrice = 120");
    struct Case {
        std::string currency1, currency2;
        std::vector<std::string> shown;  // ActualCurrencyCode ActualUnitPrice, desk before chair
    };
    // In the first two rows the desk's choice falls on its euro price, which is no longer current,
    // so the desk is left out although a current dollar price of 250 exists. The choice comes
    // first and the check for a current price after it, with no second try.
    for (const Case& c : {
             Case{"", "", {"AA 100"}},
             Case{"EUR", "", {"EUR 120"}},
             Case{"USD", "", {"USD 250"}},
             Case{"GBP", "USD", {"USD 250"}},
         }) {
        Criteria criteria;
        criteria.supplierName = "Büromöbel";
        criteria.currency1 = c.currency1, criteria.currency2 = c.currency2;
        criteria.sortOrder = 1;
        auto rows = list(criteria);
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        std::vector<std::string> shown;
        for (; rows && !rows->Eof(); rows->MoveNext())
            shown.push_back(vb::CStr(rows->Collect(Variant("ActualCurrencyCode"))) + " " +
                            vb::CStr(vb::CLng(rows->Collect(Variant("ActualUnitPrice")))));
        EXPECT_EQ(shown, c.shown) << c.currency1 << "/" << c.currency2;
    }
}

TEST_P(PartSearchTest, SortOrdersAndRowColumns) {
    Criteria c;
    c.sortOrder = 1;
    EXPECT_EQ(column(list(c), "SupplierPartNum"), (Parts{"A4-500", "NOTE_A5", "DESK-160", "CHAIR-10"}));
    // Both engines must give this same sequence, so the order is compared without sorting, through
    // column() and not found().
    c.sortOrder = 6;
    EXPECT_EQ(column(list(c), "SupplierPartNum"), (Parts{"NOTE_A5", "A4-500", "CHAIR-10", "DESK-160"}));
    c.sortOrder = 9;
    EXPECT_EQ(column(list(c), "SupplierPartNum"), (Parts{"A4-500", "NOTE_A5", "DESK-160", "CHAIR-10"}));
    // An empty language asks for the default one, which is why the row below comes back with
    // LangCode "en".
    c.partNumType = 1, c.partNum = "DESK", c.lang = "";
    const auto row = list(c);
    ASSERT_TRUE(row && !row->Eof());
    EXPECT_EQ(search_->RecordCount(), 1);
    // Rank is "0" because no keyword was searched. The part has a dollar price and the display
    // currency comes from the Criteria default.
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"UnitOfMeasure", "EA"},
                                                          {"CommodityName", "Office furniture"},
                                                          {"MaterialGroup", "FURN"},
                                                          {"SupplierName", "Büromöbel Schmidt"},
                                                          {"SupplierPartNumExt", "OAK"},
                                                          {"BuyerPartNum", "B-100"},
                                                          {"MfrName", "Acme Office Furniture"},
                                                          {"MfrPartNum", "AC-D160"},
                                                          {"DisplayCurrencyCode", "USD"},
                                                          {"ShortDesc", "Oak desk, 160 cm"},
                                                          {"LangCode", "en"},
                                                          {"Rank", "0"},
                                                          {"PartBaseID", "1001"}})
        EXPECT_EQ(vb::CStr(row->Collect(Variant(name))), value) << name;
}

TEST_P(PartSearchTest, DescriptionsFallBackToTheDefaultLanguage) {
    Criteria c;
    // Sort order 5 puts the chair before the desk whatever the descriptions say, so the expected
    // rows keep their places when the language or the text changes.
    c.supplierName = "Büromöbel", c.lang = "de", c.sortOrder = 5;
    auto rows = list(c);
    EXPECT_EQ(column(rows, "ShortDesc"), (Parts{"Office chair", "Schreibtisch Eiche, 160 cm"}));
    // column() has read the record set to its end, so the same search runs again for the second
    // column.
    rows = list(c);
    EXPECT_EQ(column(rows, "LangCode"), (Parts{"de", "de"})) << "the requested language, as passed";
    // A buyer catalogue's own description stands before the general one.
    sql("UPDATE Cat_BorgAccount SET BuyerCatID = 7");
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) VALUES (?, 7, 'en', 'Our chair')",
        {Variant(partID("CHAIR-10"))});
    sql("INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved, BuyerPartNum) VALUES (?, 7, 0, 'OURS-1')",
        {Variant(partID("CHAIR-10"))});
    c.lang = "en", c.sortOrder = 5;
    rows = list(c);
    EXPECT_EQ(column(rows, "ShortDesc"), (Parts{"Our chair", "Oak desk, 160 cm"}));
    rows = list(c);
    // Catalogue 7 has a number for the chair only, so the desk still shows its general number
    // B-100: the buyer's number falls back part by part, as the description does.
    EXPECT_EQ(column(rows, "BuyerPartNum"), (Parts{"OURS-1", "B-100"}));
}

// The description shown, as a table: per part, its descriptions (buyer catalogue, language, text, "-"
// for none), asked in German by an account of buyer catalogue 7, with English the default language.
TEST_P(PartSearchTest, TheDescriptionShownIsChosenByLanguageThenBuyerCatalogue) {
    struct Description {
        std::int32_t buyerCatalogue;
        const char* lang;
        const char* text;
    };
    struct Case {
        const char* partNum;
        std::vector<Description> descriptions;
        const char* shown;
    };
    // The language decides before the catalogue: first German, then English, and within each
    // language catalogue 7 before the general 0. A null text is passed over. In DSC-06 the
    // catalogue's German text is null, so the general German one wins over the catalogue's
    // English. In DSC-09 catalogue 3 belongs to neither and is ignored, and "EN" counts as "en".
    // DSC-10 has only French, which was not asked for and is not the default, so nothing is shown.
    const std::vector<Case> cases = {
        {"DSC-01", {{0, "en", "gen en"}}, "gen en"},
        {"DSC-02", {{0, "en", "gen en"}, {0, "de", "gen de"}}, "gen de"},
        {"DSC-03", {{0, "en", "gen en"}, {7, "en", "ours en"}}, "ours en"},
        {"DSC-04", {{0, "de", "-"}, {0, "en", "gen en"}}, "gen en"},
        {"DSC-05", {{7, "de", "ours de"}, {0, "en", "gen en"}}, "ours de"},
        {"DSC-06", {{7, "de", "-"}, {0, "de", "gen de"}, {7, "en", "ours en"}}, "gen de"},
        {"DSC-07", {{7, "en", "ours en"}, {0, "de", "gen de"}}, "gen de"},
        {"DSC-08", {{0, "en", "-"}, {7, "en", "-"}}, "<null>"},
        {"DSC-09", {{3, "de", "theirs de"}, {0, "EN", "gen EN"}}, "gen EN"},
        {"DSC-10", {{0, "fr", "gen fr"}}, "<null>"},
        {"DSC-11", {{7, "DE", "ours DE"}, {0, "de", "gen de"}, {7, "en", "ours en"}}, "ours DE"},
    };
    std::vector<std::string> expected;
    // The expected texts are collected in the order of the cases. The numbers have two digits,
    // DSC-01 to DSC-11, so that sorting them as text keeps that order.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        addPart(cases[i].partNum, 3000 + static_cast<std::int32_t>(i));
        for (const Description& d : cases[i].descriptions) {
            const std::string text = d.text;
            sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) VALUES (?, ?, ?, ?)",
                {Variant(partID(cases[i].partNum)), Variant(d.buyerCatalogue), Variant(d.lang),
                 text == "-" ? Variant::null() : Variant(text)});
        }
        expected.push_back(cases[i].shown);
    }
    sql("UPDATE Cat_BorgAccount SET BuyerCatID = 7");
    Criteria c;
    c.partNumType = 1, c.partNum = "DSC-", c.lang = "de", c.sortOrder = 5;
    EXPECT_EQ(column(list(c), "ShortDesc"), expected) << search_->LastQueryString();
}

// A part number alone is read first, through its index, and only its parts are priced and listed; other
// searches leave the joins' order to the engine. Both list a part alike, every row and column, whatever
// removes, filters, prices or describes it, and in each currency choice. (The rows are compared sorted:
// a part listed under two accounts ties in the sort, and the engine may give the two in either order.)
TEST_P(PartSearchTest, APartNumberAloneListsItsPartsAsEverySearchDoes) {
    using Rows = std::vector<std::vector<std::string>>;
    // Runs a search and keeps the rows whose supplier number begins with partNum in any letter
    // case, which is what a search of kind 1 asks for. The full listing is cut down to the same
    // parts this way and can be compared with the search by number.
    const auto rowsOf = [&](const Criteria& c, const std::string& partNum) {
        Rows rows;
        auto found = list(c);
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        for (; found && !found->Eof(); found->MoveNext()) {
            if (!vb::UCase(vb::CStr(found->Collect(Variant("SupplierPartNum")))).starts_with(vb::UCase(partNum)))
                continue;
            rows.emplace_back();
            // Going through the fields by position compares all columns the search returns,
            // including ones added later, without naming them here.
            for (std::size_t i = 0; i < found->fieldCount(); ++i) {
                const Variant v = found->fieldValue(i);
                rows.back().push_back(v.isNull() ? "<null>" : vb::CStr(v));
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The price of 1 in catalogue 777 would be the desk's lowest dollar price, so it would show up
    // if a search forgot to check whose account the catalogue belongs to. In the accounts step
    // every supplier gets a second account, numbered 500 higher, but only the lowest account's
    // price links are copied; that supplier's parts are then listed twice, while the other new
    // account prices nothing.
    const std::vector<std::pair<const char*, std::vector<std::string>>> changes = {
        {"the demonstration catalogue", {}},
        {"the chair removed, the notepad obsolete",
         {"INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved) SELECT PartID, 0, 1 FROM Cat_PartInfo "
          "WHERE SupplierPartNum = 'CHAIR-10'",
          "UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE SupplierPartNum = 'NOTE_A5'"}},
        {"the desk's euro price no longer current, buyer part numbers and descriptions of a buyer catalogue",
         {"UPDATE Cat_Price SET isCurrent = 0 WHERE CurrencyCode = 'EUR' AND UnitPrice = 230",
          "UPDATE Cat_BorgAccount SET BuyerCatID = 7",
          "INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved, BuyerPartNum) SELECT PartID, 7, 0, 'OURS' "
          "FROM Cat_PartInfo WHERE SupplierPartNum = 'A4-500'",
          "INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) SELECT PartID, 7, 'en', 'our desk' "
          "FROM Cat_PartInfo WHERE SupplierPartNum = 'DESK-160'"}},
        {"a cheaper price in a catalogue only another organization's account holds",
         {"INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID) VALUES (777, 9999)",
          "INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT PartID, "
          "SupplierID, 777, 1, 'USD', LNum FROM Cat_PartInfo WHERE SupplierPartNum = 'DESK-160'"}},
        {"a second account of each supplier, pricing from one of them",
         {"INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) SELECT BorgID, "
          "SupplierID, SupplierAccountID + 500, 0 FROM Cat_BorgAccount",
          "INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID) SELECT PriceCatalogID, "
          "SupplierAccountID + 500 FROM Cat_SupplierPrice WHERE SupplierAccountID = (SELECT MIN(SupplierAccountID) "
          "FROM Cat_SupplierPrice)"}},
        {"the furniture filtered out",
         {"INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) SELECT BorgID, SupplierID, 3, "
          "4, -2 FROM Cat_BorgAccount WHERE SupplierID = (SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT')"}},
    };
    // Each change adds to those before it.
    for (const auto& [label, statements] : changes) {
        // The statements run once for each change, before the loops over currencies and numbers,
        // as running them again would add their rows twice.
        for (const std::string& statement : statements) sql(statement);
        for (const char* currency : {"", "EUR", "usd"}) {
            for (const std::string partNum : {"DESK-160", "chair", "A4", "NOTE_A5"}) {
                Criteria every, byNumber;
                // The two searches must agree in everything but the number and its kind, or a
                // difference in the rows would say nothing about the way the part was read.
                every.currency1 = byNumber.currency1 = currency;
                every.sortOrder = byNumber.sortOrder = 1;
                byNumber.partNumType = 1, byNumber.partNum = partNum;
                EXPECT_EQ(rowsOf(byNumber, partNum), rowsOf(every, partNum))
                    << label << ", " << currency << ", " << partNum;
            }
        }
    }
}

// Quotes, wildcards and statement separators in a part number are text to match, never SQL.
TEST_P(PartSearchTest, HostilePartNumbersAreMatchedAsText) {
    // The three numbers share the start X' and differ only where a wildcard would blur them: the
    // first holds "%_", the second "AB" and the third "A%".
    addPart("X'%_;1", 2001);
    addPart("X'AB;1", 2002);
    addPart("X'A%;1", 2003);
    const auto byNumber = [&](const std::string& number) {
        Criteria c;
        c.partNumType = 1, c.partNum = number;
        return found(c);
    };
    // Read as wildcards, "%_" would match all three parts. The next line works the same way, as
    // "x'a%" would then also find X'AB;1.
    EXPECT_EQ(byNumber("X'%_;"), Parts{"X'%_;1"});
    EXPECT_EQ(byNumber("x'a%"), Parts{"X'A%;1"});
    EXPECT_EQ(byNumber("X'*;"), (Parts{"X'%_;1", "X'A%;1", "X'AB;1"})) << "the star is the user's wildcard";
    EXPECT_EQ(byNumber("'; DELETE FROM Cat_Price; --"), Parts{});
    // The demonstration catalogue has five prices and addPart gave each of the three parts one,
    // which makes 8: the DELETE in the keyword above was matched as text and removed nothing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Cat_Price"), 8);
    // The backslash is PostgreSQL's default escape character in LIKE. Here it has to match itself,
    // find nothing and still leave the search successful, which found() checks.
    EXPECT_EQ(byNumber("\\"), Parts{});

    Criteria byId;
    // An id is compared as a number, so text that is not one makes the search fail with a type
    // mismatch and no record set, instead of finding nothing.
    byId.partNumType = 7, byId.partNum = "1 or 1=1";
    EXPECT_FALSE(list(byId));
    EXPECT_FALSE(search_->Success());
    EXPECT_EQ(search_->Error()->Number(), 13) << "a part id is a whole number";
    EXPECT_EQ(search_->Error()->Location().rfind("PartSearch::ListParts", 0), 0u);
}

// Keywords match descriptions' words (exact words under the search type the test passes); punctuation
// separates words and a hostile keyword is only words.
TEST_P(PartSearchTest, KeywordsMatchDescriptionsAsText) {
    // The two descriptions differ where punctuation stands: "it's_new" splits into separate words,
    // while "itXs" is one word that a wildcard reading of the apostrophe's place would also
    // accept.
    addPart("K-1", 3001);
    addPart("K-2", 3002);
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) SELECT PartID, 0, 'en', "
        "'Tape 50% off; it''s_new', 'Adhesive' FROM Cat_PartInfo WHERE SupplierPartNum = 'K-1'");
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) SELECT PartID, 0, 'en', "
        "'Tape 50 pieces; itXs new', 'Adhesive roll' FROM Cat_PartInfo WHERE SupplierPartNum = 'K-2'");
    const auto byKeyword = [&](const std::string& keyword, bool longDesc = false) {
        // Each keyword gets a new search object. The call goes to ListParts directly because
        // list() never asks for long descriptions.
        search_ = make<IPartSearch>("KxCat03.PartSearch");
        auto parts = column(search_->ListParts(session_, keyword, longDesc, 0, "", "", "", 0, "", 0, false, "", "",
                                               "USD", "en", "", 3, 3, 7, 3, 0),
                            "SupplierPartNum");
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        std::sort(parts.begin(), parts.end());
        return parts;
    };
    EXPECT_EQ(byKeyword("DESK"), Parts{"DESK-160"});
    EXPECT_EQ(byKeyword("oak desk"), Parts{"DESK-160"});
    // The percent sign only separates words, so this searches for the word 50, which both parts
    // have.
    EXPECT_EQ(byKeyword("50%"), (Parts{"K-1", "K-2"}));
    EXPECT_EQ(byKeyword("it's_"), Parts{"K-1"});
    EXPECT_EQ(byKeyword("off;"), Parts{"K-1"});
    EXPECT_EQ(byKeyword("tape"), (Parts{"K-1", "K-2"}));
    EXPECT_EQ(byKeyword("'; DELETE FROM Cat_Price; --"), Parts{});
    EXPECT_EQ(byKeyword("roll"), Parts{});
    EXPECT_EQ(byKeyword("roll", true), Parts{"K-2"}) << "long descriptions when asked";
    // Both parts are described as tape, so the number must narrow the keyword's result to K-2: the
    // criteria are combined and not taken one for the other.
    Criteria both;
    both.keyword = "tape", both.partNumType = 1, both.partNum = "K-2";
    EXPECT_EQ(found(both), Parts{"K-2"});
}

// On SQL Server the keyword is the full-text table "fts", written into the text with its quotes doubled.
TEST_P(PartSearchTest, KeywordTableForSqlServer) {
    // Only the reported kind changes while this object lives; the connection still leads to the
    // test's own engine. The SQL Server statement therefore fails to run, and the test reads the
    // text that was built for it.
    ScopedDbmsType kind("SqlServer");
    Criteria c;
    c.keyword = "Red pen & !blue's";
    EXPECT_FALSE(list(c)) << "SQLite has no containstable";
    // The apostrophe in "blue's" is doubled inside the literal, while the keyword's operators have
    // already become words. The search's own row limit is separate from the 2500 of this inner
    // table.
    EXPECT_NE(search_->LastQueryString().find(
                  "from (select distinct Top 2500 pd.PartID as PartID, KEY_TBL.RANK as Rank from (select  * from "
                  "containstable(Cat_PartDesc, ItemDetail, 'red and pen and not blue''s', 2500) as KEY_TBL1  ) "
                  "KEY_TBL,  Cat_PartDesc pd where KEY_TBL.[KEY] = pd.PartDescID order by PartID) fts "),
              std::string::npos)
        << search_->LastQueryString();
}

TEST_P(PartSearchTest, AnotherOrganizationOnlyWithinTheReadScope) {
    // A child organization without supplier accounts of its own, so a search that really reaches
    // it finds nothing, and an empty result can be told from the parent's full list.
    const std::int32_t child = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
    Criteria c;
    c.borgID = child;
    EXPECT_EQ(found(c), kAll) << "not in the user's scope: the session's organization is searched";
    // The grant is what turns the same request from the session's organization to the child.
    // Before it the request is not refused but answered for the session's organization, with
    // Success set.
    Privileges(db().connectionString()).grant(user_, borg_, "pop", 2);
    EXPECT_EQ(found(c), Parts{}) << "in scope: the child, which has no supplier accounts, is searched";
    // The account takes the supplier's id as its account id, which the existing price links
    // already name, so no new link is needed.
    sql("INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) SELECT ?, SupplierID, "
        "SupplierID, 0 FROM Supplier WHERE Code = 'PAPER'",
        {Variant(child)});
    // The account alone would show nothing, because a position that no filter range covers is
    // hidden.
    sql("INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) VALUES (?, 0, 1, 10, 1)",
        {Variant(child)});
    EXPECT_EQ(found(c), (Parts{"A4-500", "NOTE_A5"}));
    // One above the highest id is an organization that does not exist. It is treated like one
    // outside the scope, and the session's own is searched.
    c.borgID = number("SELECT MAX(BorgID) FROM Borg") + 1;
    EXPECT_EQ(found(c), kAll);
}

TEST_P(PartSearchTest, PartDetail) {
    // Each call uses a new search object, so Success and RecordCount below belong to the latest
    // call. The organization defaults to 0, the session's own.
    const auto detail = [&](std::int32_t part, const std::string& lang, std::int32_t borg = 0) {
        search_ = make<IPartSearch>("KxCat03.PartSearch");
        return search_->GetPartDetail(session_, part, "EUR", "", "USD", lang, 3, 0, borg);
    };
    const std::int32_t desk = partID("DESK-160");
    auto row = detail(desk, "de");
    ASSERT_TRUE(row && !row->Eof()) << search_->Error()->Description();
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"SupplierPartNum", "DESK-160"},
                                                          {"SupplierPartNumExt", "OAK"},
                                                          {"MfrPartNum", "AC-D160"},
                                                          {"ActualCurrencyCode", "EUR"},
                                                          {"DisplayCurrencyCode", "USD"},
                                                          {"ShortDesc", "Schreibtisch Eiche, 160 cm"},
                                                          {"LongDesc", "Schreibtisch aus massiver Eiche, 160 x 80 cm."},
                                                          {"LangCode", "de"},
                                                          {"PartBaseID", "1001"}})
        EXPECT_EQ(vb::CStr(row->Collect(Variant(name))), value) << name;
    // The desk's 230 euros at the rate of 1.1, the same conversion as in the list.
    EXPECT_EQ(vb::CLng(row->Collect(Variant("DisplayUnitPrice"))), 253);
    // The list shows B-100 for this part and the detail does not: only the list falls back from
    // the account's buyer catalogue to the general number.
    EXPECT_TRUE(row->Collect(Variant("BuyerPartNum")).isNull()) << "the buyer catalogue's number only";
    // No French description exists, so the long text comes from the default language as well.
    row = detail(desk, "fr");
    ASSERT_TRUE(row && !row->Eof());
    EXPECT_EQ(vb::CStr(row->Collect(Variant("LongDesc"))), "Solid oak writing desk, 160 x 80 cm, with cable tray.");
    EXPECT_EQ(
        column(detail(desk, "en", number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'")), "PartID"),
        Parts{std::to_string(desk)})
        << "an organization outside the read scope is replaced by the session's";
    // An obsolete part gives an empty record set and a successful search, not an error, so callers
    // have to look at the rows or at RecordCount.
    sql("UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE PartID = ?", {Variant(desk)});
    EXPECT_EQ(column(detail(desk, "en"), "PartID"), Parts{});
    EXPECT_TRUE(search_->Success());
    EXPECT_EQ(search_->RecordCount(), 0);
}

TEST_P(PartSearchTest, AttachmentsInTheUsersLanguage) {
    const std::int32_t desk = partID("DESK-160");
    // Sorted, because the test is about which titles come back and not about their order.
    const auto titles = [&](const std::string& lang) {
        search_ = make<IPartSearch>("KxCat03.PartSearch");
        auto t = column(search_->ListPartAttachments(session_, desk, lang, 3, 3), "Title");
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        std::sort(t.begin(), t.end());
        return t;
    };
    // An empty language lists the attachments of every language. "Dimensions" stands in each of
    // the lists below, while the instructions change with the language asked for.
    EXPECT_EQ(titles(""), (Parts{"Assembly instructions", "Dimensions", "Montageanleitung"}));
    EXPECT_EQ(titles("EN"), (Parts{"Assembly instructions", "Dimensions"})) << "the default language";
    EXPECT_EQ(titles("de"), (Parts{"Dimensions", "Montageanleitung"}));
    EXPECT_EQ(titles("fr"), (Parts{"Assembly instructions", "Dimensions"})) << "none in French: the default's";
    EXPECT_EQ(titles("probe"), (Parts{"Assembly instructions", "Dimensions"})) << "no such language: the default's";
}

TEST_P(PartSearchTest, FavouritesAndOrderability) {
    // A part base id of 0 lists all of the user's favourites, and another value only those of that
    // base part. The chair is 1002 and the desk 1001, so the last of the four checks finds
    // nothing.
    const auto favourites = [&](std::int32_t partBase, const std::string& lang) {
        search_ = make<IPartSearch>("KxCat03.PartSearch");
        return search_->ListFavoriteItems(session_, partBase, "", "", "USD", lang, 3, 3);
    };
    EXPECT_EQ(column(favourites(0, ""), "SupplierPartNum"), Parts{"CHAIR-10"});
    EXPECT_EQ(column(favourites(0, ""), "ShortDesc"), Parts{"Office chair"});
    EXPECT_EQ(column(favourites(1002, "de"), "SupplierPartNum"), Parts{"CHAIR-10"});
    EXPECT_EQ(column(favourites(1001, "de"), "SupplierPartNum"), Parts{});

    const auto search = make<IPartSearch>("KxCat03.PartSearch");
    EXPECT_TRUE(search->IsPartOrderable(session_, partID("DESK-160")));
    sql("INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved) VALUES (?, 0, 1)",
        {Variant(partID("DESK-160"))});
    // False is an answer here and not a failure: a removed part and an unknown id both give false
    // with Success still true, so a caller needs both values to tell "not orderable" from an
    // error.
    EXPECT_FALSE(search->IsPartOrderable(session_, partID("DESK-160")));
    EXPECT_TRUE(search->Success());
    EXPECT_FALSE(search->IsPartOrderable(session_, 999999));
    EXPECT_TRUE(search->Success());
}

// A search runs as a reader: a writer's open transaction does not hold it up.
TEST_P(PartSearchTest, SearchesDoNotWaitForWriters) {
    // The writer has a connection of its own and keeps its change uncommitted until the end. A
    // search that waited for it would never return, because the rollback comes after the search.
    auto writer = db().connect();
    writer->BeginTrans();
    writer->session().execute("UPDATE Cat_Price SET UnitPrice = 999 WHERE CurrencyCode = 'USD'");
    Criteria c;
    // Base id 1004 is a part priced in dollars, so the open update touches the very row this
    // search reads.
    c.partNumType = 6, c.partNum = "1004";
    auto rows = list(c);
    ASSERT_TRUE(rows && !rows->Eof()) << search_->Error()->Description();
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("ActualUnitPrice"))), 3) << "the committed price";
    writer->RollbackTrans();
}

TEST_P(PartSearchTest, SettingsAreLoadedOncePerDatabase) {
    // The blanks around the number are trimmed when it is read. The value is written before the
    // first search, since that one fills the cache.
    sql("UPDATE AppIni SET Value = ' 2 ' WHERE Name = 'SearchMaxRecords'");
    EXPECT_EQ(found({}).size(), 2u);
    sql("UPDATE AppIni SET Value = '3' WHERE Name = 'SearchMaxRecords'");
    // The new value 3 is ignored: the settings stay as they were first read for this connection
    // string, and a later search does not look at AppIni again.
    EXPECT_EQ(found({}).size(), 2u) << "kept for the connection string";
}

TEST_P(PartSearchTest, AFailedLoadIsNotKept) {
    {
        // The settings load calls this procedure. The real one is kept aside, and the one added
        // under its name raises an error, so that the first load fails.
        const auto previous = ado::ProcedureCatalog::instance().find("Cat_DbmsType");
        ado::ProcedureCatalog::instance().add(
            {"Cat_DbmsType", [](ado::ProcedureCall& call) { call.raise("kind unknown"); }});
        EXPECT_FALSE(list({}));
        EXPECT_FALSE(search_->Success());
        // The location names the path of the failure, from ListParts down to the data access call
        // that raised it.
        EXPECT_EQ(search_->Error()->Location().rfind("PartSearch::ListParts CDataAccess::SqlExecSpOut", 0), 0u)
            << search_->Error()->Location();
        // The catalogue is a single object shared by the process, so the real procedure has to go
        // back or later searches would fail too. The checks above are EXPECT and not ASSERT for
        // that reason, as a failed ASSERT would leave the test before this line.
        ado::ProcedureCatalog::instance().add(*previous);
    }
    // Succeeds with the same search object, so the failed load was not remembered as the settings
    // of this database.
    EXPECT_EQ(found({}), kAll);
    sql("UPDATE AppIni SET Value = 'many' WHERE Name = 'SearchMaxRecords'");
    EXPECT_EQ(found({}), kAll) << "loaded before the bad value was written";
}

TEST_P(PartSearchTest, ABadSettingFailsTheLoad) {
    sql("UPDATE AppIni SET Value = 'many' WHERE Name = 'SearchMaxRecords'");
    // The value is not a number, so the load ends with error 13, the same type mismatch a bad part
    // id gives, and no search is run.
    EXPECT_FALSE(list({}));
    EXPECT_EQ(search_->Error()->Number(), 13);
    // The correction takes effect at once, unlike in SettingsAreLoadedOncePerDatabase, because a
    // failed load leaves nothing in the cache.
    sql("UPDATE AppIni SET Value = '1' WHERE Name = 'SearchMaxRecords'");
    EXPECT_EQ(found({}).size(), 1u) << "nothing half-loaded was kept";
}

TEST_P(PartSearchTest, DebugTextCarriesTheStatementAndItsValues) {
    Criteria c;
    c.partNumType = 1, c.partNum = "it's";
    search_ = make<IPartSearch>("KxCat03.PartSearch");
    search_->ListParts(session_, "", false, 1, "it's", "", "", 0, "", 0, false, "", "", "USD", "en", "", 3, 3, 0, 3, 0);
    const std::string plain = search_->LastQueryString();
    EXPECT_NE(plain.find(" LIKE "), std::string::npos);
    EXPECT_NE(plain.find("@PartNum"), std::string::npos) << "the statement as written, markers in it";
    // A new object, so that the two texts come from the same search with only the debug mode
    // changed.
    search_ = make<IPartSearch>("KxCat03.PartSearch");
    search_->setDebugMode(true);
    search_->ListParts(session_, "", false, 1, "it's", "", "", 0, "", 0, false, "", "", "USD", "en", "", 3, 3, 0, 3, 0);
    const std::string debug = search_->LastQueryString();
    // In debug mode the statement becomes the quoted first argument of sp_executesql, so the
    // quotes inside it are doubled, and its values follow as further arguments.
    EXPECT_EQ(debug.rfind("execute sp_executesql N'select ", 0), 0u) << debug;
    EXPECT_NE(debug.find("'NOTHV''"), std::string::npos) << "quotes of the statement doubled";
    // The first value is the pattern that was bound: the number "it's" with "%" added for the
    // prefix match and its apostrophe doubled for the literal.
    EXPECT_NE(debug.find(", N'it''s%', N'', N'', 0, N'', 0, "), std::string::npos) << debug;
}

TEST_P(PartSearchTest, SqlServerAndOracleTexts) {
    {
        // The inner block ends the SQL Server kind together with this object. The searches below
        // fail to run on the test's engine, so their results are ignored and only LastQueryString
        // is read.
        ScopedDbmsType kind("SqlServer");
        Criteria c;
        c.partNumType = 1, c.partNum = "ab*";
        list(c);
        std::string text = search_->LastQueryString();
        EXPECT_EQ(text.rfind("select top 500 pi.PartID as PartID, ", 0), 0u);
        EXPECT_NE(text.find("and pn.PartNum like @PartNum and pn.PartNumType = @PartNumType "), std::string::npos);
        // "force order" makes the server join the tables in the order they are written, so the
        // order of the from clause is part of how the search performs and not a matter of style.
        EXPECT_TRUE(text.ends_with("option (loop join , force order, maxdop 1 ) "));

        Criteria unit;
        // Without a part number the statement starts from Cat_PartInfo. The supplier's id is asked
        // of the price and of the part, so both tables are narrowed by it.
        unit.supplierID = 12, unit.uom = "EA";
        list(unit);
        text = search_->LastQueryString();
        EXPECT_NE(text.find("from Cat_PartInfo pi , Cat_Price price , Cat_SupplierPrice sp , Cat_BorgAccount ba "),
                  std::string::npos);
        EXPECT_NE(text.find("and price.SupplierID = @SupplierID and pi.UnitOfMeasure = @UOM and price.PartID = "
                            "pi.PartID and pi.IsObsolete = 0 and pi.SupplierID = @SupplierID "),
                  std::string::npos);

        search_ = make<IPartSearch>("KxCat03.PartSearch");
        // Only generates the text and runs nothing, so it can be compared on an engine that would
        // not accept it.
        const std::string orderable = search_->GenerateIsPartOrderable(session_);
        EXPECT_EQ(orderable.rfind("select @IsPartOrderable = 1 from Cat_PartInfo pi where pi.PartID = @PartID and "
                                  "exists (select 1 from Cat_Price price ",
                                  0),
                  0u)
            << orderable;
        EXPECT_NE(orderable.find("and ba.BorgID = @BorgID and price.PartID = @PartID "), std::string::npos);
    }
}

TEST_P(PartSearchTest, OracleTexts) {
    ScopedDbmsType kind("Oracle");
    Criteria c;
    c.partNumType = 1, c.partNum = "ab";
    list(c);
    std::string text = search_->LastQueryString();
    // The ORDERED hint joins the tables in the order of the from clause, so the part number table,
    // which the next check expects first, is read before the prices.
    EXPECT_NE(text.find("(select /*+ ORDERED INDEX(price ixCat_Price_PartID) USE_NL(price) USE_NL(sp) USE_NL(ba) */ "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("from Cat_PartNum pn , Cat_Price price , Cat_SupplierPrice sp , Cat_BorgAccount ba "),
              std::string::npos);
    // The pattern is upper-cased by the database, which makes the match independent of letter
    // case. The check stops after the marker's name because a number follows it in the text.
    EXPECT_NE(text.find("and pn.PartNum like NLS_UPPER(:ZPartNumZ"), std::string::npos);
    EXPECT_EQ(text.find("top "), std::string::npos) << "no row limit on Oracle";

    Criteria both;
    // A supplier together with a manufacturer selects another index hint, the one on the part
    // table that leads with both ids.
    both.supplierID = 12, both.mfrName = "Acme";
    list(both);
    text = search_->LastQueryString();
    EXPECT_NE(text.find("INDEX(pi ixCat_PI_SID_MID_LNum) INDEX(price ixCat_Price_PartID) "), std::string::npos) << text;

    search_ = make<IPartSearch>("KxCat03.PartSearch");
    // Oracle's debug text has a form of its own, the parameters first and then the statement,
    // instead of the sp_executesql call.
    search_->setDebugMode(true);
    list(c);
    EXPECT_EQ(search_->LastQueryString().rfind("Query Parameters: ", 0), 0u);
    EXPECT_NE(search_->LastQueryString().find("    Query Text: select /*+ ORDERED"), std::string::npos);
}

// Oracle markers become "?" and blanks, in place, and bind their values in text order; an unknown name is
// blanked but binds nothing. Run on this engine, the bound statement gives the values back.
TEST_P(PartSearchTest, OracleMarkersBindInTextOrder) {
    ScopedDbmsType kind("Oracle");
    std::shared_ptr<IKxError> error;
    // Reads the catalogue settings while the kind is Oracle, so the info object answers as Oracle
    // although the connection below goes to the test's engine.
    const auto info = cat::CatInfoStatics::GetCatalogInfo(session_, error);
    ASSERT_TRUE(info && info->IsOracle());
    const auto executor = make<IMDataAccess>("KxUtility03.MDataAccess");
    // 1 is ADO's command type for plain statement text.
    executor->setCommandType(1);
    ASSERT_TRUE(executor->ConnectionOpen(db().connectionString()));
    // A marker is ":Z", the name, "Z", a number and "Z". PartID stands twice under different
    // numbers, and NoSuch has no value in the list passed below.
    std::string statement = "select :ZPartIDZ1Z as a, :ZLangCodeZ2Z as b, :ZPartIDZ3Z as c:ZNoSuchZ4Z";
    info->BindOracleParameters(*executor, statement, {{"PartID", Variant(7)}, {"LangCode", Variant("en")}});
    // A marker is replaced by "?" and as many blanks as keep the length: ":ZPartIDZ1Z" has 11
    // characters and becomes "?" with 10 blanks, ":ZLangCodeZ2Z" has 13 and becomes "?" with 12.
    EXPECT_EQ(statement, "select ?" + std::string(10, ' ') + " as a, ?" + std::string(12, ' ') + " as b, ?" +
                             std::string(10, ' ') + " as c?" + std::string(10, ' '));
    // Cuts off the last 11 characters, the "?" and 10 blanks of the unknown name. No value was
    // bound for it, so the statement could not run with it.
    statement.resize(statement.size() - 11);
    const auto row = executor->SqlExecStringRs(statement);
    ASSERT_TRUE(row && !row->Eof()) << executor->Error()->Description();
    EXPECT_EQ(vb::CLng(row->Collect(Variant("a"))), 7);
    EXPECT_EQ(vb::CStr(row->Collect(Variant("b"))), "en");
    EXPECT_EQ(vb::CLng(row->Collect(Variant("c"))), 7) << "a name that stands twice is bound twice";
}

TEST_P(PartSearchTest, SettingsAsConfigured) {
    // Changed before the first search, which reads the default language once. From then on German
    // takes the place English has in the other tests, so the chair, described only in English,
    // shows no text at all.
    sql("UPDATE AppIni SET Value = ' de ' WHERE Name = 'DefaultLanguage'");
    Criteria c;
    c.supplierName = "Büromöbel", c.lang = "fr", c.sortOrder = 5;
    EXPECT_EQ(column(list(c), "ShortDesc"), (Parts{"<null>", "Schreibtisch Eiche, 160 cm"}))
        << "no French text: the default language's, trimmed; the chair has none in German";
}

TEST_P(PartSearchTest, AKindInAnotherLetterCaseIsOracle) {
    // The kind's name is compared with its letter case, so "SQLSERVER" is not taken for
    // "SqlServer", and the text comes out with Oracle's ":Z" markers.
    ScopedDbmsType kind("SQLSERVER");
    search_ = make<IPartSearch>("KxCat03.PartSearch");
    EXPECT_NE(search_->GenerateIsPartOrderable(session_).find("pi.PartID = :ZPartIDZ"), std::string::npos);
}

// A first page by description on a catalogue of thousands: walked in description order (no criteria)
// it holds the same rows, in the same order, as the page of the one supplier it comes from, priced
// part by part. Removed, obsolete and filtered parts stay out, a part seen under two accounts shows
// twice; a part without a description in the language sorts first, so the walk is not taken then.
TEST_P(PartSearchTest, TheFirstPageWalkedByDescriptionIsThePricedPage) {
    // A page of 20 against thousands of parts; without the small limit the walk would not stop
    // early.
    sql("UPDATE AppIni SET Value = '20' WHERE Name = 'SearchMaxRecords'");
    sql("INSERT INTO Supplier (SupplierID, Code, Name) VALUES (20001, 'WALKA', 'Walk A'), (20002, 'WALKB', 'Walk B')");
    // Supplier 20001 has two accounts, 20001 and 20003, and the next insert links both to price
    // catalogue 20001. Each of its parts therefore comes out twice.
    sql("INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) VALUES (?, 20001, 20001, 0), "
        "(?, 20001, 20003, 0), (?, 20002, 20002, 0)",
        {Variant(borg_), Variant(borg_), Variant(borg_)});
    sql("INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID) VALUES (20001, 20001), (20001, 20003), "
        "(20002, 20002)");
    // Parts 1..3000 of A described "AAA n", 3001..6000 of B "ZZZ n", all in a commodity the filter shows.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) INSERT INTO Cat_PartInfo "
        "(PartID, PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, SupplierPartNum) SELECT 900000 + "
        "i, 900000 + i, CASE WHEN i <= 3000 THEN 20001 ELSE 20002 END, m.MfrID, c.CommodityID, 5, 'EA', 'W' || i "
        "FROM n, Mfr m, Commodity c WHERE m.Code = 'NORD' AND c.LNum = 5");
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT PartID, "
        "SupplierID, SupplierID, PartID % 7, 'USD', LNum FROM Cat_PartInfo WHERE PartID > 900000");
    // 890000 is taken off and the first digit cut so that the number keeps four digits: part
    // 900001 gives 10001 and then "0001". Sorting the texts then follows the part ids.
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) SELECT PartID, 0, 'en', CASE WHEN "
        "SupplierID = 20001 THEN 'AAA ' ELSE 'ZZZ ' END || substr(CAST(PartID - 890000 AS VARCHAR(10)), 2) FROM "
        "Cat_PartInfo WHERE PartID > 900000");
    // Sorts right after "AAA 0001" and before "AAA 0004", so part 900002 keeps its place in the
    // page under a different text.
    sql("UPDATE Cat_PartDesc SET ShortDesc = 'AAA 0001 twin' WHERE PartID = 900002");
    sql("INSERT INTO Cat_BuyerPartInfo (PartId, BuyerCatId, IsRemoved) VALUES (900003, 0, 1)");
    sql("UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE PartID = 900005");
    sql("UPDATE Cat_Price SET isSearchable = 0 WHERE PartID = 900006");
    sql("UPDATE Cat_PartInfo SET CommodityID = -1 WHERE PartID = 900008");
    // A second, lower price, and a price in a currency chosen before dollars.
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) VALUES (900010, "
        "20001, 20001, 0.5, 'USD', 5), (900011, 20001, 20001, 9, 'EUR', 5)");
    // Excludes all of supplier A at position 5, for the first page below; the exclusion is deleted
    // again before the two pages are compared.
    sql("INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include) SELECT BorgID, 20001, 5, 5, -2 "
        "FROM Cat_CommFilterImpl WHERE BorgID = ? AND SupplierID = 0 AND LNum <= 5 AND RNum >= 5",
        {Variant(borg_)});
    // The demonstration parts are put out of the way, since their descriptions would otherwise mix
    // into the page.
    sql("UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE PartID < 900000");
    // Another buyer catalogue's description with the same text: the walk meets the part twice.
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) VALUES (900004, 7, 'en', 'AAA 0004')");
    // Returns the rows as "id description price" and whether the walk was taken, which shows in
    // the statement as the alias pdk. The text is read after the search, so it belongs to the rows
    // returned with it.
    const auto page = [&](const Criteria& c) {
        auto rows = list(c);
        std::vector<std::string> shown;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            const Variant text = rows->Collect(Variant("ShortDesc"));
            shown.push_back(vb::CStr(rows->Collect(Variant("PartID"))) + " " + (text.isNull() ? "-" : vb::CStr(text)) +
                            " " + vb::CStr(rows->Collect(Variant("ActualUnitPrice"))));
        }
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        return std::make_pair(shown, search_->LastQueryString().find("pdk") != std::string::npos);
    };
    const auto startsWith = [](const std::string& row, const std::string& start) { return row.rfind(start, 0) == 0; };
    Criteria all, supplierA;
    all.sortOrder = supplierA.sortOrder = 1;
    supplierA.supplierID = 20001;
    auto [walked, wasWalked] = page(all);
    EXPECT_TRUE(wasWalked);
    ASSERT_EQ(walked.size(), 20u);
    // All 3000 descriptions of A come first in the order and none of them may be shown, so the
    // walk has to go past them to the first part of B.
    EXPECT_TRUE(startsWith(walked.front(), "903001 ZZZ 3001")) << "the supplier's own exclusion hides all of A";
    sql("DELETE FROM Cat_CommFilterImpl WHERE SupplierID = 20001");
    std::tie(walked, wasWalked) = page(all);
    // The supplier's page serves as the reference. Its statement has no pdk here, so the two pages
    // really come from two different ways of searching.
    const auto [priced, wasPriced] = page(supplierA);
    EXPECT_TRUE(wasWalked);
    EXPECT_FALSE(wasPriced);
    EXPECT_EQ(walked, priced);
    ASSERT_EQ(walked.size(), 20u);
    // Every part takes two rows, so the parts start at even indexes: 900001 at 0, 900002 at 2,
    // 900004 at 4, 900007 at 6, 900009 at 8, 900010 at 10 and 900011 at 12. 900003, 900005, 900006
    // and 900008 are the ones left out. 900004 has two descriptions with the same text and still
    // takes only its two rows.
    EXPECT_TRUE(startsWith(walked[0], "900001 AAA 0001 "));
    EXPECT_EQ(walked[1], walked[0]) << "two accounts at the supplier: two rows";
    EXPECT_TRUE(startsWith(walked[2], "900002 AAA 0001 twin "));
    EXPECT_TRUE(startsWith(walked[4], "900004 AAA 0004 ")) << "a removed part is not listed";
    EXPECT_TRUE(startsWith(walked[6], "900007 AAA 0007 ")) << "nor an obsolete or an unsearchable one";
    EXPECT_TRUE(startsWith(walked[8], "900009 AAA 0009 ")) << "nor one whose commodity is gone";
    // The part's first price is 900010 % 7, which is 6, so the added 0.5 is the lower one.
    EXPECT_EQ(walked[10], "900010 AAA 0010 0.5") << "the lowest price";
    // The dollar price of this part is 900011 % 7, which is 0. The 9 euros are shown all the same,
    // because the currency is chosen before the lowest price within it.
    EXPECT_EQ(walked[12], "900011 AAA 0011 9") << "the price in the first currency";
    // With one account per supplier the walk carries every column and is the whole statement, and the
    // page is still the priced page, column for column.
    const auto everyColumn = [&](const Criteria& c) {
        // Joins all fields of a row into one text, with "-" for null and "|" after each, so a
        // difference in any column makes the pages differ.
        auto rows = list(c);
        std::vector<std::string> shown;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            std::string row;
            for (std::size_t i = 0; i < rows->fieldCount(); ++i) {
                const Variant value = rows->fieldValue(i);
                row += (value.isNull() ? "-" : vb::CStr(value)) + "|";
            }
            shown.push_back(row);
        }
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        return shown;
    };
    // Leaves supplier A one account, which is the condition for the walk that brings all columns
    // itself.
    sql("DELETE FROM Cat_BorgAccount WHERE SupplierAccountID = 20003");
    const auto carried = everyColumn(all);
    EXPECT_NE(search_->LastQueryString().find("from (select pdk.ShortDesc as ShortDesc, "), std::string::npos)
        << search_->LastQueryString();
    EXPECT_EQ(carried, everyColumn(supplierA));
    ASSERT_EQ(carried.size(), 20u);
    EXPECT_TRUE(startsWith(carried[1], "900002|")) << "one account: one row";
    // Gives supplier A its second account back, so the remaining comparisons run with doubled rows
    // again.
    sql("INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) VALUES (?, 20001, 20003, 0)",
        {Variant(borg_)});
    // A part described only in French has no English description: it comes first, and is not missed.
    sql("INSERT INTO Cat_PartInfo (PartID, PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure) SELECT "
        "906001, 906001, 20001, MfrID, CommodityID, LNum, 'EA' FROM Cat_PartInfo WHERE PartID = 900001");
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) VALUES (906001, "
        "20001, 20001, 3, 'USD', 5)");
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) VALUES (906001, 0, 'fr', 'Vis')");
    std::tie(walked, wasWalked) = page(all);
    // A walk over English descriptions would never meet part 906001, which has none. The search
    // must therefore notice such a part and price the page instead.
    EXPECT_FALSE(wasWalked);
    ASSERT_FALSE(walked.empty());
    // The part has no supplier number and no description in the language, so the row is its id,
    // "-" for the null text and the price of 3.
    EXPECT_EQ(walked.front(), "906001 - 3");
    EXPECT_EQ(walked, page(supplierA).first);
    // Upper case on purpose: the language code counts in any letter case when parts without a
    // description are looked for.
    sql("UPDATE Cat_PartDesc SET LangCode = 'EN' WHERE PartID = 906001");
    std::tie(walked, wasWalked) = page(all);
    EXPECT_TRUE(wasWalked) << "described in the default language: every part has a description again";
    EXPECT_EQ(walked, page(supplierA).first);
}

// A supplier's first page by description is walked within the supplier (its parts' descriptions carry
// the supplier) while every price names its part's supplier; a price of another supplier's part makes
// the search walk every description, which gives the same page. Moving a part, its price and a new
// description keep the carried supplier and the count of such prices current.
TEST_P(PartSearchTest, ASuppliersFirstPageIsWalkedWithinTheSupplier) {
    sql("UPDATE AppIni SET Value = '20' WHERE Name = 'SearchMaxRecords'");
    sql("INSERT INTO Supplier (SupplierID, Code, Name) VALUES (20011, 'OWNC', 'Own C'), (20012, 'OTHERD', 'Other D')");
    // One account for each supplier, so a part takes one row, and the first row alone tells which
    // description the walk met first.
    sql("INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID) VALUES (?, 20011, 20011, 0), "
        "(?, 20012, 20012, 0)",
        {Variant(borg_), Variant(borg_)});
    sql("INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID) VALUES (20011, 20011), (20012, 20012)");
    // Parts 910001..916000 of C described "CCC n" in the reverse order of their ids, 916001..916050 of D
    // described "BBB n", ahead of all of C.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6050) INSERT INTO Cat_PartInfo "
        "(PartID, PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, SupplierPartNum) SELECT 910000 + "
        "i, 910000 + i, CASE WHEN i <= 6000 THEN 20011 ELSE 20012 END, m.MfrID, c.CommodityID, 5, 'EA', 'S' || i "
        "FROM n, Mfr m, Commodity c WHERE m.Code = 'NORD' AND c.LNum = 5");
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT PartID, "
        "SupplierID, SupplierID, PartID % 7, 'USD', LNum FROM Cat_PartInfo WHERE PartID > 910000");
    // For C the number falls as the id rises: part 910001 gets 19999 and part 916000 gets 14000.
    // All have five digits, so text order is number order and C's last part comes first. A page
    // read in id order would be noticed.
    sql("INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) SELECT PartID, 0, 'en', CASE WHEN "
        "SupplierID = 20011 THEN 'CCC ' || CAST(930000 - PartID AS VARCHAR(10)) ELSE 'BBB ' || CAST(PartID AS "
        "VARCHAR(10)) END FROM Cat_PartInfo WHERE PartID > 910000");
    sql("UPDATE Cat_PartInfo SET IsObsolete = 1 WHERE PartID < 900000");
    // Searches supplier C by description and returns the rows and whether the walk was narrowed by
    // pdk.SupplierID. The walk itself is expected in each case; only its reach may change.
    const auto page = [&] {
        Criteria c;
        c.sortOrder = 1;
        c.supplierID = 20011;
        auto rows = list(c);
        std::vector<std::string> shown;
        for (; rows && !rows->Eof(); rows->MoveNext())
            shown.push_back(vb::CStr(rows->Collect(Variant("PartID"))) + " " +
                            vb::CStr(rows->Collect(Variant("ShortDesc"))) + " " +
                            vb::CStr(rows->Collect(Variant("SupplierName"))));
        EXPECT_TRUE(search_->Success()) << search_->Error()->Description();
        const std::string text = search_->LastQueryString();
        EXPECT_NE(text.find("pdk"), std::string::npos) << "walked";
        return std::make_pair(shown, text.find("pdk.SupplierID") != std::string::npos);
    };
    // Checks the two things the narrowed walk depends on, each against a count made afresh: that
    // every description carries the supplier of its part, and that Cat_PriceSupplierOther holds
    // the number of prices whose supplier is not their part's. The tests never write either value
    // themselves, so the database has to keep them current through each change.
    const auto carried = [&] {
        EXPECT_EQ(number("SELECT count(*) FROM Cat_PartDesc d, Cat_PartInfo pi WHERE pi.PartID = d.PartID AND "
                         "(d.SupplierID IS NULL OR d.SupplierID <> pi.SupplierID)"),
                  0)
            << "every description carries its part's supplier";
        EXPECT_EQ(number("SELECT Prices FROM Cat_PriceSupplierOther"),
                  number("SELECT count(*) FROM Cat_Price p, Cat_PartInfo pi WHERE pi.PartID = p.PartID AND "
                         "p.SupplierID <> pi.SupplierID"));
    };
    struct Step {
        const char* change;
        std::vector<std::string> sql;
        // Whether the walk may stay within the supplier's own descriptions after this change.
        bool within;
        std::string first;
    };
    // The row expected while C has only its own parts: 930000 - 916000 gives the 14000 in the
    // text.
    const std::string own = "916000 CCC 14000 Own C";
    // The steps build on each other. A price of C on part 916001 makes D's part belong on C's
    // page, and "BBB" sorts ahead of "CCC"; a walk within C would miss it, so the wide walk is
    // needed until that price is gone. Moving part 916002 changes the part and its price together,
    // so no price is left naming another supplier. The new part 916100 has to get its supplier
    // into its description on insert, or the narrowed walk would not see it.
    const std::vector<Step> steps = {
        {"as loaded", {}, true, own},
        {"a price of C on a part of D",
         {"INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, "
          "CurrencyCode, LNum) VALUES (916001, 20011, 20011, 2, 'USD', 5)"},
         false,
         "916001 BBB 916001 Other D"},
        {"that price removed", {"DELETE FROM Cat_Price WHERE PartID = 916001 AND SupplierID = 20011"}, true, own},
        {"a part of D moved to C with its price",
         {"UPDATE Cat_PartInfo SET SupplierID = 20011 WHERE PartID = 916002",
          "UPDATE Cat_Price SET SupplierID = 20011, PriceCatalogID = 20011 WHERE PartID = 916002"},
         true,
         "916002 BBB 916002 Own C"},
        {"a new part of C described ahead of all",
         {"INSERT INTO Cat_PartInfo (PartID, PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure) SELECT "
          "916100, 916100, 20011, MfrID, CommodityID, LNum, 'EA' FROM Cat_PartInfo WHERE PartID = 910001",
          "INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) VALUES (916100, "
          "20011, 20011, 4, 'USD', 5)",
          "INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc) VALUES (916100, 0, 'en', 'AAA first')"},
         true,
         "916100 AAA first Own C"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        for (const std::string& statement : step.sql) sql(statement);
        // Checked before the search, so a stale supplier or count is reported as such and not only
        // as a wrong page.
        carried();
        const auto [shown, within] = page();
        EXPECT_EQ(within, step.within);
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(shown.size(), 20u);
        EXPECT_EQ(shown.front(), step.first);
    }
    // A price of another supplier's part that sorts last: every description is walked, to the same page.
    const auto [walkedWithin, within] = page();
    // The page within the supplier was taken just before, as this insert ends that way of
    // searching. The new text "ZZZ last" then sends the part beyond the first 20 rows, so the two
    // pages can be equal.
    sql("INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) VALUES (916003, "
        "20011, 20011, 2, 'USD', 5)");
    sql("UPDATE Cat_PartDesc SET ShortDesc = 'ZZZ last' WHERE PartID = 916003");
    carried();
    const auto [walkedAll, withinAfter] = page();
    EXPECT_TRUE(within);
    // One such price anywhere is enough to widen the walk, even though its part does not appear on
    // the page.
    EXPECT_FALSE(withinAfter);
    EXPECT_EQ(walkedWithin, walkedAll);
}

KX_INSTANTIATE_ENGINE_TESTS(PartSearchTest);

// The favourites are the session's own user's: a session loaded from its row lists them while the row
// lives, and after each way of signing out lists none, with the sign-out refusal.
class FavouritesAfterSignOutTest : public WithSignOuts<PartSearchTest> {};

TEST_P(FavouritesAfterSignOutTest, ASignedOutSessionListsNoFavourites) {
    // Takes the session as an argument, unlike the lambda of the same name above, which uses
    // session_. Each call has a new search object, so Success and Error speak of that session
    // alone.
    const auto favourites = [&](const std::shared_ptr<IKxSession>& s) {
        search_ = make<IPartSearch>("KxCat03.PartSearch");
        return search_->ListFavoriteItems(s, 0, "", "", "USD", "", 3, 3);
    };
    // Shows first that a session loaded from its row does list the chair, so the empty answers
    // below come from the sign-out and not from the way the session was made.
    EXPECT_EQ(column(favourites(signedIn(user_, borg_)), "SupplierPartNum"), std::vector<std::string>{"CHAIR-10"});
    for (const SignOutCase& c : kSignOuts) {
        const auto rows = favourites(signedOut(c.how, user_, borg_));
        // No record set at all, not an empty one: a signed-out session must be told apart from a
        // user without favourites, and the error number says which refusal it was.
        EXPECT_EQ(rows, nullptr) << c.name;
        EXPECT_FALSE(search_->Success()) << c.name;
        EXPECT_EQ(search_->Error()->Number(), vbObjectError + 11816)
            << c.name << ": " << search_->Error()->Description();
    }
}

KX_INSTANTIATE_ENGINE_TESTS(FavouritesAfterSignOutTest);

}  // namespace
}  // namespace kx::test
