// The lines approval steps cover, through ApprovalItem and ApprovalItems as the engine and the facade
// use them: stored in a transaction, listed per step, deleted per requisition.
#include <gtest/gtest.h>

#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

class ApprovalItemsTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        addStep({1, 0, 2, 1, 0});
        addStep({2, 1, 0, 1, 0});
        session_ = session();
    }

    std::shared_ptr<IApprovalItem> line(std::int32_t seq, std::int32_t lineNum, std::int32_t req = kReq) {
        auto item = make<IApprovalItem>("KxWF03.ApprovalItem");
        item->setReqID(req);
        item->setSeqNum(seq);
        item->setLineNum(lineNum);
        return item;
    }

    std::shared_ptr<IKxSession> session_;
};

TEST_P(ApprovalItemsTest, LinesAreStoredTogetherAndListedPerStep) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    for (auto [seq, lineNum] : {std::pair{1, 3}, {1, 1}, {2, 2}}) items->Add(line(seq, lineNum), "");
    ASSERT_TRUE(items->Insert(session_)) << items->Error()->Description();

    auto listed = make<IApprovalItems>("KxWF03.ApprovalItems");
    ASSERT_TRUE(listed->GetList(session_, kReq, 1));
    ASSERT_EQ(listed->Count(), 2);
    EXPECT_EQ(listed->Item(Variant(1))->LineNum(), 1);
    EXPECT_EQ(listed->Item(Variant(2))->LineNum(), 3);
    ASSERT_TRUE(listed->GetList(session_, kReq, 1));
    EXPECT_EQ(listed->Count(), 4) << "a second load appends";

    auto rs = listed->GetListRs(session_, kReq, 2);
    ASSERT_TRUE(rs);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("LineNum"))), 2);
}

TEST_P(ApprovalItemsTest, AStepWithoutLinesIsAnEmptyListNotAFailure) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    EXPECT_FALSE(items->GetList(session_, kReq, 2));
    EXPECT_TRUE(items->Success());
    EXPECT_TRUE(items->NoRows());
    EXPECT_EQ(items->ReturnCode(), 6);
    EXPECT_EQ(items->Error()->Number(), vbObjectError + 12020);
    EXPECT_EQ(items->Count(), 0);

    EXPECT_FALSE(items->GetListRs(session_, kReq, 2));
    EXPECT_FALSE(items->Success());
    EXPECT_EQ(items->ReturnCode(), 6);
    EXPECT_EQ(items->Error()->Number(), vbObjectError + 12021);
}

// The second line fails its check: the first is rolled back with it, and the check's message is
// what the caller reads.
TEST_P(ApprovalItemsTest, AFailingLineUndoesTheInsert) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    items->Add(line(1, 1), "");
    items->Add(line(0, 2), "");
    EXPECT_FALSE(items->Insert(session_));
    EXPECT_FALSE(items->Success());
    EXPECT_EQ(items->Error()->Number(), vbObjectError + 12019);
    EXPECT_EQ(items->Error()->Location(), "ApprovalItems::Insert ApprovalItem::InsertMulti ApprovalItem::IsValid ");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 0);

    // A line of a step that does not exist: the database refuses it.
    auto orphan = make<IApprovalItems>("KxWF03.ApprovalItems");
    orphan->Add(line(7, 1), "");
    EXPECT_FALSE(orphan->Insert(session_));
    EXPECT_NE(
        orphan->Error()->Location().find("ApprovalItems::Insert ApprovalItem::InsertMulti MDataAccess::SqlExecSp"),
        std::string::npos)
        << orphan->Error()->Location();
}

// A line the step already covers is refused with the workflow's message on both engines, and the
// insert takes nothing of its call.
TEST_P(ApprovalItemsTest, ALineAddedTwiceIsRefusedAlike) {
    auto first = make<IApprovalItems>("KxWF03.ApprovalItems");
    first->Add(line(1, 1), "");
    ASSERT_TRUE(first->Insert(session_)) << first->Error()->Description();
    auto again = make<IApprovalItems>("KxWF03.ApprovalItems");
    again->Add(line(1, 2), "");
    again->Add(line(1, 1), "");
    EXPECT_FALSE(again->Insert(session_));
    EXPECT_EQ(again->Error()->Number(), vbObjectError + 12161);
    EXPECT_EQ(again->Error()->Description(), "The line is already covered by this approval step.");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 1);
}

TEST_P(ApprovalItemsTest, ADeleteWithinTheCallersTransactionTakesEveryLine) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    for (auto [seq, lineNum] : {std::pair{1, 1}, {2, 1}, {2, 2}}) items->Add(line(seq, lineNum), "");
    ASSERT_TRUE(items->Insert(session_));
    auto mda = open();
    mda->BeginTrans();
    ASSERT_TRUE(items->DeleteWithinTrans(mda, kReq));
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 3) << "not yet committed";
    mda->RollbackTrans();
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 3);
    mda->BeginTrans();
    ASSERT_TRUE(items->DeleteWithinTrans(mda, kReq));
    mda->CommitTrans();
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 0);
}

TEST_P(ApprovalItemsTest, KeysPositionsAndTheLinesOwnChecks) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    items->Add(line(1, 1), "a");
    EXPECT_TRUE(items->Success());
    items->Add(line(1, 2), "A");
    EXPECT_FALSE(items->Success()) << "keys ignore case";
    EXPECT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Item(Variant("a"))->LineNum(), 1);
    EXPECT_EQ(raisedError([&] { items->Item(Variant(0)); }), 9);
    EXPECT_EQ(raisedError([&] { items->Item(Variant(2)); }), 9);
    EXPECT_EQ(raisedError([&] { items->Item(Variant("b")); }), 5);

    auto item = make<IApprovalItem>("KxWF03.ApprovalItem");
    EXPECT_FALSE(item->IsValid(session_));
    EXPECT_EQ(item->Error()->Number(), vbObjectError + 12018);
    item->setReqID(12);
    EXPECT_TRUE(item->Clear());
    EXPECT_TRUE(item->IsDirty());
    EXPECT_EQ(item->ReqID(), 0);
}

KX_INSTANTIATE_ENGINE_TESTS(ApprovalItemsTest);

}  // namespace
}  // namespace kx::test
