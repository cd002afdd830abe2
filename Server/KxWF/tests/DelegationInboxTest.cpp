// Delegations in force: their dated windows, delegations passed on along a chain to a bounded depth,
// circles, and the approver's in-box (own steps and delegated ones) and the acting check built on them.
#include <gtest/gtest.h>

#include "Server/KxWF/tests/ApprovalTesting.h"

namespace kx::test {
namespace {

constexpr double kNow = 46000.5;

class DelegationInboxTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        clock_.emplace(Date{kNow});
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        for (int i = 0; i < 8; ++i) {
            sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
                {Variant("u" + std::to_string(i)), Variant("User " + std::to_string(i)), Variant(borg_)});
            users_.push_back(
                number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant("u" + std::to_string(i))}));
        }
        // Each user's Pending step, step i + 1 approved by user i.
        for (int i = 0; i < 8; ++i) addStep({i + 1, 0, 0, 1, 0}, users_[i]);
        sql("UPDATE Approval SET ApprovalStatusID = 3, ApproverBorgID = ?", {Variant(borg_)});
        addRequisition(borg_);
    }

    // The delegation of user `from` to user `to`, saved by `from` unless a writer's id is given.
    void delegate(int from, int to, double startDays = -1, double endDays = 1, bool enabled = true,
                  std::int32_t writer = 0) {
        call("BorgDelegation_Del", {Variant(borg_), Variant(users_[from])});
        call("BorgDelegation_Ins",
             {Variant(borg_), Variant(users_[from]), Variant(users_[to]), Variant(Date{kNow + startDays}),
              Variant(Date{kNow + endDays}), Variant(enabled), Variant(writer ? writer : users_[from])});
    }
    void delegateWrittenBy(int from, int to, std::int32_t writer) { delegate(from, to, -1, 1, true, writer); }

    // The approvers (as user numbers) whose steps the user's in-box lists, in step order.
    std::vector<int> inbox(int user, const std::string& borgs = "") {
        std::vector<int> approvers;
        auto rs =
            data()->SqlExecSpRs("Approval_Lst_Delegation", {{Variant(users_[user]), Variant(std::string("ReqID")),
                                                             Variant(borgs.empty() ? std::to_string(borg_) : borgs)}});
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const std::int32_t id = vb::CLng(rs->Collect(Variant("ApproverID")));
            approvers.push_back(static_cast<int>(std::find(users_.begin(), users_.end(), id) - users_.begin()));
        }
        return approvers;
    }

    // Whether the user acts for the approver on a requisition of the requisitioner (0: none).
    bool actsFor(int approver, int user, std::int32_t requisitioner = 0) {
        return callOut("BorgDelegation_Sel_ActsFor",
                       {Variant(borg_), Variant(users_[approver]), Variant(users_[user]), Variant(requisitioner)}) == 1;
    }

    std::optional<ScopedClock> clock_;
    std::int32_t borg_ = 0;
    std::vector<std::int32_t> users_;
};

using Users = std::vector<int>;

TEST_P(DelegationInboxTest, ADelegationActsOnlyWithinItsWindowWhileSwitchedOn) {
    struct Window {
        double start, end;
        bool enabled, inForce;
    };
    for (const Window& w : {Window{-1, 1, true, true}, Window{0, 0, true, true}, Window{0.01, 1, true, false},
                            Window{-2, -0.01, true, false}, Window{-1, 1, false, false}}) {
        SCOPED_TRACE(std::to_string(w.start) + " .. " + std::to_string(w.end) + (w.enabled ? " on" : " off"));
        delegate(0, 1, w.start, w.end, w.enabled);
        EXPECT_EQ(inbox(1), w.inForce ? (Users{0, 1}) : Users{1});
        EXPECT_EQ(actsFor(0, 1), w.inForce);
        EXPECT_TRUE(actsFor(0, 0)) << "an approver acts for himself";
    }
}

