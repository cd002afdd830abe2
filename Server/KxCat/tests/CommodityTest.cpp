// The commodity tree and the commodity filter on both engines: browsing children with and without the
// filter, the path and one commodity's row, the flattening of nested specifications into disjoint
// ranges (the office-supplies example and the edge cases around it), a rebuild that searches running
// at the same time never see without a filter, and the SQL Server and Oracle texts of the child list.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxCat/tests/ScopedDbmsType.h"
#include "Server/References/KxCat03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Range = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// Gives the tests a session for the demonstration organization's user and one Commodity object.
// Filter tests follow one path: specify() writes rules to Cat_CommFilterSpec, rebuild() has
// MakeCommodityImpls turn them into ranges in Cat_CommFilterImpl, and the results are read through
// ranges() or through children() with the filter on. A rule shows no effect until that rebuild has
// run.
class CommodityTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the queries below would still run.
        if (IsSkipped()) return;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        session_ = session();
        session_->setBorgID(borg_);
        session_->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
        commodity_ = make<ICommodity>("KxCat03.Commodity");
    }

    // Tests name commodities by their left number and look the key up here, so the expected rows
    // hold no fixed CommodityID.
    std::int32_t commodityAt(std::int32_t lNum) {
        return number("SELECT CommodityID FROM Commodity WHERE LNum = ?", {Variant(lNum)});
    }

    // Every row's columns as text.
    static Rows rowsOf(const std::shared_ptr<ado::Recordset>& rows) {
        // A null recordset gives the same empty result as one without rows, so a test that expects
        // no rows has to check Success() as well. Reading leaves the recordset at its end. Nulls
        // become "<null>", which keeps them apart from empty strings.
        Rows out;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            std::vector<std::string> row;
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(rows->fieldCount()); ++i) {
                const Variant v = rows->Collect(Variant(i));
                row.push_back(v.isNull() ? "<null>" : vb::CStr(v));
            }
            out.push_back(row);
        }
        return out;
    }

    Rows children(std::int32_t parent, bool filter, bool unknown = false) {
        auto rows = commodity_->GetChild(session_, parent, 3, 3, filter, unknown);
        // Checked before the rows are read, because a failed call could otherwise pass for a
        // commodity without children.
        EXPECT_TRUE(commodity_->Success())
            << commodity_->Error()->Description() << " at " << commodity_->Error()->Location();
        return rowsOf(rows);
    }

    // The key is found by the INSERT's own SELECT, so a left number that no commodity has inserts
    // nothing and raises no error. Commodities must therefore exist before their rules are
    // specified.
    void specify(std::int32_t borg, std::int32_t supplier, std::int32_t lNum, bool recursive, bool include) {
        sql("INSERT INTO Cat_CommFilterSpec (BorgID, SupplierID, CommodityID, recursive, include) SELECT ?, ?, "
            "CommodityID, ?, ? FROM Commodity WHERE LNum = ?",
            {Variant(borg), Variant(supplier), Variant(recursive ? 1 : 0), Variant(include ? 1 : 0), Variant(lNum)});
    }

    bool rebuild() {
        const bool done = commodity_->MakeCommodityImpls(session_);
        // The return value and Success() must agree, so a caller may assert on the result alone.
        EXPECT_EQ(done, commodity_->Success());
        return done;
    }

    // Reads the ranges back in LNum order, one value per query. The three columns of a range come
    // from separate statements, so the table must not change meanwhile: call this when no rebuild
    // is running.
    std::vector<Range> ranges(std::int32_t borg, std::int32_t supplier) {
        std::vector<Range> out;
        const VariantList key{Variant(borg), Variant(supplier)};
        const std::string where = " FROM Cat_CommFilterImpl WHERE BorgID = ? AND SupplierID = ? ";
        const std::int32_t count = number("SELECT COUNT(*)" + where, key);
        for (std::int32_t i = 0; i < count; ++i) {
            const VariantList at{Variant(borg), Variant(supplier), Variant(i)};
            // With i = 2 each query skips two rows. The three reads meet on the same row because
            // ranges of one organization and supplier are expected to have distinct left numbers.
            const auto column = [&](const std::string& name) {
                return number("SELECT " + name + where + "ORDER BY LNum LIMIT 1 OFFSET ?", at);
            };
            out.emplace_back(column("LNum"), column("RNum"), column("include"));
        }
        return out;
    }

    std::int32_t borg_ = 0;
    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<ICommodity> commodity_;
};

