// The step record Approval: its dirty rule and empty values, loading, storing, and a decision
// recorded with the chain moved on.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/com/Vb.h"
#include "Server/KxWF/Approval.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

// Drives one step record through its life: values set in memory, a row loaded or stored, a
// decision written and the next step made pending. Most tests go through IApproval from make;
// those that need the engine's own reads or decisions build wf::Approval directly. The dirty mark
// links the members: Update and UpdateAndSetNextStatus act only on a changed record, a load leaves
// it unchanged, and Clear marks it changed. Results are checked on the record and in the table,
// where statuses() gives one letter per step in chain order.
class ApprovalRecordTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // The skip of the base does not end this function, so it has to be asked for before the
        // session is used.
        if (IsSkipped()) return;
        session_ = session();
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        session_->setUserID(demo_);
        session_->setBorgID(kBorg);  // the demonstration user decides for the organization's approvers
        // This record is neither cleared nor loaded, which matters to the first test: its dates
        // are still zero and not the wide range that Clear sets.
        step_ = make<IApproval>("KxWF03.Approval");
    }

    // A step as the engine fills one before storing it.
    std::shared_ptr<IApproval> newStep(std::int32_t seq, std::int32_t prev, std::int32_t next) {
        auto s = make<IApproval>("KxWF03.Approval");
        // Clear comes first because it would wipe the values set below. The approver differs per
        // step (101 for step 1, 102 for step 2), which keeps the rows apart.
        s->Clear();
        for (auto [name, value] : std::vector<std::pair<const char*, std::int32_t>>{{"ReqID", kReq},
                                                                                    {"SeqNum", seq},
                                                                                    {"ApprovalTypeID", 1},
                                                                                    {"SubmitterID", demo_},
                                                                                    {"ApproverID", 100 + seq},
                                                                                    {"ApproverBorgID", kBorg},
                                                                                    {"ApprovalStatusID", 4},
                                                                                    {"PrevSeqNum", prev},
                                                                                    {"NextSeqNum", next},
                                                                                    {"ReNotifyTimeOut", 60},
                                                                                    {"ReNotifyCount", 1}}) {
            s->LetProperty(name, Variant(value));
        }
        return s;
    }

    // Expects the call to fail and returns the number it left behind. The object given must be the
    // one the call works on, since the number is read from its Error after the call.
    std::int32_t refusalOf(const std::function<bool()>& call, IApproval& on) {
        EXPECT_FALSE(call());
        return on.Error()->Number();
    }

    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<IApproval> step_;
    std::int32_t demo_ = 0;
};

TEST_P(ApprovalRecordTest, WritesMarkTheStepChangedOnlyWhenTheyChangeIt) {
    EXPECT_EQ(step_->Property("ApproveEndDate").rawDouble(), 0.0) << "a new step's dates are the zero date";
    step_->LetProperty("Comments", Variant(std::string("ok")));
    EXPECT_TRUE(step_->IsDirty());
    auto loaded = make<IApproval>("KxWF03.Approval");
    // Writing 0 over the 0 a new record holds is no change, so the record stays clean and an
    // Update would write nothing.
    loaded->LetProperty("SeqNum", Variant(0));
    EXPECT_FALSE(loaded->IsDirty()) << "the value it held";
    // Flags follow Visual Basic, where True is -1. Code that compares a flag with 1 after writing
    // 1 would miss it.
    loaded->LetProperty("ApproverNotify", Variant(1));
    EXPECT_EQ(loaded->Property("ApproverNotify").rawInt(), -1) << "a flag written as 1 reads True";
    EXPECT_EQ(loaded->Property("ReqTotalAmount").rawInt(), 0);

    auto clean = make<IApproval>("KxWF03.Approval");
    // The record gets back the very list it holds and still counts as changed: for the lines there
    // is no comparison with the old value, unlike in LetProperty.
    clean->setApprovalItems(clean->ApprovalItems());
    EXPECT_TRUE(clean->IsDirty()) << "a write of the lines always changes the step";

    auto cleared = make<IApproval>("KxWF03.Approval");
    EXPECT_TRUE(cleared->Clear());
    EXPECT_TRUE(cleared->IsDirty());
    // Clear sets an open range and not the zero date. Counted in days from the zero date, -36522
    // lies about 100 years before it and 767011 about 2100 years after it.
    EXPECT_EQ(cleared->Property("ApproveBeginDate").rawDouble(), -36522.0);
    EXPECT_EQ(cleared->Property("ApproveEndDate").rawDouble(), 767011.0);
    EXPECT_EQ(cleared->Property("ReqCreateDate").rawDouble(), -36522.0);
    // The names come from a load only. A write raises error 438 and does not set the record's
    // Error, so a caller has to catch it.
    EXPECT_EQ(raisedError([&] { cleared->LetProperty("ApproverName", Variant(std::string("x"))); }), 438)
        << "a loaded name cannot be written";
}

