// What is added to a requisition's approval besides its chain: ad hoc approvers before, after and
// beside steps and the chain, reviewers and their comments; and the questions about a chain: who
// approves or reviews it, its steps and statuses, the approver search and the custom rules' clean-up.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Testing/DecisionTesting.h"

namespace kx::test {
namespace {

using Texts = std::vector<std::string>;

// Calls the workflow engine as callers who mostly may do what they ask, and checks what each call
// leaves behind: the rows of the chain, the mails recorded, the log, ReturnCode and the error's
// place. Several tests keep one engine over many calls on purpose, so what one call leaves in
// ReturnCode or Success is part of what the next line checks. The recorded mails and the fields of
// CleaningRule are static, so a test clears them where an earlier call may have filled them.
// chain() turns the steps into one line of text that can be compared whole.
class ChainChangeTest : public DecisionTest {
protected:
    // The chain as "approver:ad hoc type:status:previous>next" a step, by step number.
    std::string chain() {
        std::string text;
        // Ordered by step number, not by the links. A step added in front of the chain still
        // prints last, because it was given the highest number.
        auto rs = db().connect()->session().query(
            "SELECT ApproverID, AdHocTypeID, ApprovalStatusID, PrevSeqNum, NextSeqNum FROM Approval WHERE ReqID = ? "
            "ORDER BY SeqNum",
            {Variant(req_)});
        for (const auto& row : rs.rowSet->rows) {
            const std::int32_t who = vb::CLng(row[0]);
            // The status number picks its letter from "ARPWS" counting from 1, so 1 gives A, 3
            // gives P and 4 gives W; a value outside 1 to 5 has no letter. The seeded step 1 reads
            // "buyer:0:P:0>2".
            text += std::string(text.empty() ? "" : " ") +
                    (who == buyer_     ? "buyer"
                     : who == demo_    ? "demo"
                     : who == einkauf_ ? "einkauf"
                                       : "?") +
                    ":" + std::to_string(vb::CLng(row[1])) + ":" + "ARPWS"[vb::CLng(row[2]) - 1] + ":" +
                    std::to_string(vb::CLng(row[3])) + ">" + std::to_string(vb::CLng(row[4]));
        }
        return text;
    }
};

TEST_P(ChainChangeTest, AdHocApproversGoBeforeAfterAndBesideTheChain) {
    // One engine for the whole test, so that the ReturnCode after a refusal can be followed into
    // the next success.
    auto wf = engine();
    ASSERT_TRUE(wf->AddBefore(buyer(), req_, 1, einkauf_, europe_)) << failure(*wf);
    // The engine chooses the new step's number, and the mail carries it, so it is read back before
    // the mail is compared.
    const std::int32_t added =
        number("SELECT SeqNum FROM Approval WHERE ReqID = ? AND ApproverID = ?", {Variant(req_), Variant(einkauf_)});
    EXPECT_EQ(MailRecorder::sent, (Texts{"12815 2 " + std::to_string(added)}));
    EXPECT_TRUE(wf->IsApprover(demo(), req_, 0, einkauf_));

    // Already an approver: refused with 18 by each of the five; an approver of the chain needs no "bac".
    Privileges(db().connectionString()).revoke(buyer_, east_, "bac");
    EXPECT_FALSE(wf->AddAfterApprovalChain(buyer(), req_, einkauf_, europe_));
    EXPECT_EQ(wf->ReturnCode(), 18);
    EXPECT_EQ(failure(*wf), "12097 at [Workflow::AddAfterApprovalChain ]");
    // A caller with no part in the requisition is refused first, whatever else would refuse.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('stranger', 'Stranger', ?)", {Variant(east_)});
    const auto stranger = as(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'stranger'"), east_);
    // The German user is already an approver, which alone would give 18. The answer is 14, so the
    // caller was judged before the person to be added.
    EXPECT_FALSE(wf->AddAfter(stranger, req_, 1, einkauf_, europe_));
    EXPECT_EQ(wf->ReturnCode(), 14);
    EXPECT_EQ(failure(*wf), "12092 at [Workflow::AddAfter ]");

    // Takes the German user out again, as a second addition would be refused with 18.
    sql("DELETE FROM Approval WHERE ReqID = ? AND ApproverID = ?", {Variant(req_), Variant(einkauf_)});
    // AddBefore had pointed step 1 back at the new step. With that row deleted, the link must
    // return to 0 or it would name a step that is not there.
    sql("UPDATE Approval SET PrevSeqNum = 0 WHERE ReqID = ? AND SeqNum = 1", {Variant(req_)});
    // Forgets the mail of AddBefore, so that the last check sees only what the parallel addition
    // sent.
    MailRecorder::sent.clear();
    ASSERT_TRUE(wf->AddParallelApprovalChain(buyer(), req_, einkauf_, europe_)) << failure(*wf);
    EXPECT_EQ(wf->ReturnCode(), 0) << "a success after a refusal leaves 0";
    EXPECT_EQ(number("SELECT AdHocTypeID FROM Approval WHERE ReqID = ? AND ApproverID = ?",
                     {Variant(req_), Variant(einkauf_)}),
              3);
    EXPECT_TRUE(MailRecorder::sent.empty()) << "only AddBefore mails";
}

// The buyer's step is Pending, the demonstration user's waits for it; the German user is added.
TEST_P(ChainChangeTest, EachAdHocOperationPlacesTheApproverWhereItSays) {
    // A case gets its engine passed in and so starts without anything left from the one before.
    struct Case {
        const char* name;
        std::function<bool(IWorkflow&)> add;
        const char* chain;  // by step number: approver:ad hoc type:status
    };
    const auto session = buyer();
    // Before and after a step (type 4) the new step 3 is linked in: after step 1 it becomes 1>2,
    // step 1 now points on to 3 and step 2 back to 3. Before, after and beside the chain (types 1,
    // 2, 3) it stays at 0>0 and the chain keeps its links. Whoever now comes first is pending, so
    // both "before" cases put the buyer back to waiting.
    const Case cases[] = {
        {"before step 1", [&](IWorkflow& wf) { return wf.AddBefore(session, req_, 1, einkauf_, europe_); },
         "buyer:0:W:3>2 demo:0:W:1>0 einkauf:4:P:0>1"},
        {"after step 1", [&](IWorkflow& wf) { return wf.AddAfter(session, req_, 1, einkauf_, europe_); },
         "buyer:0:P:0>3 demo:0:W:3>0 einkauf:4:W:1>2"},
        {"before the chain", [&](IWorkflow& wf) { return wf.AddBeforeApprovalChain(session, req_, einkauf_, europe_); },
         "buyer:0:W:0>2 demo:0:W:1>0 einkauf:1:P:0>0"},
        {"after the chain", [&](IWorkflow& wf) { return wf.AddAfterApprovalChain(session, req_, einkauf_, europe_); },
         "buyer:0:P:0>2 demo:0:W:1>0 einkauf:2:W:0>0"},
        {"beside the chain",
         [&](IWorkflow& wf) { return wf.AddParallelApprovalChain(session, req_, einkauf_, europe_); },
         "buyer:0:P:0>2 demo:0:W:1>0 einkauf:3:P:0>0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case added. With the German user still in the chain the next
        // addition would be refused, and the new step would not get number 3.
        sql("DELETE FROM Approval");
        addStep(1, buyer_, east_, 0, 2, 3);
        addStep(2, demo_, root_, 1, 0, 4);
        auto wf = engine();
        ASSERT_TRUE(c.add(*wf)) << failure(*wf);
        EXPECT_EQ(chain(), c.chain);
    }
}

TEST_P(ChainChangeTest, AReviewerCannotBeAddedAsApproverAndAnApproverNotAsReviewer) {
    auto wf = engine();
    // This one success sets up the cases below: the German user is now the reviewer they run into.
    ASSERT_TRUE(wf->AddReviewer(demo(), req_, einkauf_, europe_)) << failure(*wf);
    EXPECT_EQ(MailRecorder::sent, (Texts{"12817 3 " + std::to_string(einkauf_)}));
    EXPECT_TRUE(wf->IsReviewer(demo(), req_, einkauf_));

    // The code is the engine's ReturnCode, and the message holds the error number with the place
    // it was raised.
    struct Case {
        const char* name;
        std::function<bool()> call;
        std::int32_t code;
        const char* message;
    };
    // All cases use the one engine, so each must set its own ReturnCode and error. In the last,
    // the German user already reviews the requisition, yet named with the east the answer is 15
    // and 12088, not 18 and 12089: the missing privilege is found before the duplicate.
    const Case cases[] = {
        {"a reviewer twice", [&] { return wf->AddReviewer(demo(), req_, einkauf_, europe_); }, 18,
         "12089 at [Workflow::AddReviewer ]"},
        {"an approver as reviewer", [&] { return wf->AddReviewer(demo(), req_, buyer_, east_); }, 18,
         "12089 at [Workflow::AddReviewer ]"},
        {"a reviewer before a step", [&] { return wf->AddBefore(buyer(), req_, 2, einkauf_, europe_); }, 18,
         "12091 at [Workflow::AddBefore ]"},
        {"a reviewer before the chain", [&] { return wf->AddBeforeApprovalChain(buyer(), req_, einkauf_, europe_); },
         18, "12095 at [Workflow::AddBeforeApprovalChain ]"},
        {"a reviewer without the approve privilege in their organization",
         [&] { return wf->AddReviewer(demo(), req_, einkauf_, east_); }, 15, "12088 at [Workflow::AddReviewer ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(wf->ReturnCode(), c.code);
        EXPECT_EQ(failure(*wf), c.message);
    }
    // Still the two seeded steps and the one review from the start, so none of the five refusals
    // stored anything.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {Variant(req_)}), 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview WHERE ReqID = ?", {Variant(req_)}), 1);
}

TEST_P(ChainChangeTest, AReviewerOfARequisitionNotInApprovalIsNotMailed) {
    // Takes the requisition out of approval before the reviewer is added. Only the mail depends on
    // this status; the review is stored all the same.
    sql("UPDATE Req SET ReqStatusID = 1 WHERE ReqID = ?", {Variant(req_)});
    auto wf = engine();
    ASSERT_TRUE(wf->AddReviewer(demo(), req_, einkauf_, europe_)) << failure(*wf);
    EXPECT_TRUE(MailRecorder::sent.empty());
    EXPECT_TRUE(wf->IsReviewer(demo(), req_, einkauf_));
}

TEST_P(ChainChangeTest, CommentsAreStoredAndLoggedWithTheirPrefix) {
    // The reviewer is of the requisition's organization: the log entry is written with the
    // reviewer's own right to edit the requisition.
    sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID) VALUES (?, ?, ?)",
        {Variant(req_), Variant(buyer_), Variant(east_)});
    auto wf = engine();
    // Blanks alone count as no comment. This refusal comes first so that its 19 is still there to
    // be seen after the success that follows.
    EXPECT_FALSE(wf->AddComments(buyer(), req_, "   "));
    EXPECT_EQ(wf->ReturnCode(), 19);
    EXPECT_EQ(failure(*wf), "12101 at [Workflow::AddComments ]");

    // The blanks at both ends are cut off and the prefix is put in front: "  looks right  " is
    // kept as "Comments: looks right", the same text in the log and on the review.
    ASSERT_TRUE(wf->AddComments(buyer(), req_, "  looks right  ")) << failure(*wf);
    EXPECT_EQ(wf->ReturnCode(), 19) << "AddComments does not reset it";
    EXPECT_EQ(logged(), (Texts{"Comments: looks right"}));
    EXPECT_EQ(vb::CStr(db().connect()->session().scalar(
                  "SELECT Comments FROM ApprovalReview WHERE ReqID = ? AND ReviewerID = ?",
                  {Variant(req_), Variant(buyer_)})),
              "Comments: looks right");

    // The buyer is still the reviewer and an approver of the chain. Only "bac" is gone, and that
    // is enough for the refusal with 15.
    Privileges(db().connectionString()).revoke(buyer_, east_, "bac");
    EXPECT_FALSE(wf->AddComments(buyer(), req_, "more"));
    EXPECT_EQ(wf->ReturnCode(), 15);
    EXPECT_EQ(failure(*wf), "12100 at [Workflow::AddComments ]");
    // One entry, the accepted comment: neither the blank one nor the refused one was logged.
    EXPECT_EQ(logged().size(), 1u);
}

TEST_P(ChainChangeTest, QueriesAnswerAndTellAFailureFromANo) {
    auto wf = engine();
    EXPECT_TRUE(wf->IsApprover(demo(), req_, 0, buyer_));
    // A plain no. Success() on the next line is what tells it from a question that could not be
    // answered.
    EXPECT_FALSE(wf->IsApprover(demo(), req_, 0, einkauf_));
    EXPECT_TRUE(wf->Success());
    EXPECT_TRUE(wf->IsApprovalStatusExist(demo(), req_, 3));
    EXPECT_FALSE(wf->IsApprovalStatusExist(demo(), req_, 1));
    EXPECT_FALSE(wf->IsReviewer(demo(), req_, buyer_));
    // Asked before and after the supervisor is entered, so the change from no to yes can only come
    // from that row.
    EXPECT_FALSE(wf->IsSupervisorExist(demo(), req_, 1));
    sql("UPDATE BorgUser SET SupervisorID = ? WHERE BorgID = ? AND SysUserID = ?",
        {Variant(demo_), Variant(east_), Variant(buyer_)});
    EXPECT_TRUE(wf->IsSupervisorExist(demo(), req_, 1));
    EXPECT_EQ(wf->GetApprovalCount(demo(), req_), 2);

    auto broken = demo();
    // Points the session at a database under a "missing" directory, where SQLite has no file to
    // open. Every question put through it must fail rather than answer.
    broken->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing" / "none.db").string() +
                                ";Mode=ReadWrite");
    // The return value is the same false as for someone who does not approve, and the count below
    // gives 0 as for an empty chain. A caller has to ask Success() before believing either.
    EXPECT_FALSE(wf->IsApprover(broken, req_, 0, buyer_));
    EXPECT_FALSE(wf->Success());
    // Only the beginning is compared, since what follows names the inner places the error passed
    // through.
    EXPECT_TRUE(wf->Error()->Location().starts_with("Workflow::IsApprover ")) << wf->Error()->Location();
    EXPECT_EQ(wf->GetApprovalCount(broken, req_), 0);
    EXPECT_FALSE(wf->Success());
}

// The east's requisition: candidates from the east and the organization above it, never the
// requisitioner, each with the approve privilege and, outside the east, a scope over child
// organizations; a user of both organizations once, with the east.
TEST_P(ChainChangeTest, TheApproverSearchOffersWhoMayApprove) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('head', 'Head Office', ?)", {Variant(root_)});
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('clerk', 'Clerk', ?)", {Variant(root_)});
    const std::int32_t head = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'head'");
    const std::int32_t clerk = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'clerk'");
    // Both belong to the top organization, so the difference between them in the result comes from
    // the scope of "bac" and from the head's second membership.
    for (const std::int32_t user : {head, clerk}) {
        sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(root_), Variant(user)});
    }
    // Makes the head a user of both organizations, with "bac" granted in each further down. This
    // is the person who could turn up twice.
    sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(east_), Variant(head)});
    const Privileges grants(db().connectionString());
    grants.grant(head, root_, "bac", 3);
    grants.grant(head, east_, "bac", 0);
    grants.grant(clerk, root_, "bac", 1);  // the organization only: not the east
    grants.grant(demo_, root_, "req", 2);

    auto wf = engine();
    // Blank search texts leave the list unfiltered, so the rows show the rules of the search
    // itself. The search for "nobody" below then narrows it to nothing.
    auto found = wf->GetApproverSearchResultsRs(demo(), req_, " ", "");
    ASSERT_TRUE(found) << failure(*wf);
    EXPECT_TRUE(wf->Success());
    Texts rows;
    for (; !found->Eof(); found->MoveNext()) {
        // The organization is part of the text, because for a user of two it matters which one is
        // offered.
        rows.push_back(vb::CStr(found->Collect(Variant("LoginID"))) + "@" +
                       std::to_string(vb::CLng(found->Collect(Variant("SysUserBorgID")))));
    }
    // The demonstration manager and director approve for the whole organization from its top.
    // The requisitioner (the requester) is never offered; the demonstration user now may be.
    EXPECT_EQ(rows, (Texts{"buyer@" + std::to_string(east_), "director@" + std::to_string(root_),
                           "manager@" + std::to_string(root_), "demo@" + std::to_string(root_),
                           "head@" + std::to_string(east_)}));

    auto none = wf->GetApproverSearchResultsRs(demo(), req_, "nobody", "");
    ASSERT_TRUE(none);
    // Bof and Eof true together mean a recordset without rows. Finding no one is thus a success
    // with an empty list, not a null.
    EXPECT_TRUE(none->Bof() && none->Eof());
    EXPECT_TRUE(wf->Success());
}

