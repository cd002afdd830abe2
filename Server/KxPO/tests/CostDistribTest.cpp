// Cost distributions of an order line: the row's insert, read and delete, the collection's lists,
// the saves that replace a line's distributions in one transaction (a failing row keeps the old
// set), and the privilege asked against the order's own purchaser and organization.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Testing/OrderTesting.h"

namespace kx::test {
namespace {

// The fixture's session uses the first id; a second session signed in within a test takes the
// other, so the two stay distinct.
const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";

class CostDistribTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked here, or the
        // conversion below would run without its setup.
        if (IsSkipped()) return;
        const std::int32_t req = twoSupplierReq(demo_);
        std::int32_t orders = 0;
        ASSERT_TRUE(convert(req, orders));
        po_ = orderOf(req, acme_);
        demo = signedIn(demo_, kGuidA);
    }
    // Each call makes a new object, so no member or error of an earlier step carries over.
    std::shared_ptr<IPOCostDistribs> distribs() { return make<IPOCostDistribs>("KxPO03.POCostDistribs"); }
    std::shared_ptr<IPOCostDistrib> distrib() { return make<IPOCostDistrib>("KxPO03.POCostDistrib"); }
    // The line's stored distributions as "number:centre:pct" in number order.
    std::string stored(std::int32_t line = 1) {
        const auto list = distribs();
        // GetList also returns false for a line without distributions, so "" stands for an empty
        // line as well as for a failed read.
        if (!list->GetList(demo, po_, line)) return "";
        std::string out;
        for (std::int32_t i = 1; i <= list->Count(); ++i) {
            auto& d = *list->Item(Variant(i));
            out += (i > 1 ? " " : "") + vb::CStr(d.Property("DistribNum")) + ":" +
                   vb::CStr(d.Property("CostCenterID")) + ":" + vb::CStr(d.Property("DistribPct"));
        }
        return out;
    }
    std::int32_t po_ = 0;
    std::shared_ptr<IKxSession> demo;
};

// The distribution number is the cost centre's own number, not its position: "3;7" gives rows 3
// and 7, not 1 and 2.
TEST_P(CostDistribTest, SaveCostCentersReplacesTheLine) {
    struct Case {
        Variant centers, pcts;
        std::string expected;
    };
    // The cases run in order on the same line, so each must also clear what the one before it
    // left. A centre or percentage of 0 drops its pair ("3;0;7" with "60;10;30" keeps 3 at 60 and
    // 7 at 30), surplus percentages are ignored, and the sum is not checked: 80 and 80 are both
    // stored.
    const std::vector<Case> cases = {
        {Variant("3;7"), Variant("60;40"), "3:3:60 7:7:40"},
        {Variant("3;0;7"), Variant("60;10;30"), "3:3:60 7:7:30"},
        {Variant("3;7"), Variant("60;0"), "3:3:60"},
        {Variant("3"), Variant("60;40"), "3:3:60"},
        {Variant("4"), Variant(" 25% "), "4:4:25"},
        {Variant(std::int32_t{5}), Variant(std::int32_t{100}), "5:5:100"},
        {Variant("3;7"), Variant("80;80"), "3:3:80 7:7:80"},
        {Variant(SafeArray::ofVariants({Variant(8), Variant(9)}, 1)),
         Variant(SafeArray::ofVariants({Variant(50), Variant(50.5)}, 1)), "8:8:50 9:9:50.5"},
        {Variant(""), Variant(""), ""},
    };
    for (const Case& c : cases) {
        const auto list = distribs();
        EXPECT_TRUE(list->SaveCostCenters(demo, po_, 1, c.centers, c.pcts, ";")) << c.expected;
        EXPECT_TRUE(list->Success());
        EXPECT_EQ(stored(), c.expected);
    }
    // The last case emptied the line, so one row is saved again for the checks of its unset
    // columns.
    ASSERT_TRUE(distribs()->SaveCostCenters(demo, po_, 1, Variant("3"), Variant("60"), ";"));
    const auto row = distrib();
    row->LetProperty("POID", Variant(po_));
    row->LetProperty("LineNum", Variant(1));
    row->LetProperty("DistribNum", Variant(3));
    ASSERT_TRUE(row->GetData(demo));
    EXPECT_EQ(vb::CLng(row->Property("DistribType")), 0);
    // The texts are stored as one blank, which a read strips.
    EXPECT_EQ(vb::CStr(row->Property("Location")), "");
    // The table itself is asked, because the read above returns "" and so cannot show that a blank
    // is stored.
    EXPECT_EQ(number("SELECT COUNT(*) FROM POCostDistrib WHERE Location = ' ' AND CustChartField20 = ' ' AND "
                     "AccountAssignments = ' ' AND DistribQty = 0 AND DistribAmt = 0"),
              1);
}

