// The steps collection: a chain stored whole or not at all, its list and count, and the in-box and
// due lists with their refusals and reason codes.
#include <gtest/gtest.h>

#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"

namespace kx::test {
namespace {

// Exercises the steps collection against a real database. SetUp signs the buyer in at
// Demonstration East and adds requisition kReq there. A test then fills steps_ from step(), stores
// it with Insert, brings the stored rows into the state it needs with sql(), and reads the lists
// back. Success, ReturnCode, Error and NoRows tell of an earlier call on the same object, so they
// are checked before that object is used again.
class ApprovalsTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // A skip inside the base SetUp leaves only that function. Without this return the queries
        // below would run on a fixture that was not prepared.
        if (IsSkipped()) return;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        session_ = session();
        session_->setUserID(buyer_);
        session_->setBorgID(borg_);
        steps_ = make<IApprovals>("KxWF03.Approvals");
        addRequisition(borg_);
    }

    // Builds a step in memory; nothing is stored until a collection holding it is inserted. The
    // buyer is both submitter and approver, which the due list tests rely on. The status starts at
    // 4, not pending, so tests that need a listed step update it to 3. Passing 0 as approvalType
    // gives a step that Insert refuses.
    std::shared_ptr<IApproval> step(std::int32_t seq, std::int32_t approvalType = 1) {
        auto s = make<IApproval>("KxWF03.Approval");
        for (auto [name, value] : std::vector<std::pair<const char*, std::int32_t>>{{"ReqID", kReq},
                                                                                    {"SeqNum", seq},
                                                                                    {"ApprovalTypeID", approvalType},
                                                                                    {"SubmitterID", buyer_},
                                                                                    {"ApproverID", buyer_},
                                                                                    {"ApproverBorgID", borg_},
                                                                                    {"ApprovalStatusID", 4}}) {
            s->LetProperty(name, Variant(value));
        }
        return s;
    }

    std::int32_t borg_ = 0, buyer_ = 0;
    std::shared_ptr<IKxSession> session_;
    std::shared_ptr<IApprovals> steps_;
};

// Three parts share one requisition: a plain insert, an insert that fails halfway, and a
// replacement inside a transaction held by the caller. The counts 2, 2 and 1 are read back from
// the database and not from the objects that did the storing.
TEST_P(ApprovalsTest, AChainIsStoredWholeOrNotAtAll) {
    steps_->Add(step(1), "");
    steps_->Add(step(2), "");
    ASSERT_TRUE(steps_->Insert(session_)) << steps_->Error()->Description();
    EXPECT_EQ(steps_->GetApprovalCount(session_, kReq), 2);
    EXPECT_TRUE(steps_->Success());

    auto failing = make<IApprovals>("KxWF03.Approvals");
    failing->Add(step(3), "");
    // The refused step comes second on purpose: step 3 is valid and goes first, so the count can
    // stay at 2 only if its row is undone as well.
    failing->Add(step(4, 0), "");
    EXPECT_FALSE(failing->Insert(session_));
    EXPECT_EQ(failing->Error()->Number(), vbObjectError + 12014);
    EXPECT_EQ(steps_->GetApprovalCount(session_, kReq), 2) << "step 3 was rolled back with step 4";

    // The engine's replacement of a chain: lines and steps deleted, the new ones stored, one transaction.
    auto mda = open();
    // The caller owns this transaction. The WithinTrans methods work on the mda they are given,
    // and nothing is final until the CommitTrans below.
    mda->BeginTrans();
    auto replacement = make<IApprovals>("KxWF03.Approvals");
    replacement->Add(step(1), "");
    ASSERT_TRUE(make<IApprovalItems>("KxWF03.ApprovalItems")->DeleteWithinTrans(mda, kReq));
    // One data access object serves all three calls, so its parameters are cleared after each
    // delete, before the next call uses it.
    mda->ParametersDelete();
    ASSERT_TRUE(replacement->DeleteWithinTrans(mda, kReq));
    mda->ParametersDelete();
    ASSERT_TRUE(replacement->InsertWithinTrans(session_, mda));
    mda->CommitTrans();
    EXPECT_EQ(steps_->GetApprovalCount(session_, kReq), 1);

    auto rs = steps_->GetListRs(session_, kReq, 0);
    ASSERT_TRUE(rs);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("SeqNum"))), 1);
    sql("INSERT INTO Req (ReqID, BorgID, ReqName, ReqStatusID, RequisitionerID) VALUES (502, ?, 'Desks', 2, ?)",
        {Variant(borg_), Variant(buyer_)});
    // Requisition 502 exists in the buyer's organization but has no steps. The list is null, yet
    // Success is True and NoRows is set, so a null recordset alone does not mean a failure.
    EXPECT_FALSE(steps_->GetListRs(session_, 502, 0));
    EXPECT_TRUE(steps_->Success()) << "a requisition without steps is no failure";
    EXPECT_TRUE(steps_->NoRows());
    EXPECT_EQ(steps_->GetApprovalCount(session_, 502), 0);
    EXPECT_TRUE(steps_->Success());
    // A requisition that does not exist is answered as one the reader may not read.
    EXPECT_FALSE(steps_->GetListRs(session_, 4242, 0));
    EXPECT_FALSE(steps_->Success());
    EXPECT_EQ(steps_->Error()->Number(), vbObjectError + 12159);
    // The count is 0 here just as for 502. Only Success or the error number tells a requisition
    // without steps from one the reader may not read.
    EXPECT_EQ(steps_->GetApprovalCount(session_, 4242), 0);
    EXPECT_EQ(steps_->Error()->Number(), vbObjectError + 12159);
}

