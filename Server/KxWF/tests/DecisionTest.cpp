// Decisions on approval steps: approve, reject and cancel with their texts and mails, who may decide a
// step, every refusal with its ReturnCode (and that it writes nothing), and the end of a chain, which
// submits the requisition once even when two last approvals come at the same moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/Recordset.h"
#include "Testing/DecisionTesting.h"
#include "Testing/ProcedureDoubles.h"

namespace kx::test {
namespace {

using Mails = std::vector<std::string>;

std::string mail(std::int32_t message, std::int32_t toWhom, std::int32_t stepOrUser) {
    return std::to_string(message) + " " + std::to_string(toWhom) + " " + std::to_string(stepOrUser);
}

TEST_P(DecisionTest, ApprovalsMoveTheChainOnAndTheLastOneSubmitsTheRequisition) {
    auto first = engine();
    ASSERT_TRUE(first->Approve(buyer(), req_, 1, "")) << failure(*first);
    EXPECT_EQ(first->ReturnCode(), 0);
    EXPECT_EQ(statuses(), "AP");
    EXPECT_EQ(stepText(1), "");
    EXPECT_EQ(reqStatus(), 2);
    EXPECT_EQ(MailRecorder::sent, (Mails{mail(12815, 2, 2), mail(12813, 1, 1)}));
    EXPECT_TRUE(StandInRequisition::calls.empty());

    MailRecorder::sent.clear();
    auto last = engine();
    ASSERT_TRUE(last->Approve(demo(), req_, 2, "  fine by me  ")) << failure(*last);
    EXPECT_EQ(statuses(), "AA");
    EXPECT_EQ(stepText(2), "Comments: fine by me");
    EXPECT_EQ(reqStatus(), 5);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID <> 5", {Variant(req_)}), 0);
    EXPECT_EQ(StandInRequisition::calls, (Mails{"SubmitReq " + std::to_string(req_) + " workflow"}));
    EXPECT_EQ(logged(), (Mails{"Approved.", "Approved with comments: fine by me",
                               "The Requisition has finished all the approval steps."}));
    EXPECT_EQ(MailRecorder::sent, (Mails{mail(12811, 1, 2)}));

    // A second approval of the finished step is refused and writes nothing.
    auto again = engine();
    EXPECT_FALSE(again->Approve(demo(), req_, 2, ""));
    EXPECT_EQ(again->ReturnCode(), 11);
    EXPECT_EQ(failure(*again), "12079 at [Workflow::Approve ]");
    EXPECT_EQ(StandInRequisition::calls.size(), 1u);
    EXPECT_EQ(logged().size(), 3u);
}

// The security component is told the database, the organization and the user, in that order, before
// each question: the signed-in user's for a decision, the reviewer's for a new reviewer.
TEST_P(DecisionTest, PrivilegeQuestionsNameTheDatabaseTheOrganizationAndTheUserFirst) {
    const auto session = buyer();
    using Asked = std::vector<std::string>;
    const Asked decision{"ConnectionString", "BorgID " + std::to_string(east_), "SysUserID " + std::to_string(buyer_),
                         "HasPrivilege bac"};
    {
        PrivilegeQuestions questions;
        auto wf = engine();
        ASSERT_TRUE(wf->Approve(session, req_, 1, "")) << failure(*wf);
        const Asked asked = questions.asked();
        ASSERT_GE(asked.size(), decision.size());
        EXPECT_EQ(Asked(asked.begin(), asked.begin() + 4), decision);
    }
    PrivilegeQuestions questions;
    auto wf = engine();
    ASSERT_TRUE(wf->AddReviewer(session, req_, einkauf_, europe_)) << failure(*wf);
    EXPECT_EQ(questions.asked(), (Asked{"ConnectionString", "BorgID " + std::to_string(europe_),
                                        "SysUserID " + std::to_string(einkauf_), "HasPrivilege bac"}));
}

TEST_P(DecisionTest, ASubmissionThatFailsIsLoggedAndReported) {
    sql("UPDATE Approval SET ApprovalStatusID = 1 WHERE ReqID = ? AND SeqNum = 1", {Variant(req_)});
    sql("UPDATE Approval SET ApprovalStatusID = 3 WHERE ReqID = ? AND SeqNum = 2", {Variant(req_)});
    StandInRequisition::failing = "SubmitReq";
    auto wf = engine();
    EXPECT_FALSE(wf->Approve(demo(), req_, 2, ""));
    EXPECT_EQ(failure(*wf), "11250 at [Workflow::Approve Requisition::SubmitReq ]");
    // The decision stands and the requisition stays approved, to be submitted again.
    EXPECT_EQ(statuses(), "AA");
    EXPECT_EQ(reqStatus(), 5);
    EXPECT_EQ(logged(), (Mails{"Approved.", "Error:refused by the requisition service"}));
}

// Who may decide the buyer's step in the east: the buyer, a user whose approve scope covers the east,
// a delegate in force; not a holder of the approve privilege elsewhere, unless the installation's
// setting lets any of them decide.
TEST_P(DecisionTest, OnlyTheApproverADelegateOrACoveringScopeDecides) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<IKxSession>()> who;
        std::function<void()> prepare;
        bool decided;
        const char* stepComment;
        const char* logEntry;
    };
    const auto delegation = [&](double from, double to) {
        return [=, this] {
            sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, "
                "Enabled) VALUES (?, ?, ?, ?, ?, TRUE)",
                {Variant(east_), Variant(buyer_), Variant(einkauf_), Variant(Date{from}), Variant(Date{to})});
        };
    };
    const Case cases[] = {
        {"the approver", [&] { return buyer(); }, [] {}, true, "", "Approved."},
        {"a scope over the east", [&] { return demo(); }, [] {}, true, "Approved By: Demonstration User.",
         "Approved For: Demonstration Buyer."},
        // The decision is logged in the decider's name, also for a decider of another organization
        // who cannot edit the east's requisitions: deciding the step was the question.
        {"a delegate in force", [&] { return einkauf(); }, delegation(kToday - 1, kToday + 1), true,
         "Approved By: Demonstration Einkauf.", "Approved For: Demonstration Buyer."},
        {"a delegation that has ended", [&] { return einkauf(); }, delegation(kToday - 9, kToday - 1), false, "", ""},
        {"an approver of another organization", [&] { return einkauf(); }, [] {}, false, "", ""},
        {"anyone with the setting", [&] { return einkauf(); }, [&] { anyApproverDecides(); }, true,
         "Approved By: Demonstration Einkauf.", "Approved For: Demonstration Buyer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM BorgDelegation");
        sql("DELETE FROM ReqLog");
        sql("UPDATE AppIni SET Value = '0' WHERE Section = 'Workflow' AND Name = 'AnyApproverDecides'");
        sql("UPDATE Approval SET ApprovalStatusID = 3, Comments = '' WHERE ReqID = ? AND SeqNum = 1", {Variant(req_)});
        sql("UPDATE Approval SET ApprovalStatusID = 4 WHERE ReqID = ? AND SeqNum = 2", {Variant(req_)});
        c.prepare();
        auto wf = engine();
        EXPECT_EQ(wf->Approve(c.who(), req_, 1, ""), c.decided) << failure(*wf);
        if (c.decided) {
            EXPECT_EQ(statuses(), "AP");
            EXPECT_EQ(stepText(1), c.stepComment);
            EXPECT_EQ(logged(), Mails{c.logEntry});
            EXPECT_EQ(number("SELECT ActedByID FROM Approval WHERE ReqID = ? AND SeqNum = 1", {Variant(req_)}),
                      c.who()->UserID());
        } else {
            EXPECT_EQ(wf->ReturnCode(), 16);
            EXPECT_EQ(failure(*wf), "12156 at [Workflow::Approve ]");
            EXPECT_EQ(statuses(), "PW");
            EXPECT_TRUE(logged().empty());
        }
    }
}

