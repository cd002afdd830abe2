// Account-assignment allocations of a line: read and replaced as a whole, under the requisition's
// privilege with its scope.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Testing/RaisedError.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Gives each test a demonstration user's session and one fresh requisition of that user, which the
// helpers below use by default.
class AllocationTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        req_ = newReq(demo_, root_);
    }
    // Leaving out the requisition, or passing 0, means the fixture's own. The line number is fixed
    // at 1, so tests that need a second target vary the requisition instead.
    std::shared_ptr<IReqCostAllocation> allocation(const std::string& project, std::int32_t req = 0) {
        auto a = make<IReqCostAllocation>("KxReq03.ReqCostAllocation");
        a->LetProperty("ID", Variant(req ? req : req_));
        a->LetProperty("LineNumber", Variant(1));
        a->LetProperty("CostCenterID", Variant(1001));
        a->LetProperty("ProjectID", Variant(project));
        a->LetProperty("GLAccountID", Variant(""));
        return a;
    }
    std::shared_ptr<IReqCostAllocations> allocations() {
        return make<IReqCostAllocations>("KxReq03.ReqCostAllocations");
    }
    // The projects stored for a line, in order.
    std::string stored(std::int32_t req, std::int32_t line = 1) {
        // Reads over a new connection, so it sees what was committed and not what a saving object
        // holds in memory. Two rows P1 and P2 come back as "P1,P2", and a line without rows gives
        // an empty text.
        std::string text;
        const auto found = db().connect()->session().query(
            "SELECT ProjectID FROM ReqCostAlloc WHERE ReqID = ? AND LineNum = ? ORDER BY ReqCostAllocID",
            {Variant(req), Variant(line)});
        for (const auto& row : found.rowSet->rows) text += (text.empty() ? "" : ",") + vb::CStr(row[0]);
        return text;
    }
    std::shared_ptr<IKxSession> s_;
    std::int32_t req_ = 0;
};

TEST_P(AllocationTest, ReadAndReplacedAsAWhole) {
    const auto all = allocations();
    EXPECT_TRUE(all->GetList(s_, req_, 1)) << "a line without allocations";
    EXPECT_EQ(all->Count(), 0);
    all->Add(allocation(" P1"));
    all->Add(allocation("P2"));
    ASSERT_TRUE(all->Save(s_, req_, 1)) << failure(*all);
    // Were the old rows not removed first, this second save would leave four rows instead of two.
    ASSERT_TRUE(all->Save(s_, req_, 1)) << "saving again stores the same rows";
    EXPECT_EQ(stored(req_), " P1,P2");

    const auto read = allocations();
    ASSERT_TRUE(read->GetList(s_, req_, 1)) << failure(*read);
    // Read a second time into the same collection on purpose: two rows twice make the four
    // expected next.
    ASSERT_TRUE(read->GetList(s_, req_, 1));
    ASSERT_EQ(read->Count(), 4) << "GetList appends";
    EXPECT_EQ(vb::CStr(read->Item(Variant(1))->Property("ProjectID")), " P1") << "texts are not trimmed";
    EXPECT_EQ(vb::CLng(read->Item(Variant(2))->Property("CostCenterID")), 1001);
    // Positions are numbers starting at 1; the text "1" is taken as a key and raises an error.
    // Position 5 below fails as well, being one past the last of four.
    EXPECT_NE(raisedError([&] { read->Item(Variant("1")); }), 0) << "there are no keys";
    EXPECT_NE(raisedError([&] { read->Remove(Variant(5)); }), 0);
    read->Remove(Variant(1));
    // Removing the first element moves the rest down, so position 1 now holds what was at 2.
    EXPECT_EQ(vb::CStr(read->Item(Variant(1))->Property("ProjectID")), "P2");

    // An allocation of another line is stored under its own values; the line saved is cleared.
    const std::int32_t other = newReq(demo_, root_, "Other");
    const auto moved = allocations();
    moved->Add(allocation("X", other));
    ASSERT_TRUE(moved->Save(s_, req_, 1)) << failure(*moved);
    EXPECT_EQ(stored(req_), "");
    EXPECT_EQ(stored(other), "X");

    // Delete works from the requisition and line passed to it, so an object with no properties set
    // is enough.
    EXPECT_TRUE(make<IReqCostAllocation>("KxReq03.ReqCostAllocation")->Delete(s_, other, 1));
    EXPECT_EQ(stored(other), "");
    // The collection still holds P1 and P2 from its earlier saves. Storing them again gives the
    // empty save that follows something to clear.
    ASSERT_TRUE(all->Save(s_, req_, 1));
    EXPECT_TRUE(allocations()->Save(s_, req_, 1)) << "an empty collection clears the line";
    EXPECT_EQ(stored(req_), "");
}

