// The lines approval steps cover, through ApprovalItem and ApprovalItems as the engine and the facade
// use them: stored in a transaction, listed per step, deleted per requisition.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

// Checks covered lines against a two-step chain, with the buyer's session as the caller. Each test
// fills collections through line(), runs a member, then compares what the object reports (Success,
// ReturnCode, Error) with the rows that number() counts in the table. Both sides matter, since a
// refusal must also have left no row behind. The steps and the requisition of SetUp have to exist
// first: the database refuses a line of a missing step, and the access check refuses a requisition
// it cannot find.
class ApprovalItemsTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // A skip in the base ends only the base's SetUp, so without this return the statements
        // below would still run.
        if (IsSkipped()) return;
        // Step 1 leads to step 2, and 0 stands where a step has no neighbour. Step 7, used further
        // down, is therefore outside the chain.
        addStep({1, 0, 2, 1, 0});
        addStep({2, 1, 0, 1, 0});
        // The east's requisition; the buyer approves for the east, so writes and reads its chain.
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        addRequisition(east_);
        session_ = session();
        session_->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'"));
        session_->setBorgID(east_);
    }

    // Builds a line in memory; nothing is stored until a collection's Insert or the line's own
    // InsertMulti takes it. Values are not checked here, so a test can pass step number 0 to
    // provoke the refusal.
    std::shared_ptr<IApprovalItem> line(std::int32_t seq, std::int32_t lineNum, std::int32_t req = kReq) {
        auto item = make<IApprovalItem>("KxWF03.ApprovalItem");
        item->setReqID(req);
        item->setSeqNum(seq);
        item->setLineNum(lineNum);
        return item;
    }

    std::int32_t east_ = 0;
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
    // GetList does not empty the collection, so the two lines of step 1 come in again: 2 + 2 = 4.
    // A fresh list needs a new object.
    ASSERT_TRUE(listed->GetList(session_, kReq, 1));
    EXPECT_EQ(listed->Count(), 4) << "a second load appends";

    auto rs = listed->GetListRs(session_, kReq, 2);
    ASSERT_TRUE(rs);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("LineNum"))), 2);
}

TEST_P(ApprovalItemsTest, AStepWithoutLinesIsAnEmptyListNotAFailure) {
    auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
    // False is not yet a failure here: Success stays True and NoRows tells why nothing came. A
    // caller that tests the returned value alone would take an uncovered step for an error.
    EXPECT_FALSE(items->GetList(session_, kReq, 2));
    EXPECT_TRUE(items->Success());
    EXPECT_TRUE(items->NoRows());
    EXPECT_EQ(items->ReturnCode(), 6);
    EXPECT_EQ(items->Error()->Number(), vbObjectError + 12020);
    EXPECT_EQ(items->Count(), 0);

    // GetListRs meets the same state and also gives code 6, but it counts as a failure with a
    // number of its own. A caller cannot swap the two members without changing its test.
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
    // Step number 0 is what IsValid refuses. The good line goes in ahead of it, so the count of 0
    // below shows that its row was undone.
    items->Add(line(0, 2), "");
    EXPECT_FALSE(items->Insert(session_));
    EXPECT_FALSE(items->Success());
    EXPECT_EQ(items->Error()->Number(), vbObjectError + 12019);
    // Each member adds its name and a blank, the outermost first; the blank at the end belongs to
    // the text.
    EXPECT_EQ(items->Error()->Location(), "ApprovalItems::Insert ApprovalItem::InsertMulti ApprovalItem::IsValid ");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 0);

    // A line of a step that does not exist: the database refuses it.
    auto orphan = make<IApprovalItems>("KxWF03.ApprovalItems");
    // Step 7 passes the line's own check and fails at the stored procedure, as the location shows.
    // The path is searched for, not compared whole, so other text may surround it.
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
    // The transaction is the test's own: DeleteWithinTrans works in it and leaves its end to the
    // caller. number() reads outside it, so it still counts 3 lines after the delete. The rollback
    // then shows that nothing was committed on the way, and the second pass differs only in its
    // commit.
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
    // The refused Add raises nothing and is seen only in Success; the first line stays under its
    // key.
    items->Add(line(1, 2), "A");
    EXPECT_FALSE(items->Success()) << "keys ignore case";
    EXPECT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Item(Variant("a"))->LineNum(), 1);
    // Positions run from 1 to Count, here 1, so both 0 and 2 raise error 9, and an unknown key
    // raises 5. These errors are raised, so they do not show in Success as a refused Add does.
    EXPECT_EQ(raisedError([&] { items->Item(Variant(0)); }), 9);
    EXPECT_EQ(raisedError([&] { items->Item(Variant(2)); }), 9);
    EXPECT_EQ(raisedError([&] { items->Item(Variant("b")); }), 5);

    auto item = make<IApprovalItem>("KxWF03.ApprovalItem");
    // A new line has step number 0 too, yet it gets 12018 and not the 12019 of the failing insert
    // above: another value is checked before the step number.
    EXPECT_FALSE(item->IsValid(session_));
    EXPECT_EQ(item->Error()->Number(), vbObjectError + 12018);
    item->setReqID(12);
    EXPECT_TRUE(item->Clear());
    EXPECT_TRUE(item->IsDirty());
    EXPECT_EQ(item->ReqID(), 0);
}