// The in-box (the approver page's list) and the engine agree on the buyer's step: the in-box lists it for every
// reader who may decide it as its approver or as a delegate, the German user of Europe included, whose approve
// scope does not reach the east's requisitions (the delegation, not the scope, lets a delegate decide), and for
// no reader the engine turns away. A holder of a scope over the east decides it without finding it there: the
// in-box is the approver's, not the organization's.
TEST_P(DecisionTest, TheInboxListsTheStepsItsReaderDecidesAsApproverOrDelegate) {
    const auto delegation = [&](std::int32_t to, double from, double until, std::int32_t writer = 0) {
        return [=, this] {
            sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, "
                "Enabled, WrittenByID) VALUES (?, ?, ?, ?, ?, TRUE, ?)",
                {Variant(east_), Variant(buyer_), Variant(to), Variant(Date{from}), Variant(Date{until}),
                 Variant(writer ? writer : buyer_)});
        };
    };
    const auto inForce = [&](std::int32_t to, std::int32_t writer = 0) {
        return delegation(to, kToday - 1, kToday + 1, writer);
    };
    const auto listed = [&](const std::shared_ptr<IKxSession>& s) {
        const auto steps = make<IApprovals>("KxWF03.Approvals");
        const auto rows = steps->GetApprovalDelegationListRs(s, "");
        if (!rows) {
            EXPECT_EQ(steps->ReturnCode(), 5) << failure(*steps);
        }
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext()) {
            if (vb::CLng(rs->Collect(Variant("ReqID"))) == req_ && vb::CLng(rs->Collect(Variant("SeqNum"))) == 1)
                return true;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<IKxSession>()> reader;
        std::function<void()> prepare;
        bool listed, decides;
    };
    const Case cases[] = {
        {"the approver", [&] { return buyer(); }, [] {}, true, true},
        {"a delegate of another organization", [&] { return einkauf(); }, inForce(einkauf_), true, true},
        {"a delegation that has ended", [&] { return einkauf(); }, delegation(einkauf_, kToday - 9, kToday - 1), false,
         false},
        {"another's delegate", [&] { return einkauf(); }, inForce(demo_), false, false},
        {"a delegate on its own requisition", [&] { return einkauf(); },
         [&] {
             inForce(einkauf_)();
             sql("UPDATE Req SET RequisitionerID = ? WHERE ReqID = ?", {Variant(einkauf_), Variant(req_)});
         },
         false, false},
        {"a delegate the requisitioner chose", [&] { return einkauf(); }, inForce(einkauf_, requester_), false, false},
        {"the approver, the requisition cancelled", [&] { return buyer(); },
         [&] { sql("UPDATE Req SET ReqStatusID = 8 WHERE ReqID = ?", {Variant(req_)}); }, false, false},
        {"a scope over the east", [&] { return demo(); }, [] {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM BorgDelegation");
        sql("UPDATE Req SET RequisitionerID = ?, ReqStatusID = 2 WHERE ReqID = ?",
            {Variant(requester_), Variant(req_)});
        sql("UPDATE Approval SET ApprovalStatusID = 3 WHERE ReqID = ? AND SeqNum = 1", {Variant(req_)});
        sql("UPDATE Approval SET ApprovalStatusID = 4 WHERE ReqID = ? AND SeqNum = 2", {Variant(req_)});
        c.prepare();
        EXPECT_EQ(listed(c.reader()), c.listed);
        auto wf = engine();
        EXPECT_EQ(wf->Approve(c.reader(), req_, 1, ""), c.decides) << failure(*wf);
    }
}

// Every refusal of Approve and Reject: its ReturnCode and message, and nothing written.
TEST_P(DecisionTest, RefusalsSayWhyAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<std::shared_ptr<IKxSession>()> who;
        std::int32_t seq;
        std::int32_t code;
        std::int32_t approveMessage, rejectMessage;
        const char* after;
    };
    const auto stepIs = [&](std::int32_t status) {
        return [=, this] {
            sql("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = 1",
                {Variant(status), Variant(req_)});
        };
    };
    const Case cases[] = {
        {"no approve privilege", [&] { Privileges(db().connectionString()).revoke(buyer_, east_, "bac"); },
         [&] { return buyer(); }, 1, 14, 12077, 12082, "PW"},
        {"no such step", [] {}, [&] { return buyer(); }, 9, 10, 12078, 12083, "PW"},
        {"already approved", stepIs(1), [&] { return buyer(); }, 1, 11, 12079, 12084, "AW"},
        {"already rejected", stepIs(2), [&] { return buyer(); }, 1, 12, 12080, 12085, "RW"},
        {"suspended", stepIs(5), [&] { return buyer(); }, 1, 13, 12081, 12086, "SW"},
        {"not the approver", [] {}, [&] { return einkauf(); }, 1, 16, 12156, 12156, "PW"},
        {"not pending yet", [] {}, [&] { return demo(); }, 2, 17, 12157, 12157, "PW"},
    };
    for (const Case& c : cases) {
        for (const bool approving : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (approving ? " (approve)" : " (reject)"));
            Privileges(db().connectionString()).grant(buyer_, east_, "bac", 2);
            stepIs(3)();
            c.prepare();
            auto wf = engine();
            const bool done =
                approving ? wf->Approve(c.who(), req_, c.seq, "no") : wf->Reject(c.who(), req_, c.seq, "no");
            EXPECT_FALSE(done);
            EXPECT_FALSE(wf->Success());
            EXPECT_EQ(wf->ReturnCode(), c.code);
            EXPECT_EQ(failure(*wf), std::to_string(approving ? c.approveMessage : c.rejectMessage) +
                                        " at [Workflow::" + (approving ? "Approve" : "Reject") + " ]");
            EXPECT_EQ(statuses(), c.after);
            EXPECT_EQ(reqStatus(), 2);
            EXPECT_TRUE(logged().empty());
            EXPECT_TRUE(MailRecorder::sent.empty());
            EXPECT_TRUE(StandInRequisition::calls.empty());
        }
    }
}