TEST_P(ApprovalRecordTest, AStepIsLoadedWithItsNamesAndLines) {
    addStep({1, 0, 2, 1, 0}, demo_);
    // The update has no condition and reaches step 1 alone, because step 2 is added only later.
    sql("UPDATE Approval SET Comments = '  two blanks before, one after ', ApproverNotify = TRUE");
    sql("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, 1, 4)", {Variant(kReq)});
    ASSERT_TRUE(step_->GetData(session_, kReq, 1)) << step_->Error()->Description();
    EXPECT_FALSE(step_->IsDirty());
    EXPECT_EQ(step_->ReturnCode(), 0);
    // Leading blanks are dropped on loading and the one at the end is kept.
    EXPECT_EQ(step_->Property("Comments").rawString(), "two blanks before, one after ");
    EXPECT_EQ(step_->Property("ApproverName").rawString(), "Demonstration User");
    EXPECT_EQ(step_->Property("ApprovalStatusDesc").rawString(), "Waiting");
    EXPECT_EQ(step_->Property("ApprovalTypeCode").rawString(), "SPL");
    EXPECT_EQ(step_->Property("ApproveEndDate").rawDouble(), 0.0) << "Null loads the zero date";
    EXPECT_EQ(step_->Property("ApproverNotify").rawInt(), -1);
    EXPECT_EQ(step_->ApprovalItems()->Count(), 1);

    addStep({2, 1, 0, 1, 0});
    auto other = make<IApproval>("KxWF03.Approval");
    ASSERT_TRUE(other->GetData(session_, kReq, 2));
    // The load succeeds and still leaves code 6, the one that the list of lines gives for an empty
    // step. The returned value tells whether the step was read, the code whether it has lines.
    EXPECT_EQ(other->ReturnCode(), 6) << "a step without lines";

    // The same object is used again after a good load, so NoRows, code and error must all be set
    // anew by this call.
    EXPECT_FALSE(other->GetData(session_, kReq, 9));
    EXPECT_TRUE(other->NoRows());
    EXPECT_EQ(other->ReturnCode(), 1);
    EXPECT_EQ(other->Error()->Number(), vbObjectError + 12005);
    EXPECT_EQ(other->Error()->Location(), "Approval::GetData ");
}

