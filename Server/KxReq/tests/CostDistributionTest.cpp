// Cost distributions: one distribution's row under the requisition privileges, a line's distributions
// read and replaced all or nothing, and the split of a line over cost centres by percentages.
#include <gtest/gtest.h>

#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Testing/RaisedError.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Fixture with one requisition of one line. Single rows go through ReqCostDistrib and a line's
// whole set through ReqCostDistribs, while stored() reads the table directly, so the assertions do
// not depend on the objects' own reading methods.
class CostDistributionTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        req_ = newReq(demo_, root_);
        newLine(req_, 1);
    }
    // Builds a distribution in memory; nothing is stored until its AddNew or a collection's Save.
    // The account has blanks on both sides on purpose, to show which of them are trimmed.
    std::shared_ptr<IReqCostDistrib> distrib(std::int32_t num, std::int32_t centre, float pct, std::int32_t line = 1) {
        auto d = make<IReqCostDistrib>("KxReq03.ReqCostDistrib");
        d->LetProperty("ReqID", Variant(req_));
        d->LetProperty("LineNum", Variant(line));
        d->LetProperty("DistribNum", Variant(num));
        d->LetProperty("CostCenterID", Variant(centre));
        d->LetProperty("DistribPct", Variant(pct));
        d->LetProperty("Account", Variant("  6100 "));
        return d;
    }
    // The line's rows as "num:centre:pct" joined by blanks.
    std::string stored(std::int32_t line = 1) {
        std::string text;
        // Reads over a connection of its own, past the objects under test. The ORDER BY keeps the
        // expected texts independent of the order in which rows were inserted.
        const auto found = db().connect()->session().query(
            "SELECT DistribNum, CostCenterID, DistribPct FROM ReqCostDistrib WHERE ReqID = ? AND LineNum = ? "
            "ORDER BY DistribNum",
            {Variant(req_), Variant(line)});
        // The percentage is narrowed to Single before it becomes text, so a row of 1, 1001 and
        // 25.5 reads "1:1001:25.5". A line without rows gives an empty text.
        for (const auto& row : found.rowSet->rows)
            text += (text.empty() ? "" : " ") + vb::CStr(row[0]) + ":" + vb::CStr(row[1]) + ":" +
                    vb::CStr(Variant(vb::CSng(row[2])));
        return text;
    }
    // Returns a new, empty collection at each call, so members left over from an earlier step
    // cannot slip into a later Save.
    std::shared_ptr<IReqCostDistribs> distribs() { return make<IReqCostDistribs>("KxReq03.ReqCostDistribs"); }

    std::shared_ptr<IKxSession> s_;
    std::int32_t req_ = 0;
};

TEST_P(CostDistributionTest, OneDistributionsRow) {
    const auto d = distrib(1, 1001, 25.5f);
    // Currency holds four decimals, so 12.3456 must come back digit for digit.
    d->LetProperty("DistribAmt", Variant(vb::CCur(Variant("12.3456"))));
    d->LetProperty("DistribQty", Variant(1.5));
    ASSERT_TRUE(d->AddNew(s_)) << failure(*d);
    EXPECT_EQ(stored(), "1:1001:25.5");

    d->LetProperty("CostCenterID", Variant(1002));
    ASSERT_TRUE(d->Save(s_)) << failure(*d);
    const auto read = make<IReqCostDistrib>("KxReq03.ReqCostDistrib");
    // The three key properties are all GetData is given. The other values checked below must
    // therefore have come from the stored row.
    for (const char* key : {"ReqID", "LineNum", "DistribNum"}) read->LetProperty(key, d->Property(key));
    ASSERT_TRUE(read->GetData(s_)) << failure(*read);
    EXPECT_EQ(vb::CLng(read->Property("CostCenterID")), 1002);
    EXPECT_EQ(vb::CStr(read->Property("DistribAmt")), "12.3456");
    EXPECT_EQ(vb::CDbl(read->Property("DistribQty")), 1.5);
    EXPECT_EQ(vb::CStr(read->Property("Account")), "6100 ") << "leading blanks go, trailing ones stay";
    EXPECT_EQ(vb::CStr(read->Property("Comments")), "") << "a Null text reads empty";

    // No row: False, the properties as they were, Success True.
    read->LetProperty("DistribNum", Variant(9));
    // A missing row is told by the return value alone, so a caller has to look at that and not at
    // Success. The 1002 still in place is from the previous read, not from row 9.
    EXPECT_FALSE(read->GetData(s_));
    EXPECT_TRUE(read->Success());
    EXPECT_EQ(vb::CLng(read->Property("CostCenterID")), 1002);

    // The object still carries DistribNum 9, which has no row, yet the list is not empty: it goes
    // by the arguments, not by that property.
    const auto rows = read->GetList(s_, req_, 1);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->Eof());
    EXPECT_TRUE(d->Delete(s_)) << failure(*d);
    EXPECT_EQ(stored(), "");
    EXPECT_TRUE(d->Delete(s_)) << "a key without a row is no failure";

    // A key the line has already: the database's refusal, reported.
    ASSERT_TRUE(d->AddNew(s_));
    EXPECT_FALSE(d->AddNew(s_));
    EXPECT_FALSE(d->Success());
    EXPECT_EQ(d->Error()->Location().rfind("ReqCostDistrib::AddNew ", 0), 0u);
    // Clear returns True for itself and resets the properties, as the ReqID of 0 shows, while
    // Success still tells of the failed AddNew.
    EXPECT_TRUE(d->Clear());
    EXPECT_FALSE(d->Success()) << "Clear leaves the outcome";
    EXPECT_EQ(vb::CLng(d->Property("ReqID")), 0);
}