TEST_P(DecisionTest, ARejectionSuspendsTheOpenStepsThenMarksTheRequisition) {
    auto wf = engine();
    ASSERT_TRUE(wf->Reject(demo(), req_, 1, " too dear ")) << failure(*wf);
    EXPECT_EQ(statuses(), "RS");
    EXPECT_EQ(stepText(1), "Rejected by Demonstration User with comments: too dear");
    EXPECT_EQ(reqStatus(), 4);
    EXPECT_TRUE(StandInRequisition::calls.empty()) << "the step's record wrote the status with the decision";
    EXPECT_EQ(logged(), (Mails{"Rejected for Demonstration Buyer with comments: too dear"}));
    EXPECT_EQ(MailRecorder::sent, (Mails{mail(12814, 2, 2), mail(12812, 1, 1)}));
}

// A delegate holding no requisition privilege rejects: the decision and the requisition's status are
// written together, with the authority the decision was checked against, never half.
TEST_P(DecisionTest, ADelegatesRejectionMarksTheRequisitionWithTheDecision) {
    sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
        "VALUES (?, ?, ?, ?, ?, TRUE)",
        {Variant(east_), Variant(buyer_), Variant(einkauf_), Variant(Date{kToday - 1}), Variant(Date{kToday + 1})});
    Privileges(db().connectionString()).revoke(einkauf_, europe_, "ree");
    auto wf = engine();
    ASSERT_TRUE(wf->Reject(einkauf(), req_, 1, "")) << failure(*wf);
    EXPECT_EQ(statuses(), "RS");
    EXPECT_EQ(reqStatus(), 4);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID <> 4", {Variant(req_)}), 0);
}