// The mail's read of a step: GetData's access question, row, errors and location, without the lines.
TEST_P(ApprovalRecordTest, TheStepReadForAMailIsGetDataWithoutItsLines) {
    addStep({1, 0, 2, 1, 0}, demo_);
    addStep({2, 1, 0, 1, 0});
    sql("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, 1, 4)", {Variant(kReq)});
    const std::int32_t outsider = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
    struct Case {
        const char* what;
        std::int32_t user, seq;
        bool reads;
    };
    // Two reads succeed, with and without lines, and two fail, one for the row and one for the
    // access, so each outcome of GetData has its counterpart.
    for (const Case& c :
         {Case{"a step with a line", demo_, 1, true}, Case{"a step without lines", demo_, 2, true},
          Case{"no such step", demo_, 9, false}, Case{"a user outside the chain", outsider, 1, false}}) {
        SCOPED_TRACE(c.what);
        session_->setUserID(c.user);
        auto full = make<IApproval>("KxWF03.Approval");
        auto bare = std::make_shared<wf::Approval>();
        const bool read = full->GetData(session_, kReq, c.seq);
        EXPECT_EQ(read, c.reads);
        EXPECT_EQ(bare->GetStepData(session_, kReq, c.seq), read);
        EXPECT_EQ(bare->NoRows(), full->NoRows());
        EXPECT_EQ(bare->Error()->Number(), full->Error()->Number());
        EXPECT_EQ(bare->Error()->Location(), full->Error()->Location());
        EXPECT_EQ(bare->Error()->Description(), full->Error()->Description());
        EXPECT_EQ(bare->IsDirty(), full->IsDirty());
        // The values are compared after failed reads too, where both records must hold the same
        // untouched values.
        for (const char* name : {"ApproverName", "ApprovalStatusDesc", "Comments", "ApproverNotify", "NextSeqNum"})
            EXPECT_EQ(vb::CStr(bare->Property(name)), vb::CStr(full->Property(name))) << name;
        // Step 1 does have a line in the table, so 0 shows that the lines were left out and not
        // that there were none.
        EXPECT_EQ(bare->ApprovalItems()->Count(), 0) << "no lines read";
        // Only the code may differ, and only after a good read: for the step without lines GetData
        // leaves 6, while this read never looks for lines and leaves 0. After a failure both codes
        // must agree.
        if (read) EXPECT_EQ(bare->ReturnCode(), 0);
        else EXPECT_EQ(bare->ReturnCode(), full->ReturnCode());
    }
}

TEST_P(ApprovalRecordTest, TheReviewersViewTakesTheSessionsOrganizationForTheApprover) {
    addRequisition(kBorg);
    session_->setBorgID(kBorg);
    const std::int32_t buyer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
    // Without a review the call still returns True with Success set; only NoRows, code 2 and the
    // error number tell that nothing was found. A caller that trusts the returned value would show
    // an empty review.
    EXPECT_TRUE(step_->GetReviewerData(session_, kReq, demo_, buyer, kBorg));
    EXPECT_TRUE(step_->Success());
    EXPECT_TRUE(step_->NoRows());
    EXPECT_EQ(step_->ReturnCode(), 2);
    EXPECT_EQ(step_->Error()->Number(), vbObjectError + 12006);

    sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID, Comments) VALUES (?, ?, ?, 'looks fine')",
        {Variant(kReq), Variant(buyer), Variant(kBorg)});
    ASSERT_TRUE(step_->GetReviewerData(session_, kReq, demo_, buyer, kBorg));
    EXPECT_EQ(step_->ReturnCode(), 0);
    EXPECT_EQ(step_->Property("ReviewerName").rawString(), "Demonstration Buyer");
    // The test adds no step, so the approver's name comes from the user passed in, and the
    // approver's organization from the session.
    EXPECT_EQ(step_->Property("ApproverName").rawString(), "Demonstration User");
    EXPECT_EQ(step_->Property("ApproverBorgName").rawString(), session_->BorgName());
    EXPECT_EQ(step_->Property("Comments").rawString(), "looks fine");
    // The view fills only what a review has. The end date keeps the far value of Clear, where
    // GetData would load a Null as the zero date.
    EXPECT_EQ(step_->Property("ApproveEndDate").rawDouble(), 767011.0) << "as Clear left it";
}