// A commit the database refuses fails the insert: no True over steps that were thrown away. Each stored
// step leaves an orphan row whose deferred foreign key is checked only at the commit, on both engines.
TEST_P(ApprovalsTest, ARefusedCommitFailsTheInsert) {
    sql("CREATE TABLE KxTestParent (id INTEGER PRIMARY KEY)");
    // No row with id -1 is ever put into KxTestParent, so the reference is broken from the start.
    // Being deferred, it lets the INSERT pass and makes the COMMIT fail; an immediate key would
    // fail the step's own insert and test something else.
    sql("CREATE TABLE KxTestOrphan (parentId INTEGER REFERENCES KxTestParent (id) DEFERRABLE INITIALLY DEFERRED)");
    if (engine() == Engine::SQLite) {
        sql("CREATE TRIGGER StepOrphan AFTER INSERT ON Approval BEGIN INSERT INTO KxTestOrphan VALUES (-1); END");
    } else {
        // PostgreSQL triggers call a function, whereas SQLite takes the statements in the trigger
        // itself. The effect is the same on both: one orphan for each stored step.
        sql("CREATE FUNCTION StepOrphan() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN INSERT INTO KxTestOrphan VALUES (-1); RETURN NEW; END $$");
        sql("CREATE TRIGGER StepOrphan AFTER INSERT ON Approval FOR EACH ROW EXECUTE FUNCTION StepOrphan()");
    }
    steps_->Add(step(1), "");
    EXPECT_FALSE(steps_->Insert(session_));
    // The location has to name CommitTrans. Any other location would mean the insert broke earlier
    // and the commit was never put to the test.
    EXPECT_TRUE(steps_->Error()->Location().starts_with("Approvals::Insert MDataAccess::CommitTrans"))
        << steps_->Error()->Location();
    EXPECT_EQ(number("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {Variant(kReq)}), 0);
}

// Walks one stored step through the approve scopes. Not held gives return code 14, scope 0 gives
// 16, scope 1 over a step that is not pending gives 5 for an empty list, and scope 2 over a
// pending step gives the row and code 0.
TEST_P(ApprovalsTest, TheInboxesNeedTheApprovePrivilegeBeyondOwnDocuments) {
    Privileges privileges(db().connectionString());
    steps_->Add(step(1), "");
    ASSERT_TRUE(steps_->Insert(session_));
    struct Case {
        std::int32_t scope;  // -1: not held
        bool pending;
        // A message of 0 means the list is expected to come back. A delegationMessage of 0 means
        // the delegation list is not asked for in that case.
        std::int32_t returnCode, message, delegationMessage;
    };
    for (const Case& c : {Case{-1, true, 14, 12028, 12031}, Case{0, true, 16, 12029, 12032},
                          Case{1, false, 5, 12030, 12033}, Case{2, true, 0, 0, 0}}) {
        SCOPED_TRACE(c.scope);
        if (c.scope < 0) {
            privileges.revoke(buyer_, borg_, "bac");
        } else {
            privileges.grant(buyer_, borg_, "bac", c.scope);
        }
        // Only one step is stored, so the update needs no WHERE. Status 3 is pending and puts the
        // step into the in-box; 4 keeps it out.
        sql("UPDATE Approval SET ApprovalStatusID = ?", {Variant(c.pending ? 3 : 4)});
        auto rs = steps_->GetApprovalReqListRs(session_, "ReqCreateDate DESC");
        EXPECT_EQ(steps_->ReturnCode(), c.returnCode);
        if (c.message) {
            EXPECT_FALSE(rs);
            EXPECT_FALSE(steps_->Success());
            EXPECT_EQ(steps_->Error()->Number(), vbObjectError + c.message);
        } else {
            // ASSERT and not EXPECT, because the next line reads through rs.
            ASSERT_TRUE(rs);
            EXPECT_EQ(vb::CLng(rs->Collect(Variant("ReqID"))), kReq);
        }
        if (!c.delegationMessage) continue;
        EXPECT_FALSE(steps_->GetApprovalDelegationListRs(session_, ""));
        EXPECT_EQ(steps_->Error()->Number(), vbObjectError + c.delegationMessage);
    }
}

// The in-box lists the steps of the requisitions of the organizations the approve scope reaches,
// whichever organization the step is approved in.
TEST_P(ApprovalsTest, TheInboxKeepsToTheRequisitionsOfTheScope) {
    Privileges(db().connectionString()).grant(buyer_, borg_, "bac", 1);
    steps_->Add(step(1), "");
    ASSERT_TRUE(steps_->Insert(session_));
    sql("UPDATE Approval SET ApprovalStatusID = 3");
    EXPECT_TRUE(steps_->GetApprovalReqListRs(session_, ""));
    // Only the requisition moves. The step's ApproverBorgID is still borg_, so the list turning
    // empty shows that the requisition's organization decides.
    sql("UPDATE Req SET BorgID = (SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization')");
    EXPECT_FALSE(steps_->GetApprovalReqListRs(session_, ""));
    EXPECT_EQ(steps_->ReturnCode(), 5);
}

// A cancelled requisition's steps are closed: no decision is taken on them and none is due for a
// reminder or an escalation.
TEST_P(ApprovalsTest, ACancelledRequisitionsStepsAreClosed) {
    steps_->Add(step(1), "");
    ASSERT_TRUE(steps_->Insert(session_));
    sql("UPDATE Approval SET ApprovalStatusID = 3, ApproverNotify = TRUE, ReNotifyCount = 3, ReNotifySent = 0, "
        "NextNotifyDate = ?, EscalationTimeOut = 60, NextEscalationDate = ?",
        {Variant(Date{40000.0}), Variant(Date{40000.0})});
    // Both lists must hold the step before the cancellation; otherwise their being empty
    // afterwards would prove nothing. The dates of 40000.0 make it due, and with 0 of 3 reminders
    // sent there are reminders left.
    EXPECT_TRUE(steps_->GetNotificationListRs(session_));
    EXPECT_TRUE(steps_->GetEscalationListRs(session_));

    sql("UPDATE Req SET ReqStatusID = 8");
    EXPECT_FALSE(steps_->GetNotificationListRs(session_));
    EXPECT_FALSE(steps_->GetEscalationListRs(session_));
    // Decisions 1 and 2 are both refused with the same number, and the step is still pending
    // afterwards.
    for (const std::int32_t decision : {1, 2}) EXPECT_EQ(decide(1, decision), vbObjectError + 12081) << decision;
    EXPECT_EQ(statuses(), "P");
}

// The due lists give only the steps whose approver the approve privilege's scope reaches: the passes'
// service user's, an approver's of the organization, the approver's own steps with a scope of their own
// documents. Anyone else, another organization's approver included, gets the empty list's answer.
TEST_P(ApprovalsTest, TheDueListsKeepToTheStepsTheApprovePrivilegeReaches) {
    steps_->Add(step(1), "");
    ASSERT_TRUE(steps_->Insert(session_));
    sql("UPDATE Approval SET ApprovalStatusID = 3, ApproverNotify = TRUE, ReNotifyCount = 3, ReNotifySent = 0, "
        "NextNotifyDate = ?, EscalationTimeOut = 60, NextEscalationDate = ?",
        {Variant(Date{40000.0}), Variant(Date{40000.0})});
    const Privileges grants(db().connectionString());
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const std::int32_t root = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const auto userOf = [&](const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    };
    // Two users of the approver's own organization: 'nobody' gets no privilege, and 'colleague'
    // gets scope 0 below. Neither is the step's approver, so belonging to the organization is not
    // enough. No grant is made here for wfsvc or the buyer; the test relies on what the database
    // already gives them.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(borg_)});
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('colleague', 'Colleague', ?)", {Variant(borg_)});
    grants.grant(userOf("colleague"), borg_, "bac", 0);
    grants.grant(userOf("einkauf"), europe, "bac", 2);
    // Every caller needs a session of its own, because all five are set up before the loop reads
    // the first.
    const auto as = [&](std::int32_t user, std::int32_t borg) {
        auto s = session();
        s->setUserID(user);
        s->setBorgID(borg);
        return s;
    };
    const struct {
        const char* who;
        std::shared_ptr<IKxSession> session;
        bool listed;
    } callers[] = {
        {"the passes' service user", as(userOf("wfsvc"), root), true},
        {"an approver of the organization", session_, true},
        {"another organization's approver", as(userOf("einkauf"), europe), false},
        {"a colleague whose scope is their own", as(userOf("colleague"), borg_), false},
        {"no privilege", as(userOf("nobody"), borg_), false},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.who);
        // Each list gets its own collection. Both results are checked after both calls, and on a
        // shared object the second call would replace the first one's return code and error.
        const auto notification = make<IApprovals>("KxWF03.Approvals");
        const auto rows = notification->GetNotificationListRs(c.session);
        const auto escalation = make<IApprovals>("KxWF03.Approvals");
        const auto due = escalation->GetEscalationListRs(c.session);
        EXPECT_EQ(rows != nullptr, c.listed) << notification->Error()->Description();
        EXPECT_EQ(due != nullptr, c.listed) << escalation->Error()->Description();
        if (c.listed) {
            EXPECT_EQ(vb::CLng(rows->Collect(Variant("SeqNum"))), 1);
            EXPECT_EQ(vb::CLng(due->Collect(Variant("SeqNum"))), 1);
            continue;
        }
        // These are the codes EmptyDueListsGiveTheirReasonCodes expects when there are no steps at
        // all, so a caller cannot tell a missing privilege from an empty list.
        EXPECT_EQ(notification->ReturnCode(), 8);
        EXPECT_EQ(notification->Error()->Number(), vbObjectError + 12034);
        EXPECT_EQ(escalation->ReturnCode(), 9);
        EXPECT_EQ(escalation->Error()->Number(), vbObjectError + 12123);
    }
    // The approver alone, with a scope of their own documents.
    grants.grant(buyer_, borg_, "bac", 0);
    // Scope 0 reaches this step because step() names the buyer as approver. The colleague with the
    // same scope got nothing.
    EXPECT_TRUE(steps_->GetNotificationListRs(session_)) << steps_->Error()->Description();
}

// No step is inserted, so both lists are empty for a plain reason. Each has its own return code
// and message: 8 with 12034 for reminders, 9 with 12123 for escalations.
TEST_P(ApprovalsTest, EmptyDueListsGiveTheirReasonCodes) {
    EXPECT_FALSE(steps_->GetNotificationListRs(session_));
    EXPECT_EQ(steps_->ReturnCode(), 8);
    EXPECT_EQ(steps_->Error()->Number(), vbObjectError + 12034);
    EXPECT_FALSE(steps_->GetEscalationListRs(session_));
    EXPECT_EQ(steps_->ReturnCode(), 9);
    EXPECT_EQ(steps_->Error()->Number(), vbObjectError + 12123);
    EXPECT_TRUE(steps_->NoRows());
}

// TEST_P bodies run only for the parameters instantiated here. ARefusedCommitFailsTheInsert reads
// its parameter through engine() to choose the trigger syntax.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalsTest);

}  // namespace
}  // namespace kx::test
