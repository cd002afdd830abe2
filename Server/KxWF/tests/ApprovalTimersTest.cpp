// The reminder and escalation timers of a step and the due lists the notifier's passes read, on a
// fixed clock.
#include <gtest/gtest.h>

#include "Server/KxWF/tests/ApprovalTesting.h"

namespace kx::test {
namespace {

constexpr double kStart = 46000.25;  // the moment the chain is set going
constexpr double kMinute = 1.0 / 1440.0;

class ApprovalTimersTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        clock_.emplace(Date{kStart});
        // Step 1 is mailed, reminded twice an hour apart and escalated after two hours; step 2, beside
        // it, is not mailed and never escalated.
        addStep({1, 0, 0, 1, 0});
        addStep({2, 0, 0, 1, 0});
        sql("UPDATE Approval SET ApproverNotify = TRUE, ReNotifyCount = 2, ReNotifyTimeOut = 60, "
            "EscalationTimeOut = 120 WHERE SeqNum = 1");
        call("Approval_Upd_Pending", {Variant(kReq)});
    }

    double date(const std::string& column, std::int32_t seq = 1) {
        const Variant v = db().connect()->session().scalar(
            "SELECT " + column + " FROM Approval WHERE ReqID = ? AND SeqNum = ?", {Variant(kReq), Variant(seq)});
        return v.rawDouble();
    }

    // The steps a due list names, within a reach (a user, 0 for any, and the approvers' organizations).
    std::vector<std::int32_t> due(const std::string& procedure, std::int32_t user = 0,
                                  const std::string& borgs = std::to_string(kBorg)) {
        std::vector<std::int32_t> seqs;
        auto rs = data()->SqlExecSpRs(procedure, {{Variant(user), Variant(borgs)}});
        for (; rs && !rs->Eof(); rs->MoveNext()) seqs.push_back(vb::CLng(rs->Collect(Variant("SeqNum"))));
        return seqs;
    }

    void at(double minutes) { clock_->set(Date{kStart + minutes * kMinute}); }

    std::optional<ScopedClock> clock_;
};

using Seqs = std::vector<std::int32_t>;

TEST_P(ApprovalTimersTest, AStepThatBecomesDueGetsItsDates) {
    EXPECT_NEAR(date("ApproveBeginDate"), kStart, 1e-6);
    EXPECT_NEAR(date("NextNotifyDate"), kStart + 60 * kMinute, 1e-6);
    EXPECT_NEAR(date("NextEscalationDate"), kStart + 120 * kMinute, 1e-6);
    // Without reminders or escalation, their dates are the end of time.
    EXPECT_NEAR(date("NextNotifyDate", 2), 767011.0, 1e-6);
    EXPECT_NEAR(date("NextEscalationDate", 2), 767011.0, 1e-6);
}

TEST_P(ApprovalTimersTest, RemindersFallDueUntilTheCountIsSpent) {
    at(59);
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{});
    at(61);
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{1});
    call("Approval_Upd_NextNotifyDate", {Variant(kReq), Variant(1)});
    EXPECT_NEAR(date("NextNotifyDate"), kStart + 121 * kMinute, 1e-6);
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{});
    at(122);
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{1});
    call("Approval_Upd_NextNotifyDate", {Variant(kReq), Variant(1)});
    at(100000);
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{}) << "two reminders were sent";
}