// The privileges are taken away step by step, and the order matters: the row added while "ree" is
// still held is what the later refusals must leave alone.
TEST_P(CostDistributionTest, PrivilegesOfEachOperation) {
    const Privileges grants(db().connectionString());
    // The session is made before the revocations, and they still take effect on it, so the checks
    // do not rest on what the user held at sign-in.
    const auto clerk = sessionOf(clerk_, "");
    // The clerk's scope is their own requisitions: this one is theirs.
    sql("UPDATE Req SET RequisitionerID = ? WHERE ReqID = ?", {Variant(clerk_), Variant(req_)});
    grants.revoke(clerk_, root_, "rec");  // "ree" alone suffices to add and change
    const auto d = distrib(1, 1001, 100);
    EXPECT_TRUE(d->AddNew(clerk)) << failure(*d);
    EXPECT_TRUE(d->Save(clerk)) << failure(*d);
    // Nothing is revoked for this one: the clerk lacks the deletion privilege from the start.
    EXPECT_FALSE(d->Delete(clerk));
    EXPECT_EQ(failure(*d), "11220 at [ReqCostDistrib::Delete ReqCostDistrib::Delete]");
    EXPECT_EQ(d->Error()->Description(), "User does not have Requisition Delete privilege.");
    grants.revoke(clerk_, root_, "req");
    EXPECT_FALSE(d->GetData(clerk));
    EXPECT_EQ(failure(*d), "11221 at [ReqCostDistrib::GetData ReqCostDistrib::GetData]");
    EXPECT_FALSE(d->GetList(clerk, req_, 1));
    EXPECT_EQ(failure(*d), "11223 at [ReqCostDistrib::GetList ReqCostDistrib::GetList]");
    // "rec" is already gone, so taking "ree" as well leaves the clerk nothing that permits adding
    // or changing.
    grants.revoke(clerk_, root_, "ree");
    EXPECT_FALSE(d->AddNew(clerk));
    EXPECT_EQ(failure(*d), "11219 at [ReqCostDistrib::AddNew ReqCostDistrib::AddNew]");
    EXPECT_FALSE(d->Save(clerk));
    EXPECT_EQ(failure(*d), "11222 at [ReqCostDistrib::Save ReqCostDistrib::Save]");
    EXPECT_EQ(stored(), "1:1001:100");

    // The collection has message numbers of its own for the same missing privileges. Its location
    // has a single colon after the class name and its source has two, and the texts are compared
    // exactly.
    const auto all = distribs();
    EXPECT_FALSE(all->SaveCostCenters(clerk, req_, 1, Variant("1002"), Variant("100"), ";"));
    EXPECT_EQ(failure(*all), "11233 at [ReqCostDistribs:SaveCostCenters ReqCostDistribs::SaveCostCenters]");
    EXPECT_FALSE(all->GetList(clerk, req_, 1));
    EXPECT_EQ(failure(*all), "11225 at [ReqCostDistribs:GetList ReqCostDistribs::GetList]");
    EXPECT_FALSE(all->Delete(clerk, req_, 1));
    EXPECT_EQ(failure(*all), "11224 at [ReqCostDistribs:Delete ReqCostDistribs::Delete]");
    EXPECT_EQ(stored(), "1:1001:100") << "a refusal changes nothing";
}