// The reviewer's view shows the requisition's name, justification and addresses: only the chain's readers
// get it. Another organization's approver, a user of no privilege and a requisition that does not exist are
// refused alike (12159, ReturnCode 16).
TEST_P(ApprovalRecordTest, TheReviewersViewIsTheChainReadersOnly) {
    addRequisition(kBorg);
    const std::int32_t buyer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
    const std::int32_t einkauf = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'");
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    // The approver holds the privilege in another organization, so the refusal is about the
    // requisition's organization. The user 'nobody' is the reverse: the right organization and no
    // privilege.
    Privileges(db().connectionString()).grant(einkauf, europe, "bac", 2);
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(kBorg)});
    const std::int32_t nobody = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'nobody'");
    // The review exists before any case runs, so a refusal cannot be mistaken for a view without
    // rows.
    sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID, Comments) VALUES (?, ?, ?, 'looks fine')",
        {Variant(kReq), Variant(buyer), Variant(kBorg)});
    const auto as = [&](std::int32_t user, std::int32_t borg) {
        auto s = session();
        s->setUserID(user);
        s->setBorgID(borg);
        return s;
    };
    const struct {
        const char* who;
        std::shared_ptr<IKxSession> session;
        std::int32_t req;
        bool reads;
    } cases[] = {
        {"the requisitioner", session_, kReq, true},
        {"the reviewer", as(buyer, kBorg), kReq, true},
        {"another organization's approver", as(einkauf, europe), kReq, false},
        {"no privilege", as(nobody, kBorg), kReq, false},
        {"a requisition that does not exist", session_, 4242, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // A fresh record per case keeps the comments and codes of the case before out of the
        // comparison.
        auto step = make<IApproval>("KxWF03.Approval");
        const bool done = step->GetReviewerData(c.session, c.req, demo_, buyer, kBorg);
        EXPECT_EQ(done, c.reads) << step->Error()->Description();
        if (c.reads) {
            EXPECT_EQ(step->Property("Comments").rawString(), "looks fine");
            continue;
        }
        EXPECT_EQ(step->Error()->Number(), vbObjectError + 12159);
        EXPECT_EQ(step->ReturnCode(), 16);
    }
}

TEST_P(ApprovalRecordTest, StoringChecksTheRequiredValuesInOrder) {
    auto s = make<IApproval>("KxWF03.Approval");
    // Submitter and approver are both left empty, so the number returned shows which of them is
    // checked first.
    s->LetProperty("ReqID", Variant(kReq));
    s->LetProperty("SeqNum", Variant(1));
    s->LetProperty("ApprovalTypeID", Variant(1));
    EXPECT_FALSE(s->Update(session_));
    EXPECT_EQ(s->Error()->Number(), vbObjectError + 12015) << "the submitter is checked before the approver";
    EXPECT_EQ(s->Error()->Location(), "Approval::IApproval_Update Approval::IsValid ");
    // A refused Update keeps the change mark, so the caller can fill the missing value and store
    // again. UpdateAndSetNextStatus does the opposite.
    EXPECT_TRUE(s->IsDirty());

    auto fresh = make<IApproval>("KxWF03.Approval");
    // None of the required values is set here and Update still succeeds: the change mark is asked
    // before IsValid.
    EXPECT_TRUE(fresh->Update(session_)) << "nothing changed, nothing written";

    auto mda = open();
    mda->BeginTrans();
    // InsertMulti works in the caller's transaction, so both steps are committed together or not
    // at all.
    ASSERT_TRUE(newStep(1, 0, 2)->InsertMulti(session_, mda));
    ASSERT_TRUE(newStep(2, 1, 0)->InsertMulti(session_, mda));
    mda->CommitTrans();
    EXPECT_EQ(number("SELECT COUNT(*) FROM Approval"), 2);

    ASSERT_TRUE(step_->GetData(session_, kReq, 2));
    // The approver stored for step 2 was 102, so the 555 read back can only come from this Update.
    step_->LetProperty("ApproverID", Variant(555));
    ASSERT_TRUE(step_->Update(session_));
    EXPECT_EQ(number("SELECT ApproverID FROM Approval WHERE SeqNum = 2"), 555);

    EXPECT_FALSE(step_->Delete(session_, -5, 1));
    EXPECT_EQ(step_->Error()->Number(), vbObjectError + 12001);
    // Step 1 pointed to step 2; deleting step 2 has to set that link to 0, or the chain would lead
    // to a step that is gone.
    ASSERT_TRUE(step_->Delete(session_, kReq, 2));
    EXPECT_EQ(number("SELECT COUNT(*) FROM Approval"), 1);
    EXPECT_EQ(number("SELECT NextSeqNum FROM Approval WHERE SeqNum = 1"), 0) << "the chain closes over a deleted step";
}