// A custom rule that records its clean-up, or refuses it.
class CleaningRule : public utility::ClassFrame, public ITriggerInterface {
public:
    // Static, because the engine creates its own instance by ProgID and the test never holds it.
    // Both fields outlive a test, so each run has to set them first.
    static inline Texts cleaned;
    static inline bool refuses = false;
    CleaningRule() : ClassFrame({"CleaningRule"}) {}
    bool CleanUpApprovers(const std::string&) override {
        // Refuses before anything is recorded. The place given to SetError is what the engine adds
        // to its own location, as the end of the test shows.
        if (refuses) {
            SetError("CleaningRule::CleanUpApprovers", vbObjectError + 1, "cannot clean", "");
            return false;
        }
        cleaned.push_back("Custom.Rule");
        return true;
    }
    // This and the next member are there only because the interface asks for them; the clean-up
    // works without either.
    std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>&, std::int32_t) override {
        return nullptr;
    }
    std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                  const Variant&) override {
        return nullptr;
    }
    const DispatchTable& dispatchTable() const override { return frameMembers(); }
};

TEST_P(ChainChangeTest, TheCustomRulesCleanUpAndTheFirstFailureStopsThePass) {
    // The suite is parameterized and may run in one process several times, so the fields could
    // still hold what the previous run left.
    CleaningRule::cleaned.clear();
    CleaningRule::refuses = false;
    // Ties the ProgID "Custom.Rule" to the class above, so that the engine can create the rule by
    // the name stored in ApprovalType.
    const ScopedClass rule = ScopedClass::of<CleaningRule>("Custom.Rule");
    // Three custom types, of which only the last leads to a class. " ab " and "CustomRule" are
    // passed over without failing the pass, and the blanks round " Custom.Rule " do not keep it
    // from being found.
    sql("INSERT INTO ApprovalType (ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID, IsCustom) VALUES "
        "(101, 'C1', 'Too short', ' ab ', TRUE), (102, 'C2', 'No dot', 'CustomRule', TRUE), "
        "(103, 'C3', 'Custom', ' Custom.Rule ', TRUE)");
    auto wf = engine();
    EXPECT_TRUE(wf->CustomTriggerAdminCleanup(db().connectionString()));
    EXPECT_FALSE(wf->Success()) << "a successful pass leaves Success as it was";
    // Exactly one entry: the rule was reached once, and the two unusable names led nowhere.
    EXPECT_EQ(CleaningRule::cleaned, (Texts{"Custom.Rule"}));

    // The same rows again, now with the one usable rule refusing. The location then reads from the
    // outside in, the engine's member first and the rule's after it.
    CleaningRule::refuses = true;
    EXPECT_FALSE(wf->CustomTriggerAdminCleanup(db().connectionString()));
    EXPECT_EQ(wf->Error()->Location(), "Workflow::CustomTriggerAdminCleanup CleaningRule::CleanUpApprovers ");
}

}  // namespace

// As for the other suite, the cases above do not run without being instantiated.
KX_INSTANTIATE_ENGINE_TESTS(ChainChangeTest);

}  // namespace kx::test