TEST_P(CostDistributionTest, ALinesDistributions) {
    const auto all = distribs();
    // A line without rows is an error for the collection's two reading methods, unlike GetData of
    // a single distribution, which leaves Success True.
    EXPECT_FALSE(all->GetList(s_, req_, 1));
    EXPECT_EQ(failure(*all), "11226 at [ReqCostDistribs:GetList ReqCostDistribs::GetList]");
    EXPECT_FALSE(all->GetListRs(s_, req_, 1));
    EXPECT_EQ(failure(*all), "11228 at [ReqCostDistribs:GetListRs ReqCostDistribs::GetListRs]");
    // Saving an empty collection is refused, so it cannot serve to clear a line. Delete does that.
    EXPECT_FALSE(all->Save(s_));
    EXPECT_EQ(failure(*all), "11232 at [ReqCostDistribs:Save ReqCostDistribs::Save]");

    all->Add(distrib(1, 1001, 60), "a");
    all->Add(distrib(2, 1002, 40), "");
    // Add does not raise on the repeated key: it sets Success to False and drops the member, which
    // leaves two.
    all->Add(distrib(3, 1003, 1), "A");
    EXPECT_FALSE(all->Success()) << "keys compare without regard to case";
    EXPECT_EQ(all->Count(), 2);
    EXPECT_EQ(vb::CLng(all->Item(Variant("A"))->Property("DistribNum")), 1);
    // Item does raise for a position past the end, so this needs a catch where Add needs a look at
    // Success.
    EXPECT_NE(raisedError([&] { all->Item(Variant(3)); }), 0);
    ASSERT_TRUE(all->Save(s_)) << failure(*all);
    EXPECT_EQ(stored(), "1:1001:60 2:1002:40");

    const auto read = distribs();
    ASSERT_TRUE(read->GetList(s_, req_, 1)) << failure(*read);
    // The second call is deliberate: two rows read twice make four members. Reading afresh calls
    // for a new collection.
    ASSERT_TRUE(read->GetList(s_, req_, 1));
    EXPECT_EQ(read->Count(), 4) << "GetList appends";
    EXPECT_EQ(vb::CStr(read->Item(Variant(2))->Property("Account")), "6100 ");
    EXPECT_TRUE(read->GetListRs(s_, req_, 1));

    // Members of another line go in under their own line; only the first member's line is cleared.
    newLine(req_, 2);
    all->Remove(Variant(1));
    all->Add(distrib(5, 1003, 10, 2), "");
    ASSERT_TRUE(all->Save(s_)) << failure(*all);
    EXPECT_EQ(stored(1), "2:1002:40");
    EXPECT_EQ(stored(2), "5:1003:10");

    EXPECT_TRUE(all->Delete(s_, req_, 1));
    EXPECT_EQ(stored(1), "");
    EXPECT_TRUE(all->Delete(s_, req_, 1)) << "a line without distributions";
}

// The old rows have to be cleared before the new ones go in, so when the third insert fails they
// can only be kept if clearing and inserting are undone together.
TEST_P(CostDistributionTest, AFailingInsertKeepsTheOldRows) {
    // The old split is 50 and 50 and the new one starts with 20 and 30, so rows left by a partly
    // finished save would be seen.
    ASSERT_TRUE(distribs()->SaveCostCenters(s_, req_, 1, Variant("1001;1002"), Variant("50;50"), ";"));
    const auto all = distribs();
    all->Add(distrib(1, 1001, 20), "");
    all->Add(distrib(2, 1002, 30), "");
    all->Add(distrib(2, 1003, 50), "");  // the third insert repeats a key
    EXPECT_FALSE(all->Save(s_));
    EXPECT_EQ(all->Error()->Location().rfind("ReqCostDistribs:Save ", 0), 0u);
    EXPECT_EQ(stored(), "1:1001:50 2:1002:50");
}