TEST_P(ApprovalRecordTest, ADecisionIsRecordedAndTheChainMovesOn) {
    for (const Link& l : std::vector<Link>{{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}}) addStep(l);
    sql("UPDATE Approval SET ReNotifyCount = 1, ReNotifyTimeOut = 30");
    // Makes the first step pending, which gives the "PW" that the later checks start from: step 1
    // pending, step 2 waiting.
    call("Approval_Upd_Pending", {Variant(kReq)});
    // Holds the time still for the whole test, so that the next notification date can be compared
    // with a computed value.
    ScopedClock clock(Date{46100.0});

    std::shared_ptr<ado::Recordset> changed;
    ASSERT_TRUE(step_->GetData(session_, kReq, 1));
    // A record just loaded is unchanged, so the call ends before any write. False with error
    // number 0 is how a caller tells this from a refusal.
    EXPECT_FALSE(step_->UpdateAndSetNextStatus(session_, kReq, 1, 3, changed)) << "nothing was decided";
    EXPECT_FALSE(step_->Success());
    EXPECT_EQ(step_->Error()->Number(), 0);

    step_->LetProperty("ApprovalStatusID", Variant(1));
    step_->LetProperty("ApproveEndDate", Variant(Date{46100.0}));
    step_->LetProperty("Comments", Variant(std::string("fine")));
    // Requisition 0 is refused, and the change mark is gone all the same. To try again, a caller
    // must write a value or load the step first.
    EXPECT_FALSE(step_->UpdateAndSetNextStatus(session_, 0, 1, 3, changed));
    EXPECT_EQ(step_->Error()->Number(), vbObjectError + 12007);
    EXPECT_FALSE(step_->IsDirty()) << "the step ends unchanged, whatever the outcome";
    EXPECT_FALSE(step_->UpdateAndSetNextStatus(session_, kReq, 1, 3, changed)) << "so a repeat does nothing";

    // A decision is the engine's: the record writes it only while the engine decides the step.
    step_->LetProperty("Comments", Variant(std::string("fine, really")));
    EXPECT_FALSE(step_->UpdateAndSetNextStatus(session_, kReq, 1, 3, changed));
    EXPECT_EQ(step_->Error()->Number(), vbObjectError + 12171) << step_->Error()->Description();
    EXPECT_EQ(statuses(), "PW");
    // The library's own record (the engine's), with the engine's decision held.
    const wf::StepDecision deciding(*session_, kReq);
    const auto decided = std::make_shared<wf::Approval>();
    ASSERT_TRUE(decided->GetData(session_, kReq, 1));
    decided->LetProperty("ApprovalStatusID", Variant(1));
    decided->LetProperty("ApproveEndDate", Variant(Date{46100.0}));
    decided->LetProperty("Comments", Variant(std::string("fine, really")));
    ASSERT_TRUE(decided->UpdateAndSetNextStatus(session_, kReq, 1, 3, changed)) << decided->Error()->Description();
    EXPECT_TRUE(decided->Success());
    // The recordset names the step that became pending, here step 2. Together with "AP" it shows
    // both halves of the move: step 1 from P to A, step 2 from W to P.
    ASSERT_TRUE(changed);
    EXPECT_EQ(vb::CLng(changed->Collect(Variant("SeqNum"))), 2);
    EXPECT_EQ(statuses(), "AP");
    ASSERT_TRUE(step_->GetData(session_, kReq, 1));
    // The test never writes ActedByID; it is taken from the session's user.
    EXPECT_EQ(vb::CLng(step_->Property("ActedByID")), demo_) << "who acted is recorded";
    auto due = make<IApproval>("KxWF03.Approval");
    ASSERT_TRUE(due->GetData(session_, kReq, 2));
    // Dates count in days, so the timeout of 30 minutes is 30 / 1440 = 0.0208 of a day after the
    // fixed time. The tolerance of 1e-6 day is under a tenth of a second.
    EXPECT_NEAR(due->Property("NextNotifyDate").rawDouble(), 46100.0 + 30.0 / 1440.0, 1e-6);

    // Another user had loaded the same step before: the database refuses the second decision.
    const auto late = std::make_shared<wf::Approval>();
    // The record is filled by hand and not loaded, so nothing in it tells that step 1 is decided
    // already; only the database can know.
    late->LetProperty("ReqID", Variant(kReq));
    late->LetProperty("SeqNum", Variant(1));
    late->LetProperty("ApprovalStatusID", Variant(2));
    EXPECT_FALSE(late->UpdateAndSetNextStatus(session_, kReq, 1, 5, changed));
    EXPECT_EQ(late->Error()->Number(), vbObjectError + 12079);
    EXPECT_EQ(statuses(), "AP") << "the refusal is rolled back whole";

    // A status other than a decision changes the step alone.
    ASSERT_TRUE(due->GetData(session_, kReq, 2));
    due->LetProperty("ApprovalStatusID", Variant(5));
    // The variable may still hold the recordset of the decision above. Emptied first, it shows
    // below that this call handed none back.
    changed.reset();
    ASSERT_TRUE(due->UpdateAndSetNextStatus(session_, kReq, 2, 3, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(statuses(), "AS");
    // Nor does one write over a decision: the approved step stays approved.
    ASSERT_TRUE(step_->GetData(session_, kReq, 1));
    step_->LetProperty("ApprovalStatusID", Variant(3));
    // Refused although the decision is still held above: this record comes from make, not from the
    // engine's own class.
    EXPECT_FALSE(step_->UpdateAndSetNextStatus(session_, kReq, 1, 3, changed));
    EXPECT_EQ(step_->Error()->Number(), vbObjectError + 12171) << step_->Error()->Description();
    EXPECT_EQ(statuses(), "AS");
}

TEST_P(ApprovalRecordTest, TheTimerMembersCheckTheirArguments) {
    struct Case {
        std::function<bool()> call;
        std::int32_t message;
    };
    // No step is stored yet, but these numbers differ from the 12160 of a missing step below, so
    // the arguments are checked before the chain is asked. Each member has its own number, and for
    // a step number both 0 and -1 are refused.
    for (const Case& c : {Case{[&] { return step_->UpdateStatus(session_, kReq, 1, 0); }, 12004},
                          Case{[&] { return step_->UpdateStatus(session_, 0, 1, 1); }, 12002},
                          Case{[&] { return step_->UpdateNextNotifyDate(session_, kReq, 0); }, 12011},
                          Case{[&] { return step_->UpdateAndSetNextEscalationDate(session_, kReq, -1); }, 12122}}) {
        EXPECT_EQ(refusalOf(c.call, *step_), vbObjectError + c.message);
    }
    addStep({1, 0, 0, 1, 0});
    // Status 3 reads as P. The second call then names step 2 in a chain of one step, and must
    // leave step 1 as it is.
    ASSERT_TRUE(step_->UpdateStatus(session_, kReq, 1, 3));
    EXPECT_EQ(statuses(), "P");
    EXPECT_EQ(refusalOf([&] { return step_->UpdateStatus(session_, kReq, 2, 3); }, *step_), vbObjectError + 12160)
        << "a step the chain does not have";
    EXPECT_EQ(statuses(), "P");
}

// Registers the tests above for the engines; a TEST_P without it would not run.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalRecordTest);

}  // namespace
}  // namespace kx::test