TEST_P(AllocationTest, ANullTextFailsTheRead) {
    // The first row has an empty text in each text column and reads well. The second, inserted
    // next, leaves all but ProjectID Null, which is what stops the read.
    sql("INSERT INTO ReqCostAlloc (ReqID, LineNum, ProjectID, PlantID, InternalOrderID, AccountAssignmentID, "
        "GLAccountID, MaterialGroupID, PurchasingGroupID) VALUES (?, 1, 'A', '', '', '', '', '', '')",
        {Variant(req_)});
    sql("INSERT INTO ReqCostAlloc (ReqID, LineNum, ProjectID) VALUES (?, 1, 'B')", {Variant(req_)});
    const auto read = allocations();
    EXPECT_FALSE(read->GetList(s_, req_, 1));
    EXPECT_EQ(read->Error()->Number(), vbErrInvalidUseOfNull);
    // A search from the end limited to position 0 is a prefix test, so whatever follows the
    // method's name in the location does not matter.
    EXPECT_EQ(read->Error()->Location().rfind("ReqCostAllocations::GetList", 0), 0u);
    EXPECT_EQ(read->Count(), 1) << "the row read before the failing one stays";
}

TEST_P(AllocationTest, TheRequisitionsPrivilegeAndScope) {
    // The clerk's privileges reach only the clerk's own requisitions.
    const auto clerk = sessionOf(clerk_, "");
    const auto all = allocations();
    all->Add(allocation("P1"));
    // Stored by the owner first, so that the later check can show the clerk's refused save and
    // delete changed nothing.
    ASSERT_TRUE(all->Save(s_, req_, 1));
    EXPECT_FALSE(all->Save(clerk, req_, 1));
    EXPECT_EQ(failure(*all), "11231 at [ReqCostAllocations::Save ReqCostAllocations::Save]");
    EXPECT_FALSE(allocations()->GetList(clerk, req_, 1));
    const auto one = make<IReqCostAllocation>("KxReq03.ReqCostAllocation");
    EXPECT_FALSE(one->Delete(clerk, req_, 1));
    EXPECT_EQ(failure(*one), "11231 at [ReqCostAllocation::Delete ReqCostAllocation::Delete]");
    EXPECT_EQ(stored(req_), "P1");

    // An allocation naming a requisition the user may not edit is refused, though the line saved is theirs.
    const std::int32_t own = newReq(clerk_, root_, "Own");
    const auto sneaky = allocations();
    sneaky->Add(allocation("X", req_));
    // The line being saved belongs to the clerk, so the refusal can only come from the requisition
    // named inside the allocation.
    EXPECT_FALSE(sneaky->Save(clerk, own, 1));
    // The refused collection is kept and only its element exchanged, which shows that a failed
    // save leaves the object usable.
    sneaky->Remove(Variant(1));
    sneaky->Add(allocation("Y", own));
    EXPECT_TRUE(sneaky->Save(clerk, own, 1)) << failure(*sneaky);
    EXPECT_EQ(stored(req_), "P1");
    EXPECT_EQ(stored(own), "Y");
}

// An allocation is held as its requisition's lines are: one naming a requisition past editing (approved) is
// refused (11320), though the line saved is of a requisition being made, and both keep what they had.
TEST_P(AllocationTest, AnAllocationOfARequisitionPastEditingIsRefused) {
    const std::int32_t approved = newReq(demo_, root_, "Approved");
    // The status is set straight in the table, so the test does not depend on the approval steps.
    sql("UPDATE Req SET ReqStatusID = 5 WHERE ReqID = ?", {Variant(approved)});
    const auto mine = allocations();
    mine->Add(allocation("P1"));
    ASSERT_TRUE(mine->Save(s_, req_, 1)) << failure(*mine);
    const auto moved = allocations();
    moved->Add(allocation("X", approved));
    EXPECT_FALSE(moved->Save(s_, req_, 1));
    EXPECT_EQ(moved->Error()->Number(), vbObjectError + 11320) << failure(*moved);
    // A save replaces the line's rows, so P1 still being there shows the refusal left no half-done
    // replacement.
    EXPECT_EQ(stored(req_), "P1");
    EXPECT_EQ(stored(approved), "");
}

// Two sessions replacing a line's allocations at once: each replacement is whole, never a mix.
TEST_P(AllocationTest, TwoSessionsReplacingAtOnce) {
    constexpr int kEach = 8;
    // Each call builds its own collection, so the threads share no object that Save works on. They
    // do share the fixture's requisition number, which they only read.
    auto saver = [&](std::shared_ptr<IKxSession> session, std::string mark) {
        const auto all = allocations();
        all->Add(allocation(mark));
        // Two rows with the same mark make a mixture visible: interleaved replacements could leave
        // "A,B" or four rows, and neither passes the check at the end.
        all->Add(allocation(mark));
        for (int i = 0; i < kEach; ++i) EXPECT_TRUE(all->Save(session, req_, 1)) << failure(*all);
    };
    // Runs on the main thread before the others start, so both begin with existing rows to replace
    // and not with an empty line.
    saver(s_, "C");
    std::thread first(saver, sessionOf(demo_, ""), "A"), second(saver, sessionOf(demo_, ""), "B");
    first.join();
    second.join();
    const std::string rows = stored(req_);
    // Either session may finish last, so both outcomes are accepted; a remaining C would mean that
    // neither replacement took hold.
    EXPECT_TRUE(rows == "A,A" || rows == "B,B") << rows;
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(AllocationTest);

}  // namespace kx::test