// Another organization's tree is browsed only within the user's reach (the read scope of "pop", as the
// part search takes it); outside it the user's own organization's tree is answered.
TEST_P(CommodityTest, AnotherOrganizationsTreeOnlyWithinTheUsersReach) {
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const auto tree = [&](std::int32_t borg) {
        return rowsOf(commodity_->GetChild(session_, commodityAt(2), 3, 3, true, false, borg));
    };
    const Rows own = tree(0);
    // The user's own tree must hold rows here, or the fallback to it could not be told from the
    // empty answer expected at the end.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(tree(borg_), own);
    EXPECT_EQ(tree(europe), own) << "scope 1: Europe is out of reach";
    // The session and the Commodity object have already answered for Europe, so the next call also
    // shows that a wider scope takes effect without a new session.
    Privileges(db().connectionString()).grant(session_->UserID(), borg_, "pop", 2);
    EXPECT_EQ(tree(europe), Rows{}) << "scope 2 reaches Europe, which buys nothing there";
}

TEST_P(CommodityTest, BrowsingTheTree) {
    // The columns are the key, the name, the icon location and a flag for whether the commodity
    // itself holds a part. The root's flag is 0 although parts lie further down.
    const Rows top = {{std::to_string(commodityAt(1)), "All commodities", "", "0"}};
    EXPECT_EQ(rowsOf(commodity_->GetTopLevel(session_, 3, 3)), top);
    EXPECT_EQ(commodity_->RecordCount(), 1);
    EXPECT_EQ(children(0, true, true), top) << "the unknown commodity is not listed twice";
    // Computer equipment holds no part: not listed, with or without the filter.
    EXPECT_EQ(children(commodityAt(1), false), (Rows{{std::to_string(commodityAt(2)), "Office", "", "0"}}));
    const Rows office = {{std::to_string(commodityAt(3)), "Office furniture", "", "1"},
                         {std::to_string(commodityAt(5)), "Paper", "", "1"}};
    EXPECT_EQ(children(commodityAt(2), true), office);

    // Paper excluded for the organization: hidden with the filter, listed without it.
    specify(borg_, 0, 5, true, false);
    ASSERT_TRUE(rebuild()) << commodity_->Error()->Description();
    EXPECT_EQ(children(commodityAt(2), true), Rows{office[0]});
    EXPECT_EQ(children(commodityAt(2), false), (Rows{office[0], {std::to_string(commodityAt(5)), "Paper", "", "0"}}))
        << "listed, but what it holds itself is filtered";

    // The setting supplies the icon of commodities that have none of their own. Row 0, Office
    // furniture, has just been given one and keeps it; row 1, Paper, falls back to folder.gif.
    sql("UPDATE AppIni SET Value = 'folder.gif' WHERE Section = 'Defaults' AND Name = 'CommodityImage'");
    sql("UPDATE Commodity SET IconLocation = 'desk.gif' WHERE LNum = 3");
    EXPECT_EQ(children(commodityAt(2), false)[0][2], "desk.gif");
    EXPECT_EQ(children(commodityAt(2), false)[1][2], "folder.gif");

    EXPECT_EQ(commodity_->LastQueryString(), "") << "outside debug mode";
    commodity_->setDebugMode(true);
    // Called for its side effect: the query text is kept once debug mode is on, so a search has to
    // run after the switch.
    children(0, true);
    EXPECT_NE(commodity_->LastQueryString().find("from Cat_CommFilterImpl"), std::string::npos);
}

