// Reviewers of a requisition and the review in-box, with its privilege and scope refusals.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxWF/ApprovalReview.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Adds, lists and removes reviewers and reads the in-box of the session's user, comparing codes
// and error numbers after each call. The fixture adds no requisition: reviews hang on bare numbers
// (77, 78), and 79 is left without any. One review object serves most calls, so a code can outlast
// the call that set it. The last test runs the engine's readReviewers beside GetListRs and holds
// the two answers against each other.
class ApprovalReviewTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // Needed because a skip in the base does not end this function.
        if (IsSkipped()) return;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        user_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        other_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        session_ = session();
        session_->setUserID(user_);
        session_->setBorgID(borg_);
        review_ = make<IApprovalReview>("KxWF03.ApprovalReview");
    }

    std::int32_t borg_ = 0, user_ = 0, other_ = 0;
    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<IApprovalReview> review_;
};

TEST_P(ApprovalReviewTest, ReviewersAreAddedListedAndRemoved) {
    ASSERT_TRUE(review_->Insert(session_, 77, user_, borg_)) << review_->Error()->Description();
    ASSERT_TRUE(review_->Insert(session_, 77, other_, borg_));
    // Reviewer 0 asks for all reviewers of the requisition; a user's number, as in the next call,
    // narrows the list to that one.
    auto rs = review_->GetListRs(session_, 77, 0);
    ASSERT_TRUE(rs);
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++rows;
    EXPECT_EQ(rows, 2);
    rs = review_->GetListRs(session_, 77, other_);
    ASSERT_TRUE(rs);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ReviewerBorgID"))), borg_);

    EXPECT_FALSE(review_->Insert(session_, 77, user_, borg_)) << "a reviewer is added once";
    // rfind from position 0 tests the start of the text only, so what follows the member's name is
    // left open.
    EXPECT_EQ(review_->Error()->Location().rfind("ApprovalReview::Insert ", 0), 0u) << review_->Error()->Location();
    EXPECT_EQ(review_->Error()->Number(), vbObjectError + 12089) << "the same refusal on both engines";
    EXPECT_EQ(review_->Error()->Description(), "User already exist as Approver or Reviewer.");

    ASSERT_TRUE(review_->Delete(session_, 77, user_));
    ASSERT_TRUE(review_->Delete(session_, 77, other_));
    // An empty list gives no recordset and counts as a failure, with NoRows to tell it from other
    // failures.
    EXPECT_FALSE(review_->GetListRs(session_, 77, 0));
    EXPECT_FALSE(review_->Success());
    EXPECT_TRUE(review_->NoRows());
    EXPECT_EQ(review_->ReturnCode(), 7);
    EXPECT_EQ(review_->Error()->Number(), vbObjectError + 12022);
    // Removing a reviewer who is already gone succeeds. It does not reset ReturnCode either, so
    // after a delete only the returned value says how it went.
    EXPECT_TRUE(review_->Delete(session_, 77, user_));
    EXPECT_EQ(review_->ReturnCode(), 7) << "a delete leaves the list's code";
}

TEST_P(ApprovalReviewTest, TheReviewInboxNeedsTheApprovePrivilegeBeyondOwnDocuments) {
    Privileges privileges(db().connectionString());
    struct Case {
        std::int32_t scope;  // -1: not held
        std::int32_t returnCode;
        std::int32_t message;
    };
    // The review is there before the cases run, so an empty answer for scope -1 or 0 is a refusal
    // and not an empty in-box.
    ASSERT_TRUE(review_->Insert(session_, 78, user_, borg_));
    // Without the privilege the code is 15, with scope 0 it is 17, and from scope 1 on the list is
    // given. A message of 0 marks the cases that must return rows.
    for (const Case& c : {Case{-1, 15, 12023}, Case{0, 17, 12024}, Case{1, 0, 0}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.scope);
        if (c.scope < 0) {
            privileges.revoke(user_, borg_, "bac");
        } else {
            privileges.grant(user_, borg_, "bac", c.scope);
        }
        auto rs = review_->GetReviewListRs(session_, "ReqID DESC");
        EXPECT_EQ(review_->ReturnCode(), c.returnCode);
        if (c.message) {
            EXPECT_FALSE(rs);
            EXPECT_EQ(review_->Error()->Number(), vbObjectError + c.message);
            continue;
        }
        ASSERT_TRUE(rs) << review_->Error()->Description();
        EXPECT_EQ(vb::CLng(rs->Collect(Variant("ReqID"))), 78);
    }
    ASSERT_TRUE(review_->Delete(session_, 78, user_));
    // Scope 2, granted last, still holds, so the call gets past the refusals 15 and 17 and ends
    // with 7, the code for no rows. The quotes in the ordering text do not change that answer.
    EXPECT_FALSE(review_->GetReviewListRs(session_, "it's \"odd\""));
    EXPECT_EQ(review_->ReturnCode(), 7);
    EXPECT_EQ(review_->Error()->Number(), vbObjectError + 12025);
}

// The engine's read of the reviewers answers as GetListRs (rows, Success, NoRows, ReturnCode, number and
// location); with no rows it records the message's own text, composing none in the session's language.
TEST_P(ApprovalReviewTest, TheEnginesReviewerReadIsGetListRsWithoutComposingTheText) {
    ASSERT_TRUE(review_->Insert(session_, 77, user_, borg_));
    ASSERT_TRUE(review_->Insert(session_, 77, other_, borg_));
    struct Case {
        const char* what;
        std::int32_t reqId;
        int rows;
    };
    for (const Case& c : {Case{"two reviewers", 77, 2}, Case{"none", 79, 0}}) {
        SCOPED_TRACE(c.what);
        // Each read gets its own object, so neither can pass on the codes and errors of the other.
        auto listed = make<IApprovalReview>("KxWF03.ApprovalReview");
        auto own = std::make_shared<wf::ApprovalReview>();
        const auto expected = listed->GetListRs(session_, c.reqId, 0);
        const auto read = wf::readReviewers(*own, session_, c.reqId);
        ASSERT_EQ(bool(read), bool(expected));
        int rows = 0;
        // Both recordsets move together, so the reviewers must come in the same order. With no
        // rows the pointer is null and the loop is not entered.
        for (auto* rs = read.get(); rs && !rs->Eof(); rs->MoveNext(), expected->MoveNext()) {
            EXPECT_EQ(vb::CLng(rs->Collect(Variant("ReviewerID"))), vb::CLng(expected->Collect(Variant("ReviewerID"))));
            ++rows;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(own->Success(), listed->Success());
        EXPECT_EQ(own->NoRows(), listed->NoRows());
        EXPECT_EQ(own->ReturnCode(), listed->ReturnCode());
        EXPECT_EQ(own->Error()->Number(), listed->Error()->Number());
        EXPECT_EQ(own->Error()->Location(), listed->Error()->Location());
        // Only the engine's text is checked: GetListRs composes its own in the session's language,
        // so the two may differ.
        if (c.rows == 0) {
            EXPECT_EQ(own->Error()->Description(), "No ApprovalReview list found.");
        }
    }
}

// Without this line the TEST_P bodies above would be compiled but not run.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalReviewTest);

}  // namespace
}  // namespace kx::test