// Which lines a step covers is written by those who may write the chain and read by its readers: another
// organization's approver and a user of no privilege are refused (12162 for a write, 12159 for a read,
// the same for a requisition that does not exist) and nothing is written.
TEST_P(ApprovalItemsTest, OnlyTheChainsWritersAndReadersReachItsLines) {
    auto stored = make<IApprovalItems>("KxWF03.ApprovalItems");
    stored->Add(line(1, 1), "");
    ASSERT_TRUE(stored->Insert(session_)) << stored->Error()->Description();
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(east_)});
    const auto as = [&](const char* login, std::int32_t borg) {
        auto s = session();
        s->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))}));
        s->setBorgID(borg);
        return s;
    };
    using Call =
        std::function<std::pair<bool, std::shared_ptr<IKxFrame>>(const std::shared_ptr<IKxSession>&, std::int32_t)>;
    // Each entry holds a member's name, the refusal expected of it and a call on a fresh object.
    // The call hands back the object with the outcome, because the loop reads its Error
    // afterwards; IKxFrame lets collections and single lines share one table.
    const std::vector<std::tuple<const char*, std::int32_t, Call>> members = {
        {"ApprovalItems.Insert", 12162,
         [&](const auto& s, std::int32_t req) {
             auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
             items->Add(line(2, 3, req), "");
             const bool done = items->Insert(s);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, items};
         }},
        {"ApprovalItems.InsertWithinTrans", 12162,
         [&](const auto& s, std::int32_t req) {
             auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
             items->Add(line(2, 3, req), "");
             auto mda = open();
             mda->BeginTrans();
             const bool done = items->InsertWithinTrans(s, mda);
             if (done) mda->CommitTrans();
             if (!done) mda->RollbackTrans();
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, items};
         }},
        {"ApprovalItem.InsertMulti", 12162,
         [&](const auto& s, std::int32_t req) {
             auto item = line(2, 3, req);
             auto mda = open();
             mda->BeginTrans();
             const bool done = item->InsertMulti(s, mda);
             if (done) mda->CommitTrans();
             if (!done) mda->RollbackTrans();
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, item};
         }},
        {"ApprovalItem.Delete", 12162,
         [&](const auto& s, std::int32_t req) {
             auto item = make<IApprovalItem>("KxWF03.ApprovalItem");
             // When allowed, this removes the stored line of step 1, which the loop puts back
             // before the next call.
             const bool done = item->Delete(s, req, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, item};
         }},
        {"ApprovalItems.GetList", 12159,
         [&](const auto& s, std::int32_t req) {
             auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
             // The count is part of the outcome, so a list with too few or too many lines does not
             // pass as read.
             const bool done = items->GetList(s, req, 1) && items->Count() == 1;
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, items};
         }},
        {"ApprovalItems.GetListRs", 12159,
         [&](const auto& s, std::int32_t req) {
             auto items = make<IApprovalItems>("KxWF03.ApprovalItems");
             const bool done = items->GetListRs(s, req, 1) != nullptr;
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, items};
         }},
    };
    const std::vector<std::tuple<const char*, std::shared_ptr<IKxSession>, std::int32_t, bool>> callers = {
        {"an approver of the organization", session_, kReq, true},
        {"another organization's approver", as("einkauf", europe), kReq, false},
        {"no privilege", as("nobody", east_), kReq, false},
    };
    // With the privilege held in its own organization, this approver is refused for the
    // organization and not for a missing privilege. The sessions are built already; the grant only
    // has to come before the calls.
    Privileges(db().connectionString())
        .grant(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'"), europe, "bac", 2);
    for (const auto& [name, refusal, call] : members) {
        for (const auto& [who, s, req, allowed] : callers) {
            SCOPED_TRACE(std::string(who) + ": " + name);
            sql("DELETE FROM ApprovalItem WHERE NOT (SeqNum = 1 AND LineNum = 1)");
            if (number("SELECT COUNT(*) FROM ApprovalItem") == 0)
                sql("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, 1, 1)", {Variant(kReq)});
            const auto [done, object] = call(s, req);
            EXPECT_EQ(done, allowed) << object->Error()->Description();
            // An allowed write changes the number of rows, so the count of 1 is asked only after a
            // refusal.
            if (allowed) continue;
            EXPECT_EQ(object->Error()->Number(), vbObjectError + refusal) << object->Error()->Description();
            EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalItem"), 1) << "a refusal writes nothing";
        }
    }
    // A requisition that does not exist is read as one the reader may not read.
    auto missing = make<IApprovalItems>("KxWF03.ApprovalItems");
    // ReturnCode 16 tells this refusal from the 6 of a step without lines.
    EXPECT_FALSE(missing->GetListRs(session_, 4242, 1));
    EXPECT_EQ(missing->Error()->Number(), vbObjectError + 12159);
    EXPECT_EQ(missing->ReturnCode(), 16);
}

// A TEST_P body runs only through an instantiation, so the tests above depend on this line.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalItemsTest);

}  // namespace
}  // namespace kx::test