// A commodity without a name sorts first on both engines, as the other lists do; the member names of
// the flattening class answer both spellings of the include value.
TEST_P(CommodityTest, UnnamedCommoditiesSortFirst) {
    // Both columns are cleared because the alias stands in front of the description as the name.
    // In ascending order SQLite puts nulls first and PostgreSQL puts them last by default, so the
    // same order on both is worth a test.
    sql("UPDATE Commodity SET Alias = NULL, Description = NULL WHERE LNum = 5");
    const Rows rows = children(commodityAt(2), false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], std::to_string(commodityAt(5)));
    EXPECT_EQ(rows[0][1], "<null>");
    EXPECT_EQ(rows[1][1], "Office furniture");

    const ObjectPtr impl = ClassRegistry::instance().create("KxCat03.CommodityImpl");
    // Writing under one name and reading under the other shows that both reach one value. The
    // second round uses a different number and swaps the names, so a value left from the first
    // could not pass.
    letProperty(impl, "include", Variant(-2));
    EXPECT_EQ(vb::CLng(getProperty(impl, "includes")), -2);
    letProperty(impl, "includes", Variant(1));
    EXPECT_EQ(vb::CLng(getProperty(impl, "include")), 1);
}

TEST_P(CommodityTest, PathAndDescription) {
    // The path runs from the root down to the commodity itself: All commodities, Office, Paper.
    const auto path = rowsOf(commodity_->GetPath(session_, commodityAt(5), 3, 3));
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0][5], "All commodities");
    EXPECT_EQ(path[2][5], "Paper and stationery");
    const auto desc = rowsOf(commodity_->GetDesc(session_, commodityAt(5), 3, 3));
    ASSERT_EQ(desc.size(), 1u);
    EXPECT_EQ(desc[0][4], "Paper");
    // An unknown key is no error: it gives no rows, and Success() stays true.
    EXPECT_EQ(rowsOf(commodity_->GetDesc(session_, 99999, 3, 3)), Rows{});
    EXPECT_TRUE(commodity_->Success());
}