// Every case starts from the same two rows, which must still be there after it.
TEST_P(CostDistribTest, AFailingSaveKeepsTheOldSet) {
    ASSERT_TRUE(distribs()->SaveCostCenters(demo, po_, 1, Variant("3;7"), Variant("60;40"), ";"));
    struct Case {
        Variant centers, pcts;
        std::string failure;
    };
    // An empty failure text means that only the refusal is checked, not its number. The type of
    // the centres decides, not their value: a Null or empty Variant gives 10629 and the Double 3.0
    // gives 10630, though the integer 5 is accepted above.
    const std::vector<Case> cases = {
        {Variant("3;7"), Variant("60"), ""},  // the percentages have no element 1
        {Variant("3abc"), Variant("50"), ""},
        {Variant::null(), Variant("50"), "10629 at [POCostDistribs:SaveCostCenters POCostDistribs::SaveCostCenters]"},
        {Variant(), Variant("50"), "10629 at [POCostDistribs:SaveCostCenters POCostDistribs::SaveCostCenters]"},
        {Variant(3.0), Variant("50"), "10630 at [POCostDistribs:SaveCostCenters POCostDistribs::SaveCostCenters]"},
        {Variant(true), Variant("50"), "10630 at [POCostDistribs:SaveCostCenters POCostDistribs::SaveCostCenters]"},
        {Variant("3;3"), Variant("50;50"), ""},  // the second row collides with the first
    };
    for (const Case& c : cases) {
        const auto list = distribs();
        EXPECT_FALSE(list->SaveCostCenters(demo, po_, 1, c.centers, c.pcts, ";"));
        EXPECT_FALSE(list->Success());
        if (!c.failure.empty()) {
            EXPECT_EQ(failure(*list), c.failure);
        }
        // "3;3" fails only at its second row, after the first was written, so the old set survives
        // there only if the transaction is rolled back.
        EXPECT_EQ(stored(), "3:3:60 7:7:40");
    }
}

TEST_P(CostDistribTest, SaveWritesTheMembersAllOrNothing) {
    const auto empty = distribs();
    // A list without members is refused, unlike SaveCostCenters, where empty texts clear the line.
    EXPECT_FALSE(empty->Save(demo));
    EXPECT_EQ(failure(*empty), "10627 at [POCostDistribs:Save POCostDistribs::Save]");

    ASSERT_TRUE(distribs()->SaveCostCenters(demo, po_, 1, Variant("3;7"), Variant("60;40"), ";"));
    const auto list = distribs();
    ASSERT_TRUE(list->GetList(demo, po_, 1));
    ASSERT_EQ(list->Count(), 2);
    list->Item(Variant(1))->LetProperty("DistribPct", Variant(33.5));
    list->Item(Variant(1))->LetProperty("Project", Variant("  P1  "));
    // Remove takes the member out of the list only. Its stored row goes when Save replaces the
    // line's set, which is why distribution 7 is missing afterwards.
    list->Remove(Variant(2));
    const auto other = distrib();
    for (auto [name, value] : {std::pair{"POID", Variant(po_)},
                               {"LineNum", Variant(2)},
                               {"DistribNum", Variant(1)},
                               {"CostCenterID", Variant(4)},
                               {"DistribAmt", Variant(12.3456)}})
        other->LetProperty(name, value);
    list->Add(other, "other");
    EXPECT_TRUE(list->Success());
    // The key is already taken, so the second Add fails and the count stays at 2.
    list->Add(other, "other");
    EXPECT_FALSE(list->Success());
    EXPECT_EQ(list->Count(), 2);
    ASSERT_TRUE(list->Save(demo)) << failure(*list);
    EXPECT_EQ(stored(1), "3:3:33.5");
    // Save keeps the member's own number, 1 for centre 4, where SaveCostCenters would have
    // numbered it 4. The percentage was never set and is stored as 0.
    EXPECT_EQ(stored(2), "1:4:0");
    const auto reread = distribs();
    ASSERT_TRUE(reread->GetList(demo, po_, 1));
    // Leading blanks are stripped and trailing ones kept: "  P1  " comes back as "P1  ".
    EXPECT_EQ(vb::CStr(reread->Item(Variant(1))->Property("Project")), "P1  ");

    // A member that the database refuses (a line the order does not have) rolls the whole save back.
    const auto bad = distribs();
    ASSERT_TRUE(bad->GetList(demo, po_, 1));
    const auto stray = distrib();
    stray->LetProperty("POID", Variant(po_));
    stray->LetProperty("LineNum", Variant(99));
    bad->Add(stray);
    EXPECT_FALSE(bad->Save(demo));
    // rfind from position 0 tests for a prefix, so whatever follows in the location is left open.
    EXPECT_EQ(bad->Error()->Location().rfind("POCostDistribs:Save MDataAccess::SqlExecSp", 0), 0u);
    EXPECT_EQ(stored(1), "3:3:33.5");
}