// A requisitioner never decides a step of their own requisition, whatever their scope or the setting.
// The requisition's status is written in the decision's own transaction, under the requisition's key
// lock: the approval that completes the chain marks it approved, a rejection rejected. When that write
// is refused the step stays undecided and nothing of the decision remains: no later step moved, no
// log entry, no mail, no submission.
TEST_P(DecisionTest, ARefusedStatusWriteLeavesTheStepUndecided) {
    struct Case {
        const char* name;
        const char* statusWrite;  // the procedure that writes the requisition's status
        std::int32_t seq;
        bool approving;
        const char* chain;  // the chain before and after
    };
    const Case cases[] = {
        {"the approval that completes the chain", "Req_Upd_Approved", 2, true, "AP"},
        {"a rejection", "Approval_Upd_Action", 1, false, "PW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = 1",
            {Variant(c.approving ? 1 : 3), Variant(req_)});
        sql("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = 2",
            {Variant(c.approving ? 3 : 4), Variant(req_)});
        ASSERT_EQ(statuses(), c.chain);
        const auto original = ado::ProcedureCatalog::instance().find(c.statusWrite);
        ReplacedProcedure refusing(c.statusWrite, [original](ado::ProcedureCall& call) {
            original->body(call);
            call.raiseMessage(11288, "The requisition's status may not be written.");
        });
        auto wf = engine();
        const bool done = c.approving ? wf->Approve(demo(), req_, c.seq, "") : wf->Reject(demo(), req_, c.seq, "");
        EXPECT_FALSE(done);
        EXPECT_EQ(failure(*wf).substr(0, 6), "11288 ");
        EXPECT_EQ(statuses(), c.chain);
        EXPECT_EQ(stepText(c.seq), "");
        EXPECT_EQ(reqStatus(), 2);
        EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID <> 2", {Variant(req_)}), 0);
        EXPECT_TRUE(logged().empty());
        EXPECT_TRUE(MailRecorder::sent.empty());
        EXPECT_TRUE(StandInRequisition::calls.empty());
    }
}