TEST_P(ApprovalTimersTest, EscalationMovesOnAndPassesTheStepToTheSupervisor) {
    at(119);
    EXPECT_EQ(due("Approval_Lst_Escalation"), Seqs{});
    at(121);
    EXPECT_EQ(due("Approval_Lst_Escalation"), Seqs{1});
    EXPECT_EQ(callOut("Approval_Supervisor_Exist", {Variant(kReq), Variant(1)}), 0);
    call("Approval_Upd_NextEscalation", {Variant(kReq), Variant(1)});
    EXPECT_NEAR(date("NextEscalationDate"), kStart + 241 * kMinute, 1e-6);
    EXPECT_EQ(number("SELECT ApproverID FROM Approval WHERE SeqNum = 1"), 101) << "no supervisor: same approver";

    const std::int32_t demo = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    const std::int32_t buyer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
    const std::int32_t borg = number("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'demo'");
    sql("UPDATE BorgUser SET SupervisorID = ? WHERE SysUserID = ? AND BorgID = ?",
        {Variant(buyer), Variant(demo), Variant(borg)});
    sql("UPDATE Approval SET ApproverID = ?, ApproverBorgID = ? WHERE SeqNum = 1", {Variant(demo), Variant(borg)});
    EXPECT_EQ(callOut("Approval_Supervisor_Exist", {Variant(kReq), Variant(1)}), 1);
    at(245);
    call("Approval_Upd_NextEscalation", {Variant(kReq), Variant(1)});
    EXPECT_EQ(number("SELECT ApproverID FROM Approval WHERE SeqNum = 1"), buyer);
    EXPECT_NEAR(date("NextEscalationDate"), kStart + 365 * kMinute, 1e-6);
    // The supervisor approves in their own organization, unless they belong to the step's.
    const std::int32_t east = number("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'buyer'");
    EXPECT_EQ(number("SELECT ApproverBorgID FROM Approval WHERE SeqNum = 1"), east);
    sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(borg), Variant(buyer)});
    sql("UPDATE Approval SET ApproverID = ?, ApproverBorgID = ? WHERE SeqNum = 1", {Variant(demo), Variant(borg)});
    at(370);
    call("Approval_Upd_NextEscalation", {Variant(kReq), Variant(1)});
    EXPECT_EQ(number("SELECT ApproverID FROM Approval WHERE SeqNum = 1"), buyer);
    EXPECT_EQ(number("SELECT ApproverBorgID FROM Approval WHERE SeqNum = 1"), borg);
}

// A decided step leaves both lists, and a Waiting or Suspended one never enters them.
TEST_P(ApprovalTimersTest, OnlyPendingStepsAreDue) {
    sql("UPDATE Approval SET ApprovalStatusID = 4, ReNotifyTimeOut = 60, ReNotifyCount = 2, ApproverNotify = TRUE, "
        "EscalationTimeOut = 10, NextNotifyDate = ?, NextEscalationDate = ? WHERE SeqNum = 2",
        {Variant(Date{kStart}), Variant(Date{kStart})});
    at(500);
    EXPECT_EQ(due("Approval_Lst_Escalation"), Seqs{1});
    ASSERT_EQ(decide(1, 2), 0);
    EXPECT_EQ(statuses(), "RS");
    EXPECT_EQ(due("Approval_Lst_Notification"), Seqs{});
    EXPECT_EQ(due("Approval_Lst_Escalation"), Seqs{});
}

// A due list gives only the steps its reach covers: the approver's organization among the ids, and the
// approver the user named (an approve privilege of scope 0). Step 1, due for both, is approver 101's.
TEST_P(ApprovalTimersTest, ADueListGivesOnlyTheStepsWithinItsReach) {
    at(500);
    const struct {
        const char* reach;
        std::int32_t user;
        std::string borgs;
        Seqs expected;
    } cases[] = {
        {"the approver's organization", 0, std::to_string(kBorg), Seqs{1}},
        {"among others", 0, "4242, " + std::to_string(kBorg) + ", 77", Seqs{1}},
        {"other organizations", 0, "4242, 77", Seqs{}},
        {"no organization", 0, "", Seqs{}},
        {"the approver alone", 101, std::to_string(kBorg), Seqs{1}},
        {"another approver alone", 102, std::to_string(kBorg), Seqs{}},
    };
    for (const auto& c : cases) {
        for (const char* list : {"Approval_Lst_Notification", "Approval_Lst_Escalation"}) {
            SCOPED_TRACE(std::string(c.reach) + ": " + list);
            EXPECT_EQ(due(list, c.user, c.borgs), c.expected);
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(ApprovalTimersTest);

}  // namespace
}  // namespace kx::test