TEST_P(CostDistribTest, RowOperationsAndLists) {
    const auto row = distrib();
    for (auto [name, value] : {std::pair{"POID", Variant(po_)},
                               {"LineNum", Variant(1)},
                               {"DistribNum", Variant(2)},
                               {"CostCenterID", Variant(6)},
                               {"Location", Variant("  North  ")},
                               {"CustChartField20", Variant("C20")}})
        row->LetProperty(name, value);
    ASSERT_TRUE(row->AddNew(demo)) << failure(*row);
    EXPECT_FALSE(row->AddNew(demo));  // the same key again
    EXPECT_EQ(row->Error()->Location().rfind("POCostDistrib::AddNew ", 0), 0u);

    const auto read = distrib();
    read->LetProperty("POID", Variant(po_));
    read->LetProperty("LineNum", Variant(1));
    read->LetProperty("DistribNum", Variant(2));
    ASSERT_TRUE(read->GetData(demo));
    EXPECT_TRUE(read->Success());
    EXPECT_EQ(vb::CStr(read->Property("Location")), "North  ");
    EXPECT_EQ(vb::CStr(read->Property("CustChartField20")), "C20");
    EXPECT_EQ(vb::CStr(read->Property("CustChartField1")), "");
    EXPECT_TRUE(read->Clear());
    EXPECT_EQ(vb::CLng(read->Property("POID")), 0);
    EXPECT_EQ(vb::CStr(read->Property("Location")), "");

    const auto rows = row->GetList(demo, po_, 1);
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->Eof());
    EXPECT_TRUE(distribs()->GetListRs(demo, po_, 1) != nullptr);
    // The row above was stored with centre 6 before this record existed, so a distribution does
    // not need its centre to be on file.
    sql("INSERT INTO CostCenter (CostCenterID, BorgID, Description) VALUES (6, ?, 'Office')", {Variant(root_)});
    EXPECT_TRUE(distribs()->GetListCostCenters(demo, po_) != nullptr);

    ASSERT_TRUE(row->Delete(demo));
    // Delete removes the stored row but leaves the object's properties as they were.
    EXPECT_EQ(vb::CLng(row->Property("DistribNum")), 2);
    EXPECT_FALSE(read->GetData(demo));  // key 0, 0, 0: no row
    // Finding no row is not an error: GetData returns false while Success stays true, so a caller
    // needs both to tell a missing row from a failure.
    EXPECT_TRUE(read->Success());

    const auto list = distribs();
    // The collection treats no rows as a failure, unlike GetData on a single row: GetList gives
    // 10621 and GetListRs a null recordset with 10623.
    EXPECT_FALSE(list->GetList(demo, po_, 1));
    EXPECT_EQ(failure(*list), "10621 at [POCostDistribs:GetList POCostDistribs::GetList]");
    const auto rs = distribs();
    EXPECT_EQ(rs->GetListRs(demo, po_, 1), nullptr);
    EXPECT_EQ(failure(*rs), "10623 at [POCostDistribs:GetListRs POCostDistribs::GetListRs]");
    EXPECT_TRUE(distribs()->Delete(demo, po_, 1));  // nothing to delete is no failure
}