// Commodities numbered 101..110 as in the office-supplies example: Office [101,110] holds Paper
// [102,105] (with Copier [103,104]) and Pens [106,109] (with Gel [107,108]).
TEST_P(CommodityTest, NestedSpecificationsFlattenIntoDisjointRanges) {
    // All five get ParentID 0, so their nesting lies in the numbers alone: a commodity is inside
    // another when its range is. Numbers from 101 up stay clear of the demonstration tree, which
    // ends at 110 less 100, that is 10.
    for (const auto& [l, r] : {std::pair{101, 110}, {102, 105}, {103, 104}, {106, 109}, {107, 108}})
        sql("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (0, ?, ?, 'x')",
            {Variant(l), Variant(r)});
    constexpr std::int32_t office = 101, paper = 102, copier = 103, pens = 106, gel = 107;
    // The same four rules are given once for a supplier and once for the whole organization, to
    // show how differently the two are written.
    for (const std::int32_t supplier : {55, 0}) {
        specify(10, supplier, office, true, true);
        specify(10, supplier, paper, true, false);
        // Not recursive: inside another rule it covers its own left number alone. Copier [103,104]
        // gives {103,103}, and 104 returns to Paper's rule. Gel does the same at 107, after which
        // 108 returns to Office, as Pens has no rule here.
        specify(10, supplier, copier, false, true);
        specify(10, supplier, gel, false, false);
    }
    specify(20, 0, pens, false, true);   // alone: its whole range
    specify(21, 7, office, true, true);  // a nested rule of the same value splits nothing
    specify(21, 7, pens, true, true);
    specify(22, 7, paper, true, true);  // siblings
    specify(22, 7, pens, true, false);
    specify(23, 0, office, true, false);  // an organization-wide exclusion writes nothing
    specify(24, 7, office, true, false);  // the same for a supplier writes -2
    ASSERT_TRUE(rebuild()) << commodity_->Error()->Description();

    // The innermost rule wins at each number. Office holds 101, Paper takes over at 102, Copier at
    // 103, Paper again for 104 to 105, Office at 106, Gel at 107, and Office for 108 to 110. For a
    // supplier, 2 includes and -2 excludes.
    EXPECT_EQ(ranges(10, 55), (std::vector<Range>{{101, 101, 2},
                                                  {102, 102, -2},
                                                  {103, 103, 2},
                                                  {104, 105, -2},
                                                  {106, 106, 2},
                                                  {107, 107, -2},
                                                  {108, 110, 2}}));
    // Organization-wide rules keep the included pieces, with value 1, and leave the excluded
    // numbers 102, 104 to 105 and 107 as gaps.
    EXPECT_EQ(ranges(10, 0), (std::vector<Range>{{101, 101, 1}, {103, 103, 1}, {106, 106, 1}, {108, 110, 1}}));
    EXPECT_EQ(ranges(20, 0), (std::vector<Range>{{106, 109, 1}}));
    EXPECT_EQ(ranges(21, 7), (std::vector<Range>{{101, 110, 2}}));
    EXPECT_EQ(ranges(22, 7), (std::vector<Range>{{102, 105, 2}, {106, 109, -2}}));
    EXPECT_EQ(ranges(23, 0), std::vector<Range>{});
    EXPECT_EQ(ranges(24, 7), (std::vector<Range>{{101, 110, -2}}));
    // The session belongs to this organization, yet the ranges of organizations 10 to 24 were
    // written too: one rebuild covers the whole specification table.
    EXPECT_EQ(ranges(borg_, 0), (std::vector<Range>{{1, 10, 1}})) << "the demonstration filter, rebuilt";

    // A rebuild replaces the table: nothing doubles.
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(ranges(10, 55).size(), 7u);
}

// Searches during rebuilds see the old filter or the new one, never none; two rebuilds at once leave
// one set of rows.
TEST_P(CommodityTest, SearchesDuringARebuildAlwaysSeeAFilter) {
    // Forty organizations, 1000 to 1039, with one rule each give the rebuilds some work and fix
    // the row count checked at the end.
    for (std::int32_t borg = 1000; borg < 1040; ++borg) specify(borg, 7, 2, true, true);
    std::atomic<bool> done{false};
    std::atomic<int> empty{0}, searches{0};
    std::thread reader([&] {
        // Success and Error belong to the object, so each thread makes its own Commodity.
        const auto commodity = make<ICommodity>("KxCat03.Commodity");
        const auto s = session();
        s->setBorgID(borg_);
        // The second condition guarantees at least one search even if the rebuilds end before this
        // thread starts; with none, the check for zero empty answers would prove nothing.
        while (!done || searches == 0) {
            const auto rows = commodity->GetTopLevel(s, 3, 3);
            // The demonstration filter lets exactly one top-level row through. A search that fails
            // during a rebuild counts as well.
            if (!commodity->Success() || rowsOf(rows).size() != 1) ++empty;
            ++searches;
        }
    });
    auto rebuilder = [&] {
        const auto commodity = make<ICommodity>("KxCat03.Commodity");
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(commodity->MakeCommodityImpls(session_)) << commodity->Error()->Description();
    };
    std::thread first(rebuilder), second(rebuilder);
    // The rebuilders are joined before the flag is set, so the reader searches until they are
    // finished. The threads hold references to locals, and destroying a std::thread that is still
    // joinable ends the process, so nothing may return before these joins.
    first.join();
    second.join();
    done = true;
    reader.join();
    EXPECT_EQ(empty, 0) << "of " << searches << " searches";
    // Forty ranges from the rules above and the demonstration organization's one. Rows written by
    // both rebuilders would raise the count.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Cat_CommFilterImpl"), 41);
}