TEST_P(DecisionTest, NoOneDecidesAStepOfTheirOwnRequisition) {
    sql("UPDATE Req SET RequisitionerID = ? WHERE ReqID = ?", {Variant(demo_), Variant(req_)});
    for (const bool anyone : {false, true}) {
        if (anyone) anyApproverDecides();
        for (const bool approving : {true, false}) {
            SCOPED_TRACE(std::string(anyone ? "with the setting, " : "") + (approving ? "approve" : "reject"));
            auto wf = engine();
            EXPECT_FALSE(approving ? wf->Approve(demo(), req_, 1, "") : wf->Reject(demo(), req_, 1, ""));
            EXPECT_EQ(wf->ReturnCode(), 16);
            EXPECT_EQ(failure(*wf), std::string("12158 at [Workflow::") + (approving ? "Approve" : "Reject") + " ]");
            EXPECT_EQ(statuses(), "PW");
            EXPECT_EQ(reqStatus(), 2);
            // Nor through the step's record, which a script creates by its ProgID.
            const auto step = make<IApproval>("KxWF03.Approval");
            EXPECT_FALSE(step->UpdateStatus(demo(), req_, 1, 1));
            EXPECT_EQ(statuses(), "PW");
        }
    }
    auto wf = engine();
    EXPECT_TRUE(wf->Approve(buyer(), req_, 1, "")) << "the step's approver still decides";
}

TEST_P(DecisionTest, CancellingSuspendsEveryOpenStep) {
    auto wf = engine();
    ASSERT_TRUE(wf->Cancel(demo(), req_)) << failure(*wf);
    EXPECT_EQ(statuses(), "SS");
    EXPECT_EQ(logged(), (Mails{"The requisition was cancelled."}));
    EXPECT_EQ(MailRecorder::sent, (Mails{mail(12818, 2, 1), mail(12818, 2, 2)}));

    // Refused by the requisition service: logged, and the steps are left alone.
    sql("UPDATE Approval SET ApprovalStatusID = 3 WHERE ReqID = ?", {Variant(req_)});
    sql("DELETE FROM ReqLog");
    StandInRequisition::failing = "Cancel";
    auto refused = engine();
    EXPECT_FALSE(refused->Cancel(demo(), req_));
    EXPECT_EQ(refused->ReturnCode(), 0);
    EXPECT_EQ(failure(*refused), "11250 at [Workflow::Cancel Requisition::Cancel ]");
    EXPECT_EQ(statuses(), "PP");
    EXPECT_EQ(logged(), (Mails{"Error:refused by the requisition service"}));
}