TEST_P(CostDistributionTest, SplitOverCostCentres) {
    struct Case {
        const char* name;
        Variant centres, pcts;
        std::string delimiter, rows;
    };
    // Centres and percentages are paired by position. Of "10;0;-5;;x;40" only 10 is stored: the
    // next four are no positive number, and 40 comes with 0 percent. Rows are numbered in sequence
    // as stored, and a centre given twice gets two rows. Halves round to the even number, so 2.5
    // becomes 2 and 3.5 becomes 4.
    const Case cases[] = {
        {"texts", Variant("10;20;30"), Variant("50%;30%;20%"), ";", "1:10:50 2:20:30 3:30:20"},
        {"sums need not be 100", Variant("10;20"), Variant("10;10"), ";", "1:10:10 2:20:10"},
        {"skipped pairs", Variant("10;0;-5;;x;40"), Variant("5;5;5;5;5;0"), ";", "1:10:5"},
        {"a number", Variant(12), Variant(100), ";", "1:12:100"},
        {"one centre twice", Variant("10;10"), Variant("70;30"), ";", "1:10:70 2:10:30"},
        {"empty text", Variant(""), Variant(""), ";", ""},
        {"extra percentages", Variant("10"), Variant("60;40"), ";", "1:10:60"},
        {"rounded id", Variant("2.5;3.5"), Variant("1;1"), ";", "1:2:1 2:4:1"},
        {"a Long array", Variant(SafeArray::ofVariants({Variant(7), Variant(8)})),
         Variant(SafeArray::ofVariants({Variant("25%"), Variant(75)})), ";", "1:7:25 2:8:75"},
    };
    // The line is not cleaned between cases, so each expected text also shows that the previous
    // split was replaced. The empty text, in particular, removes the rows of the case before it.
    for (const Case& c : cases) {
        const auto all = distribs();
        ASSERT_TRUE(all->SaveCostCenters(s_, req_, 1, c.centres, c.pcts, c.delimiter)) << c.name << failure(*all);
        EXPECT_EQ(stored(), c.rows) << c.name;
    }
    // These are rows of the last case, which therefore has to store at least one. Columns that the
    // split has no value for get a single blank or 0, not Null.
    const auto blanks = db().connect()->session().query(
        "SELECT Location, AccountAssignments, DistribType FROM ReqCostDistrib WHERE ReqID = ?", {Variant(req_)});
    EXPECT_EQ(vb::CStr(blanks.rowSet->rows[0][0]), " ");
    EXPECT_EQ(vb::CStr(blanks.rowSet->rows[0][1]), " ");
    EXPECT_EQ(vb::CLng(blanks.rowSet->rows[0][2]), 0);
}

TEST_P(CostDistributionTest, AFailingSplitChangesNothing) {
    // The split that every failing case below must leave in place.
    ASSERT_TRUE(distribs()->SaveCostCenters(s_, req_, 1, Variant("10"), Variant("100"), ";"));
    struct Case {
        const char* name;
        Variant centres, pcts;
        std::string delimiter;
        // The full error number: runtime errors such as a type mismatch come as they are, the
        // component's own with vbObjectError added.
        std::int32_t number;
    };
    // With "," as the delimiter "10;20" stays one piece, which is not a number. "12ab" fails
    // although a plain "x" is skipped in SplitOverCostCentres, and missing percentages fail where
    // extra ones are ignored. The Double 12.0 is refused even though its value is whole, while the
    // integer 12 is accepted.
    const Case cases[] = {
        {"the wrong delimiter", Variant("10;20"), Variant("70;30"), ",", vbErrTypeMismatch},
        {"letters after the digits", Variant("12ab"), Variant("5"), ";", vbErrTypeMismatch},
        {"fewer percentages", Variant("10;20"), Variant("100"), ";", vbErrSubscriptOutOfRange},
        {"Empty", Variant(), Variant(), ";", vbObjectError + 11234},
        {"Null", Variant::null(), Variant(), ";", vbObjectError + 11234},
        {"a Double", Variant(12.0), Variant(100), ";", vbObjectError + 11235},
        {"a Boolean", Variant(true), Variant(100), ";", vbObjectError + 11235},
    };
    for (const Case& c : cases) {
        const auto all = distribs();
        EXPECT_FALSE(all->SaveCostCenters(s_, req_, 1, c.centres, c.pcts, c.delimiter)) << c.name;
        EXPECT_EQ(all->Error()->Number(), c.number) << c.name;
        EXPECT_EQ(all->Error()->Location().rfind("ReqCostDistribs:SaveCostCenters ", 0), 0u) << c.name;
        EXPECT_EQ(stored(), "1:10:100") << c.name;
    }
}

TEST_P(CostDistributionTest, CostCentresOfTheOrganization) {
    const auto all = distribs();
    // The requisition id leads to the organization whose centres are listed. An unknown id gives a
    // null recordset and 11230, so the result has to be tested before it is read.
    const auto rows = all->GetListCostCenters(s_, req_);
    ASSERT_TRUE(rows) << failure(*all);
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("CostCenterID"))), 1001);
    EXPECT_FALSE(all->GetListCostCenters(s_, 999999));
    EXPECT_EQ(failure(*all), "11230 at [ReqCostDistribs:GetListCostCenters ReqCostDistribs::GetListCostCenters]");
}

}  // namespace

// Without this the TEST_P bodies above would be compiled but not run, since they get their
// parameters here.
KX_INSTANTIATE_ENGINE_TESTS(CostDistributionTest);

}  // namespace kx::test