TEST_P(CommodityTest, ChildListTextsForSqlServer) {
    {
        // Must be in place before the searches. They are made for their text, which is read from
        // LastQueryString(); the returned rows are ignored.
        ScopedDbmsType kind("SqlServer");
        const auto search = make<IPartSearch>("KxCat03.PartSearch");
        search->GetCommodityGetChildRS(session_, 5, true, 3, 3, false);
        const std::string text = search->LastQueryString();
        EXPECT_TRUE(
            text.starts_with("select cm.commodityid, IsNull(cm.Alias, cm.Description) as Description, "
                             "IsNull(cm.IconLocation, IsNull((select value from appini where appname = "
                             "'Ordavia' and section = 'Defaults' and name = 'CommodityImage'), '') ) As "
                             "Location, case IsNull((select CommodityID from Commodity c1 where "
                             "c1.CommodityID = cm.CommodityID and Exists (select "))
            << text;
        // With the filter, a commodity stays if, among including ranges ending at or after its
        // LNum, the first to end starts no later than its RNum. Take the ranges {106,106} and
        // {108,110}: Gel [107,108] finds the one ending at 110, which starts at 108, and is
        // listed. A commodity [104,105] would find {106,106}, which starts too late.
        EXPECT_NE(text.find(", -1) when -1 then 0  else 1 end as CommHasPart from (select * from Commodity c where "
                            "c.ParentID = @ParentID and 0 < any (select include from (select min(cf1.RNum) as "
                            "minRNum from Cat_CommFilterImpl cf1 where cf1.BorgID = @BorgID and cf1.RNum >= c.LNum "
                            "and cf1.include > 0 ) cMin1 , Cat_CommFilterImpl cfi where cfi.borgid = @BorgID and "
                            "cfi.LNum <= c.RNum and cfi.include > 0 and cfi.RNum = cMin1.minRNum ) ) cm where "
                            "cm.ParentID = @ParentID and 1 = any (select "),
                  std::string::npos)
            << text;
        EXPECT_TRUE(text.ends_with("order by Description option (loop join ) ")) << text;
        // Without the filter the children come straight from Commodity. The last argument adds a
        // second select for commodity 1; UNION drops equal rows, so a row that both selects return
        // appears once.
        search->GetCommodityGetChildRS(session_, 5, false, 3, 3, true);
        const std::string plain = search->LastQueryString();
        EXPECT_NE(plain.find("from Commodity cm where cm.ParentID = @ParentID and 1 = any "), std::string::npos);
        EXPECT_NE(plain.find("union select cm.commodityid, "), std::string::npos);
        EXPECT_TRUE(
            plain.ends_with("and cm.CommodityID = 1 order by Description option (loop join , force order, "
                            "maxdop 1 ) "))
            << plain;
    }
}

TEST_P(CommodityTest, ChildListTextsForOracle) {
    ScopedDbmsType kind("Oracle");
    const auto search = make<IPartSearch>("KxCat03.PartSearch");
    search->GetCommodityGetChildRS(session_, 5, true, 3, 3, false);
    const std::string text = search->LastQueryString();
    // The same list in Oracle's terms: NVL for IsNull, decode for the case expression, a :ZBorgIDZ
    // bind for @BorgID, and the join hint as a comment inside the select, so the text ends at the
    // ORDER BY with no option clause.
    EXPECT_NE(text.find("decode(NVL((select CommodityID"), std::string::npos) << text;
    EXPECT_NE(text.find("(select /*+ ORDERED */ include from Cat_CommFilterImpl cfi where cfi.borgid = :ZBorgIDZ"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("order by Description ")) << text;
}

}  // namespace

// TEST_P bodies run once per supplied parameter, so without this line none of the tests above
// would run.
KX_INSTANTIATE_ENGINE_TESTS(CommodityTest);

}  // namespace kx::test