TEST_P(CostDistribTest, PrivilegeIsAskedAgainstTheOrdersOwner) {
    // The clerk holds "pop" and "poe" for their own orders only (scope 0): the demo user's order is refused.
    const auto clerk = signedIn(clerk_, kGuidC);
    // One object serves all the refusals, so each call must replace the error of the call before
    // it. Every operation has its own number, which tells which one was refused.
    const auto list = distribs();
    EXPECT_FALSE(list->SaveCostCenters(clerk, po_, 1, Variant("3"), Variant("100"), ";"));
    EXPECT_EQ(failure(*list), "10628 at [POCostDistribs:SaveCostCenters POCostDistribs::SaveCostCenters]");
    EXPECT_EQ(list->GetListRs(clerk, po_, 1), nullptr);
    EXPECT_EQ(failure(*list), "10622 at [POCostDistribs:GetListRs POCostDistribs::GetListRs]");
    EXPECT_FALSE(list->GetList(clerk, po_, 1));
    EXPECT_EQ(failure(*list), "10620 at [POCostDistribs:GetList POCostDistribs::GetList]");
    EXPECT_EQ(list->GetListCostCenters(clerk, po_), nullptr);
    EXPECT_EQ(failure(*list), "10624 at [POCostDistribs:GetListCostCenters POCostDistribs::GetListCostCenters]");
    EXPECT_FALSE(list->Delete(clerk, po_, 1));
    EXPECT_EQ(failure(*list), "10619 at [POCostDistribs:Delete POCostDistribs::Delete]");

    // No DistribNum is set and the line has no rows, yet the answers are privilege refusals: the
    // privilege is asked before the row is looked for.
    const auto row = distrib();
    row->LetProperty("POID", Variant(po_));
    row->LetProperty("LineNum", Variant(1));
    EXPECT_FALSE(row->AddNew(clerk));
    EXPECT_EQ(failure(*row), "10615 at [POCostDistrib::AddNew POCostDistrib::AddNew]");
    EXPECT_FALSE(row->Delete(clerk));
    EXPECT_EQ(failure(*row), "10616 at [POCostDistrib::Delete POCostDistrib::Delete]");
    EXPECT_FALSE(row->GetData(clerk));
    EXPECT_EQ(failure(*row), "10617 at [POCostDistrib::GetData POCostDistrib::GetData]");
    EXPECT_EQ(row->GetList(clerk, po_, 1), nullptr);
    EXPECT_EQ(failure(*row), "10618 at [POCostDistrib::GetList POCostDistrib::GetList]");

    // With a member in the list, Save gets past the empty-list refusal (10627) and reaches the
    // privilege check.
    list->Add(row);
    EXPECT_FALSE(list->Save(clerk));
    EXPECT_EQ(failure(*list), "10626 at [POCostDistribs:Save POCostDistribs::Save]");
    // The read uses the demo user's session, since the clerk's would be refused and give ""
    // whatever was stored.
    EXPECT_EQ(stored(), "");
    // The demo user's privilege covers the organization.
    EXPECT_TRUE(list->SaveCostCenters(demo, po_, 1, Variant("3"), Variant("100"), ";"));
}

// Both saves must succeed, the later one replacing the earlier one's rows. A mix such as "1:1:50
// 4:4:30" would mean that their deletes and inserts had interleaved.
TEST_P(CostDistribTest, TwoSavesOfOneLineAtOnceLeaveOneOfThem) {
    const auto other = signedIn(demo_, kGuidC);
    // Each flag is written by one thread and read only after both joins, so neither needs to be
    // atomic.
    bool first = false, second = false;
    std::thread a([&] { first = distribs()->SaveCostCenters(demo, po_, 1, Variant("1;2"), Variant("50;50"), ";"); });
    std::thread b([&] { second = distribs()->SaveCostCenters(other, po_, 1, Variant("3;4"), Variant("70;30"), ";"); });
    a.join();
    b.join();
    EXPECT_TRUE(first && second);
    const std::string result = stored();
    EXPECT_TRUE(result == "1:1:50 2:2:50" || result == "3:3:70 4:4:30") << result;
}

// TEST_P only defines the tests; this line gives them their engines, and without it none of them
// would run.
KX_INSTANTIATE_ENGINE_TESTS(CostDistribTest);

}  // namespace
}  // namespace kx::test