TEST_P(DelegationInboxTest, DelegationsArePassedOnToABoundedDepth) {
    for (int i = 0; i < 6; ++i) delegate(i, i + 1);  // 0 -> 1 -> 2 -> 3 -> 4 -> 5 -> 6
    EXPECT_EQ(inbox(2), (Users{0, 1, 2}));
    EXPECT_EQ(inbox(5), (Users{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(inbox(6), (Users{1, 2, 3, 4, 5, 6})) << "six delegations away is too far";
    EXPECT_TRUE(actsFor(0, 5));
    EXPECT_FALSE(actsFor(0, 6));
    EXPECT_FALSE(actsFor(3, 1)) << "delegations run one way";
}

TEST_P(DelegationInboxTest, ACircleOfDelegationsEnds) {
    delegate(0, 1);
    delegate(1, 2);
    delegate(2, 0);
    EXPECT_EQ(inbox(0), (Users{0, 1, 2}));
    EXPECT_EQ(inbox(2), (Users{0, 1, 2})) << "each step once";
    EXPECT_FALSE(actsFor(0, 7));
    EXPECT_TRUE(actsFor(1, 0));
}

// An approver who delegated nothing and to whom nothing is delegated still sees the steps awaiting
// them; only Pending steps are listed.
TEST_P(DelegationInboxTest, TheInboxHoldsTheUsersOwnPendingSteps) {
    EXPECT_EQ(inbox(7), Users{7});
    delegate(7, 6);
    EXPECT_EQ(inbox(7), Users{7}) << "delegating leaves the approver's own in-box as it was";
    EXPECT_EQ(inbox(6), (Users{6, 7}));
    sql("UPDATE Approval SET ApprovalStatusID = 4 WHERE ApproverID = ?", {Variant(users_[7])});
    EXPECT_EQ(inbox(7), Users{});
    EXPECT_EQ(inbox(6), Users{6});
}

// The user's own steps keep to the requisitions of the given organizations; a delegated step is listed whatever
// the requisition's organization, since the delegation lets the user decide it.
TEST_P(DelegationInboxTest, OwnStepsKeepToTheGivenOrganizationsDelegatedOnesDoNot) {
    delegate(0, 1);
    EXPECT_EQ(inbox(1, std::to_string(borg_) + ", 99999"), (Users{0, 1}));
    EXPECT_EQ(inbox(1, "99999"), Users{0});
    sql("UPDATE Req SET BorgID = (SELECT MIN(BorgID) FROM Borg WHERE BorgID <> ?) WHERE ReqID = ?",
        {Variant(borg_), Variant(kReq)});
    EXPECT_EQ(inbox(1), Users{0}) << "the requisition's organization is not listed";
    auto d = data();
    EXPECT_FALSE(d->SqlExecSpRs("Approval_Lst_Delegation", {{Variant(users_[1]), Variant(std::string()),
                                                             Variant(std::string("1; DROP TABLE Approval"))}}));
    EXPECT_FALSE(d->Success()) << "an organization list that is not a list of ids is refused";
}

// A delegation the requisitioner saved, anywhere along the way, passes nothing on for that requisitioner's
// requisitions: the delegate neither acts for the approver nor finds the step in the in-box. Saved by
// anyone else (the approver, another holder of the approve privilege) it does.
TEST_P(DelegationInboxTest, ADelegationTheRequisitionerSavedPassesNothingOnForTheirRequisitions) {
    const std::int32_t requisitioner = number("SELECT RequisitionerID FROM Req WHERE ReqID = ?", {Variant(kReq)});
    const std::int32_t other = users_[7];
    struct Case {
        const char* name;
        std::int32_t firstWriter, secondWriter;  // of 0 -> 1 and of 1 -> 2
        bool acts;                               // user 2 for user 0
        Users inbox;                             // of user 2
    };
    const Case cases[] = {
        {"both saved by their approvers", 0, 0, true, {0, 1, 2}},
        {"the first saved by another", other, 0, true, {0, 1, 2}},
        {"the first saved by the requisitioner", requisitioner, 0, false, {1, 2}},
        {"the second saved by the requisitioner", 0, requisitioner, false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegateWrittenBy(0, 1, c.firstWriter);
        delegateWrittenBy(1, 2, c.secondWriter);
        EXPECT_EQ(actsFor(0, 2, requisitioner), c.acts);
        EXPECT_TRUE(actsFor(0, 2, users_[6])) << "another requisitioner's requisition";
        EXPECT_TRUE(actsFor(0, 2)) << "no requisition named";
        EXPECT_EQ(inbox(2), c.inbox);
    }
}

KX_INSTANTIATE_ENGINE_TESTS(DelegationInboxTest);

}  // namespace
}  // namespace kx::test