// A decision on a suspended step says why its chain stopped. A requisition taken back (a status written to it,
// which suspends its open steps) reads that its next submission asks again (12190, 12191 for a rejection); one
// whose step another user rejected, one cancelled, and a step suspended by hand while the chain runs read 12081
// (12086). The engine answers so when it reads the step, and the decision's own write when the step was suspended
// after that read.
TEST_P(DecisionTest, ASuspendedStepSaysWhyItsChainStopped) {
    const struct Case {
        const char* name;
        std::int32_t reqStatus;
        const char* chain;  // a letter a step, as statuses() reads them
        std::int32_t approveMessage, rejectMessage;
    } cases[] = {
        {"taken back", 1, "SS", 12190, 12191},
        {"taken back and set to 3 by hand", 3, "SS", 12190, 12191},
        {"rejected by another user", 4, "SR", 12081, 12086},
        {"cancelled", 8, "SS", 12081, 12086},
        {"suspended by hand while it awaits approval", 2, "SP", 12081, 12086},
    };
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    for (const Case& c : cases) {
        sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(c.reqStatus), Variant(req_)});
        for (std::int32_t seq : {1, 2})
            sql("UPDATE Approval SET ApprovalStatusID = ? WHERE ReqID = ? AND SeqNum = ?",
                {Variant(static_cast<std::int32_t>(std::string("ARPWS").find(c.chain[seq - 1]) + 1)), Variant(req_),
                 Variant(seq)});
        for (const bool approving : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (approving ? " (approve)" : " (reject)"));
            auto wf = engine();
            EXPECT_FALSE(approving ? wf->Approve(buyer(), req_, 1, "") : wf->Reject(buyer(), req_, 1, ""));
            EXPECT_EQ(wf->ReturnCode(), 13);
            EXPECT_EQ(failure(*wf), std::to_string(approving ? c.approveMessage : c.rejectMessage) +
                                        " at [Workflow::" + (approving ? "Approve" : "Reject") + " ]");
            EXPECT_EQ(statuses(), c.chain);
            EXPECT_EQ(reqStatus(), c.reqStatus);
        }
        EXPECT_FALSE(data->SqlExecSp("Approval_Upd_Action", {{Variant(req_), Variant(1), Variant(1),
                                                              Variant(Date{kToday}), Variant(std::string())}}));
        EXPECT_EQ(data->Error()->Number(), vbObjectError + c.approveMessage) << c.name;
        EXPECT_EQ(statuses(), c.chain) << c.name;
    }
}

// Two sessions decide at the same moment: the two last (parallel) approvals of a chain submit the
// requisition once; an approval and a rejection of one step give one decision and one refusal, and a
// refused rejection never marks the requisition rejected; two approvals of one step move the chain on
// once, the other refused as approved by another user.
TEST_P(DecisionTest, DecisionsAtTheSameMomentActOnce) {
    constexpr int kRounds = 9;
    for (int round = 0; round < kRounds; ++round) {
        sql("DELETE FROM Approval");
        sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(req_)});
        sql("DELETE FROM ReqLog");
        StandInRequisition::calls.clear();
        MailRecorder::sent.clear();
        const bool parallel = round % 3 == 0;
        const bool bothApprove = round % 3 == 2;
        addStep(1, buyer_, east_, 0, parallel ? 0 : 2, 3);
        addStep(2, demo_, root_, parallel ? 0 : 1, 0, parallel ? 3 : 4);
        const auto buyerSession = buyer();
        const auto demoSession = demo();
        std::atomic<int> ready{0};
        bool first = false, second = false;
        std::thread a([&] {
            auto wf = engine();
            ++ready;
            while (ready < 2) std::this_thread::yield();
            first = wf->Approve(buyerSession, req_, 1, "");
        });
        std::thread b([&] {
            auto wf = engine();
            ++ready;
            while (ready < 2) std::this_thread::yield();
            second = parallel      ? wf->Approve(demoSession, req_, 2, "")
                     : bothApprove ? wf->Approve(demoSession, req_, 1, "")
                                   : wf->Reject(demoSession, req_, 1, "");
        });
        a.join();
        b.join();
        if (parallel) {
            SCOPED_TRACE("two last approvals, round " + std::to_string(round));
            EXPECT_TRUE(first && second);
            EXPECT_EQ(statuses(), "AA");
            EXPECT_EQ(reqStatus(), 5);
            EXPECT_EQ(StandInRequisition::calls, (Mails{"SubmitReq " + std::to_string(req_) + " workflow"}));
        } else if (bothApprove) {
            SCOPED_TRACE("two approvals of one step, round " + std::to_string(round));
            EXPECT_NE(first, second);
            EXPECT_EQ(statuses(), "AP");
            EXPECT_EQ(reqStatus(), 2);
            EXPECT_EQ(number("SELECT COUNT(*) FROM ReqLog WHERE ReqID = ?", {Variant(req_)}), 1);
            EXPECT_EQ(std::count(MailRecorder::sent.begin(), MailRecorder::sent.end(), mail(12815, 2, 2)), 1);
        } else {
            SCOPED_TRACE("approval against rejection, round " + std::to_string(round));
            EXPECT_NE(first, second);
            EXPECT_EQ(statuses(), first ? "AP" : "RS");
            EXPECT_EQ(reqStatus(), first ? 2 : 4);
            // A rejection marks the requisition in its own call, never through the requisition service.
            EXPECT_TRUE(StandInRequisition::calls.empty());
        }
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(DecisionTest);

}  // namespace kx::test
