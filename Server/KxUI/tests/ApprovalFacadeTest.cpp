// The approval facade UIWF: the engine's actions handed on in order with p_CustomData by reference, the
// engine's refusals with the facade's location in front, the header and lines of a requisition under
// approval, its reviewers, the user's delegation and the in-box pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/UIWF.h"
#include "Server/KxWF/Workflow.h"
#include "Testing/DecisionTesting.h"
#include "Testing/FacadeTesting.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

using Texts = std::vector<std::string>;

// Answers the engine's members by name and keeps what reached it: the member and each argument as text
// (a session as "session", p_CustomData left out); writes into p_CustomData and the approvals count,
// and notes the facade's Success while it runs. It is the engine class, so the factory takes it for one.
class RecordingEngine : public wf::Workflow {
public:
    // One entry is added for each call, such as "Cancel session 7". The test clears the list
    // before a call and compares the whole list afterwards, so a second call to the engine would
    // fail it as surely as a wrong argument.
    Texts reached;
    std::vector<bool> successWhileCalled;
    // A plain pointer that owns nothing. It has to be set before the first call, because invoke
    // reads the facade's Success through it without asking whether it is there.
    const ui::UIWF* facade = nullptr;
    bool refusing = false;

    // The last argument has to be a reference, since invoke writes through it on each call. The
    // answers depend only on the member's name and on refusing, so the test can foretell them
    // without a database row.
    Variant invoke(std::string_view member, InvokeKind, VariantList& args) override {
        std::string text(member);
        // Stops one short of the end, which keeps p_CustomData out of the text. Each value is
        // dereferenced first, so the approvals count passed by reference is noted by its value, as
        // the closing 0 in "BuildApprovalProcess session 7 True 0".
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            const Variant& value = args[i].deref();
            text += " " + (value.isObject() ? std::string("session") : vb::CStr(value));
        }
        reached.push_back(text);
        successWhileCalled.push_back(facade->Success());
        *args.back().refTarget() = Variant("written by " + std::string(member));
        // The arguments are the session, the requisition, a flag, the count and p_CustomData, so
        // index 3 is the count. It is written before refusing is looked at: a refused build leaves
        // 4 in the slot too, and the test can see that the facade keeps it from the page.
        if (member == "BuildApprovalProcess") *args[3].refTarget() = Variant(std::int16_t{4});
        const bool counting = member == "GetApprovalCount";
        // The error is set on the engine itself, with its location as "Workflow::" and the member,
        // for the facade to put its own in front. The refused count answers 2 rather than 0, so a
        // facade that replaced the engine's answer with a default after a failure would be
        // noticed.
        if (refusing) {
            SetError("Workflow::" + std::string(member), vbObjectError + 12077, "refused", "");
            setSuccess(false);
            return counting                                 ? Variant(2)
                   : member == "GetApproverSearchResultsRs" ? Variant(ObjectPtr())
                                                            : Variant(false);
        }
        setSuccess(true);
        if (counting) return Variant(3);
        if (member == "GetApproverSearchResultsRs") return Variant(ObjectPtr(std::make_shared<ado::Recordset>()));
        return Variant(true);
    }
};

class ApprovalFacadeTest : public DecisionTest {
protected:
    // One facade serves a whole test, and its Success and Error stay as the last call left them. A
    // test that wants to see an error untouched, or newly set, first puts the number back to 0.
    std::shared_ptr<ui::UIWF> ui_ = facade<ui::UIWF>("KxUI03.UIWF");

    std::string failureOf() { return recorded(ui_->Error()); }
};

TEST_P(ApprovalFacadeTest, EachActionHandsItsArgumentsToTheEngineInOrder) {
    const auto engineObject = std::make_shared<RecordingEngine>();
    engineObject->facade = ui_.get();
    // Puts this very object behind the engine's ProgID, so the test keeps a hold on the instance
    // that the facade calls and can read what reached it.
    const ScopedClass engine = ScopedClass::instance("KxWF03.Workflow", engineObject);
    const Variant s{ObjectPtr(demo())};
    struct Case {
        const char* member;
        VariantList args;
        const char* reached;
    };
    // The arguments stand here without p_CustomData, which the loop appends. The order matters for
    // GetApprovalCount: it follows Cancel, which leaves Success True in the accepted round and
    // False in the refused one, so the count is seen keeping either value.
    const std::vector<Case> cases = {
        {"AddAfter", {s, Variant(7), Variant(2), Variant(30), Variant(40)}, "AddAfter session 7 2 30 40"},
        {"AddAfterApprovalChain", {s, Variant(7), Variant(30), Variant(40)}, "AddAfterApprovalChain session 7 30 40"},
        {"AddBefore", {s, Variant(7), Variant(2), Variant(30), Variant(40)}, "AddBefore session 7 2 30 40"},
        {"AddBeforeApprovalChain", {s, Variant(7), Variant(30), Variant(40)}, "AddBeforeApprovalChain session 7 30 40"},
        {"AddComments", {s, Variant(7), Variant("fine")}, "AddComments session 7 fine"},
        {"AddParallelApprovalChain",
         {s, Variant(7), Variant(30), Variant(40)},
         "AddParallelApprovalChain session 7 30 40"},
        {"AddReviewer", {s, Variant(7), Variant(30), Variant(40)}, "AddReviewer session 7 30 40"},
        {"Approve", {s, Variant(7), Variant(2), Variant("ok")}, "Approve session 7 2 ok"},
        {"BuildApprovalProcess",
         {s, Variant(7), Variant(true), Variant(std::int16_t{0})},
         "BuildApprovalProcess session 7 True 0"},
        {"Cancel", {s, Variant(7)}, "Cancel session 7"},
        {"GetApprovalCount", {s, Variant(7)}, "GetApprovalCount session 7"},
        {"GetApproverSearchResultsRs",
         {s, Variant(7), Variant("Smi"), Variant("sm")},
         "GetApproverSearchResultsRs session 7 Smi sm"},
        {"Reject", {s, Variant(7), Variant(2), Variant("no")}, "Reject session 7 2 no"},
    };
    for (const bool refusing : {false, true}) {
        engineObject->refusing = refusing;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.member) + (refusing ? " refused" : ""));
            engineObject->reached.clear();
            engineObject->successWhileCalled.clear();
            const std::string member = c.member;
            // The expectation that follows is taken before the call because the call itself
            // changes Success. For the count it is whatever the previous case left behind, and for
            // the other members it is False.
            const bool counting = member == "GetApprovalCount";
            // A count keeps the flag while it runs; the others clear it first.
            const bool expectedWhileCalled = counting && ui_->Success();
            Variant custom("from the page");
            // Works on a copy, because the table is used for both rounds and the references put in
            // below point to variables that live for one pass only.
            VariantList args = c.args;
            Variant count(std::int16_t{0});
            // Replaces the plain 0 of the table by a reference to a local variable, which is the
            // only way for the test to see whether the facade writes the count back.
            if (member == "BuildApprovalProcess") args[3] = Variant::byRef(count);
            args.push_back(Variant::byRef(custom));
            const Variant answer = call(ui_, c.member, args);
            EXPECT_EQ(engineObject->reached, Texts{c.reached}) << failureOf();
            EXPECT_EQ(engineObject->successWhileCalled, std::vector<bool>{expectedWhileCalled});
            EXPECT_EQ(vb::CStr(custom), "written by " + member) << "p_CustomData goes by reference";
            EXPECT_EQ(ui_->Success(), !refusing);
            if (counting) {
                EXPECT_EQ(vb::CLng(answer), refusing ? 2 : 3) << "the engine's count, also after a failure";
            } else if (member == "GetApproverSearchResultsRs") {
                EXPECT_EQ(answer.isNothing(), refusing) << "the engine's reference as it came";
            } else {
                EXPECT_EQ(vb::CBool(answer), !refusing);
            }
            // The recording engine writes 4 in both rounds. After a refusal the page's variable
            // must still hold its 0, so the facade cannot simply hand the page's own reference
            // down to the engine.
            if (member == "BuildApprovalProcess") {
                EXPECT_EQ(vb::CLng(count), refusing ? 0 : 4) << "the count comes back only after success";
            }
            // The expected location is the facade's part, then the engine's, each followed by a
            // space. For Cancel that is "[UIWF::Cancel Workflow::Cancel ]", with the engine's
            // number and text unchanged.
            if (refusing) {
                EXPECT_EQ(failureOf(), std::to_string(vbObjectError + 12077) + " at [UIWF::" + member +
                                           " Workflow::" + member + " ] refused");
            }
        }
    }
    // The page may leave p_CustomData and the approvals count out.
    engineObject->refusing = false;
    // The recording engine writes through the count and through p_CustomData whether or not the
    // page gave them, so this call succeeds only if the facade fills both places with references
    // of its own.
    EXPECT_TRUE(vb::CBool(call(ui_, "BuildApprovalProcess", {s, Variant(7), Variant(true)})));
    EXPECT_TRUE(vb::CBool(call(ui_, "Cancel", {s, Variant(7)})));
}

// The real engine's refusals reach the page with its number and text, the facade's location first;
// a chain is changed by its requisitioner, an approver or a "bac" holder over it, never by a stranger.
TEST_P(ApprovalFacadeTest, TheEnginesRefusalsAndAcceptancesReachThePage) {
    // Counts the rows afresh at each call. It is compared before and after an action to tell
    // whether the chain grew.
    const auto steps = [&] { return number("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {Variant(req_)}); };
    struct Case {
        const char* who;
        std::function<std::shared_ptr<IKxSession>()> session;
        const char* member;
        std::function<VariantList(const Variant&)> args;
        std::int32_t refusal;  // 0: done
    };
    const Variant req(req_), east(east_), europe(europe_);
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('extra', 'Extra Approver', ?)", {east});
    const std::int32_t extra = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'extra'");
    // The inner function captures by value because it outlives this call: a reference to approver
    // would dangle by the time the loop runs the case. The other argument functions may capture by
    // reference, since what they name lives until the test ends.
    const auto addParallel = [&](std::int32_t approver) {
        return [=](const Variant& s) { return VariantList{s, req, Variant(approver), east}; };
    };
    // The refusals come first and the two cases that add a step last, so the refusals all meet the
    // chain as the fixture built it. AddAfterApprovalChain borrows addParallel because its
    // arguments have the same shape: session, requisition, approver, organization. Sessions and
    // arguments are functions, so each is made only when its case runs.
    const std::vector<Case> cases = {
        {"another organization's approver", [&] { return einkauf(); }, "Approve",
         [&](const Variant& s) {
             return VariantList{s, req, Variant(1), Variant("")};
         },
         12156},
        {"the requisitioner", [&] { return requester(); }, "Approve",
         [&](const Variant& s) {
             return VariantList{s, req, Variant(1), Variant("")};
         },
         12077},
        {"another organization's approver", [&] { return einkauf(); }, "AddBefore",
         [&](const Variant& s) {
             return VariantList{s, req, Variant(2), Variant(einkauf_), europe};
         },
         12090},
        {"another organization's approver", [&] { return einkauf(); }, "AddParallelApprovalChain",
         addParallel(einkauf_), 12098},
        {"another organization's approver", [&] { return einkauf(); }, "AddReviewer",
         [&](const Variant& s) {
             return VariantList{s, req, Variant(einkauf_), europe};
         },
         12088},
        {"the approver", [&] { return buyer(); }, "AddComments",
         [&](const Variant& s) {
             return VariantList{s, req, Variant("   ")};
         },
         12101},
        {"a bac holder", [&] { return demo(); }, "AddParallelApprovalChain", addParallel(requester_), 12158},
        {"the requisitioner", [&] { return requester(); }, "AddParallelApprovalChain", addParallel(einkauf_), 0},
        {"the approver", [&] { return buyer(); }, "AddAfterApprovalChain", addParallel(extra), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + ": " + c.member);
        // Taken anew for each case, since an accepted one lengthens the chain for those after it.
        // The second acceptance starts from one step more than the first.
        const std::int32_t before = steps();
        const bool done = vb::CBool(call(ui_, c.member, c.args(Variant(ObjectPtr(c.session())))));
        EXPECT_EQ(done, c.refusal == 0) << failureOf();
        EXPECT_EQ(ui_->Success(), done);
        if (c.refusal == 0) {
            EXPECT_EQ(steps(), before + 1);
            continue;
        }
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + c.refusal) << failureOf();
        // rfind with position 0 can match only at the start, so this asks for a prefix. What
        // follows "Workflow::" is left open, and the test does not depend on which of the engine's
        // members raised the error.
        EXPECT_EQ(ui_->Error()->Location().rfind("UIWF::" + std::string(c.member) + " Workflow::", 0), 0u)
            << failureOf();
        EXPECT_EQ(steps(), before) << "a refusal adds nothing";
    }
}

// The number of a chain's steps is asked as a read of its steps: the requisitioner, an approver, a
// holder of "bac" over the organization; refused (0) to a peer whose scope covers only their own
// requisitions, another organization's approver and a user without privileges.
TEST_P(ApprovalFacadeTest, TheApprovalCountAnswersThoseWhoReadTheChain) {
    const Privileges grants(db().connectionString());
    // Both users belong to the requisition's organization, and only the peer is granted a
    // privilege below. They therefore differ from each other in the grant alone.
    for (const char* login : {"peer", "nobody"})
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(east_)});
    const std::int32_t peer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'peer'");
    const std::int32_t nobody = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'nobody'");
    const std::int32_t manager = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'");
    grants.grant(peer, east_, "req", 0);
    struct Case {
        const char* who;
        std::function<std::shared_ptr<IKxSession>()> session;
        std::int32_t count;  // 0: refused
    };
    // The fixture's chain has two steps, hence the 2. As 0 stands for a refusal in this table, a
    // chain without steps could not be added as a case without another field to tell the two
    // apart.
    const Case cases[] = {
        {"the requisitioner", [&] { return requester(); }, 2},
        {"the step's approver", [&] { return buyer(); }, 2},
        {"a bac holder over the organization", [&] { return as(manager, root_); }, 2},
        {"a peer at scope 0", [&] { return as(peer, east_); }, 0},
        {"another organization's approver", [&] { return einkauf(); }, 0},
        {"no privilege", [&] { return as(nobody, east_); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The three refused cases expect the same number, 12159. Without this reset the second and
        // third could pass on the error left by the one before.
        ui_->Error()->setNumber(0);
        const Variant count = call(ui_, "GetApprovalCount", {Variant(ObjectPtr(c.session())), Variant(req_)});
        EXPECT_EQ(vb::CLng(count), c.count) << failureOf();
        EXPECT_EQ(ui_->Success(), c.count != 0);
        if (c.count != 0) continue;
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 12159) << failureOf();
        EXPECT_EQ(ui_->Error()->Location().rfind("UIWF::GetApprovalCount Workflow::GetApprovalCount", 0), 0u)
            << failureOf();
    }
}

// The header row, with or without a step; the step's lines; the reviewers, answered to those who read
// the chain and refused to others.
TEST_P(ApprovalFacadeTest, HeaderLinesAndReviewers) {
    // The approver reads the requisition's header as a reader of the requisition.
    Privileges(db().connectionString()).grant(demo_, root_, "req", 2);
    const Variant s{ObjectPtr(demo())}, req(req_);
    // Nothing becomes an empty pointer here, so a refused header reads as false in the
    // expectations below.
    const auto header = [&](VariantList args) { return objectAs<ado::Recordset>(call(ui_, "GetHeaderRs", args)); };
    auto row = header({s, req});
    ASSERT_TRUE(row) << failureOf();
    EXPECT_EQ(vb::CStr(row->Collect(Variant("ReqName"))), "Chairs");
    EXPECT_EQ(vb::CStr(row->Collect(Variant("RequisitionerName"))), "Rita Requester");
    for (const char* stepColumn : {"ApprovalTypeDesc", "ApprovalStatusID", "ReceiveDate", "ApproverID"})
        EXPECT_TRUE(row->Collect(Variant(stepColumn)).isNull()) << stepColumn;

    // With step 1 named, the columns that were Null above are filled from that step: its type, its
    // status and the buyer as its approver. Status 3 is also what the in-box test stores for its
    // Pending steps.
    row = header({s, req, Variant(1)});
    ASSERT_TRUE(row) << failureOf();
    EXPECT_EQ(vb::CStr(row->Collect(Variant("ApprovalTypeDesc"))), "SPL") << "the type's code";
    EXPECT_EQ(vb::CStr(row->Collect(Variant("ApprovalStatusID"))), "3");
    EXPECT_EQ(vb::CLng(row->Collect(Variant("ApproverID"))), buyer_);

    // A justification longer than the column is shown whole.
    const std::string longText(300, 'j');
    sql("UPDATE Req SET Justification = ? WHERE ReqID = ?", {Variant(longText), req});
    row = header({s, req});
    ASSERT_TRUE(row) << failureOf();
    EXPECT_EQ(vb::CStr(row->Collect(Variant("Justification"))), longText);

    // Step 0 is refused as a step, unlike a step left out. A caller who needs the fourth argument
    // but has no step passes -1, as the lock calls below do.
    EXPECT_FALSE(header({s, req, Variant(0)}));
    EXPECT_FALSE(ui_->Success());
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 12005) << failureOf();

    // Another session editing the requisition: refused only when the page asks the lock test.
    const auto editor = requester();
    // The lock is stored under the requisitioner's session GUID, while the header is asked for
    // with the demonstration user's session. It has to be a different session for the lock test to
    // have something to refuse.
    ParamArray locked{{req, Variant(requester_), Variant(editor->SessionGUID()), Variant(false)}};
    auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    ASSERT_TRUE(data->SqlExecSpOut("Req_Upd_InUse_On", locked)) << data->Error()->Description();
    EXPECT_FALSE(header({s, req, Variant(-1), Variant(true)}));
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 11292) << failureOf();
    // The lock is still in place. Only the last argument differs from the refused call, which
    // shows that the refusal came from the lock test and not from the step or the reader.
    EXPECT_TRUE(header({s, req, Variant(-1), Variant(false)})) << failureOf();

    const auto lines = [&] { return objectAs<ado::Recordset>(call(ui_, "GetApprovalItemsRs", {s, req, Variant(1)})); };
    auto covered = lines();
    ASSERT_TRUE(covered) << failureOf();
    EXPECT_TRUE(ui_->Success());
    EXPECT_EQ(covered->RecordCount(), 0) << "a step without lines is an empty list";
    for (const int line : {1, 2})
        sql("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, 1, ?)", {req, Variant(line)});
    covered = lines();
    ASSERT_TRUE(covered) << failureOf();
    EXPECT_EQ(covered->RecordCount(), 2);

    // Reviewers: none is Nothing with Success True; another organization's approver is refused.
    EXPECT_TRUE(call(ui_, "GetReviewListRs", {s, req}).isNothing());
    // Nothing is the answer both when there are no reviewers and when the reader is refused.
    // Success is what tells them apart: True here, False for the other organization's approver at
    // the end of this test.
    EXPECT_TRUE(ui_->Success()) << failureOf();
    sql("DELETE FROM Approval WHERE ReqID = ? AND SeqNum = 2", {req});  // the demonstration user reviews instead
    auto wf = engine();
    // The reviewer is added through the engine directly, so a fault in the facade's AddReviewer
    // cannot disturb what is tested here, the reading of the list.
    ASSERT_TRUE(wf->AddReviewer(demo(), req_, demo_, root_)) << failure(*wf);
    // The same single reviewer must be listed for the step's approver and for the reviewer in
    // person, two different ways of being allowed to read the chain.
    for (const auto& session : {buyer(), demo()}) {
        const auto reviewers =
            objectAs<ado::Recordset>(call(ui_, "GetReviewListRs", {Variant(ObjectPtr(session)), req}));
        ASSERT_TRUE(reviewers) << failureOf();
        EXPECT_EQ(vb::CLng(reviewers->Collect(Variant("ReviewerID"))), demo_);
        reviewers->MoveNext();
        EXPECT_TRUE(reviewers->Eof()) << "one reviewer";
    }
    EXPECT_TRUE(call(ui_, "GetReviewListRs", {Variant(ObjectPtr(einkauf())), req}).isNothing());
    EXPECT_FALSE(ui_->Success());
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 12023) << failureOf();
}

// The user's delegation: none stored, a first save, refusals of the delegation record, and a delegation
// switched on but outside its dates.
TEST_P(ApprovalFacadeTest, TheUsersDelegation) {
    const Variant s{ObjectPtr(buyer())};
    // Reads the eight values the facade answers by reference. The vector has its full size before
    // the references are taken and must not grow afterwards, as that would move its elements. By
    // position they are the organization, the user, the delegate, the delegate's name, a further
    // text, the two dates and the enabled flag.
    const auto stored = [&] {
        VariantList values(8);
        VariantList args{s};
        for (Variant& v : values) args.push_back(Variant::byRef(v));
        EXPECT_TRUE(vb::CBool(call(ui_, "GetBorgDelegationData", args))) << failureOf();
        return values;
    };
    VariantList values = stored();
    // No stored delegation is still a successful answer: ids of zero, empty texts, and dates from
    // 1800 to 4000 in place of missing ones. A caller therefore cannot take Success as a sign that
    // a delegation exists.
    EXPECT_EQ(vb::CLng(values[0]) + vb::CLng(values[1]) + vb::CLng(values[2]), 0);
    EXPECT_EQ(vb::CStr(values[3]) + vb::CStr(values[4]), "");
    EXPECT_EQ(vb::CDate(values[5]).value, vb::DateSerial(1800, 1, 1).value);
    EXPECT_EQ(vb::CDate(values[6]).value, vb::DateSerial(4000, 1, 1).value);
    EXPECT_FALSE(vb::CBool(values[7]));
    EXPECT_FALSE(vb::CBool(call(ui_, "CheckDelegationEnabled", {s})));
    EXPECT_TRUE(ui_->Success());

    // Enabled is passed as True each time, so whether a saved delegation is in effect depends in
    // this test on its dates alone.
    const auto save = [&](std::int32_t borg, std::int32_t user, std::int32_t delegate, double from, double to) {
        return vb::CBool(call(ui_, "SaveBorgDelegationData",
                              {s, Variant(borg), Variant(user), Variant(delegate), Variant(Date{from}),
                               Variant(Date{to}), Variant(true)}));
    };
    EXPECT_FALSE(save(east_, buyer_, 0, kToday - 1, kToday + 1));
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 12052) << failureOf();
    EXPECT_FALSE(save(root_, demo_, einkauf_, kToday - 1, kToday + 1)) << "another user's delegation";
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 12170) << failureOf();
    // Checked after both refusals, one for a delegate of 0 and one for another user's delegation,
    // so neither may have left a row or sent a mail.
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation"), 0);
    EXPECT_TRUE(MailRecorder::sent.empty());

    // Yesterday to tomorrow puts today well inside the range, so the result does not hang on
    // whether the end days themselves count.
    ASSERT_TRUE(save(east_, buyer_, einkauf_, kToday - 1, kToday + 1)) << failureOf();
    EXPECT_TRUE(vb::CBool(call(ui_, "CheckDelegationEnabled", {s})));
    values = stored();
    EXPECT_EQ(vb::CLng(values[0]), east_);
    EXPECT_EQ(vb::CLng(values[1]), buyer_);
    EXPECT_EQ(vb::CLng(values[2]), einkauf_);
    EXPECT_EQ(vb::CStr(values[3]), "Demonstration Einkauf");
    EXPECT_EQ(MailRecorder::sent.size(), 1u) << "the delegate is mailed";

    // Switched on, but its days are over: not in effect, though stored as enabled.
    ASSERT_TRUE(save(east_, buyer_, einkauf_, kToday - 9, kToday - 2)) << failureOf();
    EXPECT_FALSE(vb::CBool(call(ui_, "CheckDelegationEnabled", {s})));
    EXPECT_TRUE(ui_->Success());
    // Index 7 is the stored flag, which the dates do not alter. CheckDelegationEnabled weighs
    // both, so the two answers may differ, as they do here.
    EXPECT_TRUE(vb::CBool(stored()[7]));
}

using SignedOutFacadeTest = WithSignOuts<ApprovalFacadeTest>;

// The delegation page on a session signed out in any way: refused, nothing saved, nobody mailed.
TEST_P(SignedOutFacadeTest, ASignedOutSessionSavesNoDelegation) {
    // The arguments are those that the buyer's signed-in session saves successfully in the test
    // above, which leaves the state of the session as the only cause of a refusal.
    for (const SignOutCase& c : kSignOuts) {
        const Variant s{ObjectPtr(signedOut(c.how, buyer_, east_))};
        EXPECT_FALSE(vb::CBool(call(ui_, "SaveBorgDelegationData",
                                    {s, Variant(east_), Variant(buyer_), Variant(einkauf_), Variant(Date{kToday - 1}),
                                     Variant(Date{kToday + 1}), Variant(true)})))
            << c.name;
        // A reload that failed holds nobody, and a session of an organization its user is not in no
        // organization: whose own delegation this is not.
        const bool nobody = c.how == SignOut::ReloadFailed || c.how == SignOut::ForeignOrganization;
        // 12170 is the number a signed-in user gets for another user's delegation. The two cases
        // without a matching user or organization fall under it, and the remaining ones get 11816.
        const std::int32_t refusal = nobody ? 12170 : 11816;
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + refusal) << c.name << ": " << failureOf();
        EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation"), 0) << c.name;
        EXPECT_TRUE(MailRecorder::sent.empty()) << c.name;
    }
}

// The in-box pages: an empty in-box, a refusal, the own step, and pages cut out of 46 rows (page size 20).
TEST_P(ApprovalFacadeTest, InboxPages) {
    const Variant s{ObjectPtr(buyer())};
    // An empty in-box and a refusal both come back as an empty pointer, so each use that expects
    // no rows also looks at Success. The last argument is the page: 0 for the first, -1 for the
    // last.
    const auto page = [&](const char* member, const Variant& session, std::int32_t asked) {
        return objectAs<ado::Recordset>(call(ui_, member, {session, Variant(""), Variant(asked)}));
    };
    // Nothing waits for the German approver: Nothing, Success True, Error untouched.
    ui_->Error()->setNumber(0);
    EXPECT_FALSE(page("GetApproverListPage", Variant(ObjectPtr(einkauf())), 0));
    EXPECT_TRUE(ui_->Success());
    EXPECT_EQ(ui_->Error()->Number(), 0);
    EXPECT_FALSE(page("GetReviewerListPage", Variant(ObjectPtr(einkauf())), 0));
    EXPECT_TRUE(ui_->Success());
    EXPECT_EQ(ui_->Error()->Number(), 0);
    // The requisitioner approves and reviews nothing, yet is refused where the German approver
    // above got an empty in-box. Each list refuses with a number of its own.
    for (const auto& [member, refusal] : {std::pair{"GetApproverListPage", 12031}, {"GetReviewerListPage", 12023}}) {
        EXPECT_FALSE(page(member, Variant(ObjectPtr(requester())), 0));
        EXPECT_FALSE(ui_->Success());
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + refusal) << failureOf();
    }

    // The approver's own Pending step is in the approver's in-box.
    sql("UPDATE Approval SET ApproveBeginDate = ? WHERE ReqID = ? AND SeqNum = 1",
        {Variant(Date{kToday}), Variant(req_)});
    auto own = page("GetApproverListPage", s, 0);
    ASSERT_TRUE(own) << failureOf();
    EXPECT_EQ(vb::CLng(own->Collect(Variant("UIDisplay_TotalRecords"))), 1);
    EXPECT_EQ(vb::CLng(own->Collect(Variant("ApproverID"))), buyer_);

    // It lists the Pending steps of the approvers who delegate to the user too: the demonstration user
    // hands the approvals to the buyer, who finds 45 of them beside the own one.
    sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
        "VALUES (?, ?, ?, ?, ?, TRUE)",
        {Variant(root_), Variant(demo_), Variant(buyer_), Variant(Date{kToday - 1}), Variant(Date{kToday + 1})});
    for (int i = 1; i <= 45; ++i) {
        sql("INSERT INTO Req (BorgID, ReqName, ReqStatusID, RequisitionerID, SubmitterID, CreateDate) "
            "VALUES (?, ?, 2, ?, ?, ?)",
            {Variant(east_), Variant("Desk " + std::to_string(i)), Variant(requester_), Variant(requester_),
             Variant(Date{kToday})});
        // MAX(ReqID) finds the requisition inserted just before, so the two inserts have to stay
        // paired within one pass. Approver and organization are those of the delegation above,
        // which is what brings the step into the buyer's in-box.
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, "
            "ApproverBorgID, ApprovalStatusID, PrevSeqNum, NextSeqNum, ApproveBeginDate) "
            "VALUES ((SELECT MAX(ReqID) FROM Req), 1, 1, 0, ?, ?, ?, 3, 0, 0, ?)",
            {Variant(demo_), Variant(demo_), Variant(root_), Variant(Date{kToday})});
    }
    struct Case {
        std::int32_t asked;
        std::int32_t first, last, current;
    };
    // With 46 rows and 20 to a page there are three pages, the last with 6 rows. Page 3 starts at
    // 2 * 20 + 1 = 41 and ends at 46 instead of 60. Page 9 lies beyond the end and gives page 3 as
    // well, and 0 gives page 1.
    for (const Case& c : {Case{0, 1, 20, 1}, {3, 41, 46, 3}, {9, 41, 46, 3}, {-1, 41, 46, 3}, {2, 21, 40, 2}}) {
        SCOPED_TRACE("page " + std::to_string(c.asked));
        const auto rows = page("GetApproverListPage", s, c.asked);
        ASSERT_TRUE(rows) << failureOf();
        EXPECT_EQ(rows->RecordCount(), c.last - c.first + 1);
        EXPECT_EQ(vb::CLng(rows->Collect(Variant("UIDisplay_StartRecord"))), c.first);
        EXPECT_EQ(vb::CLng(rows->Collect(Variant("UIDisplay_EndRecord"))), c.last);
        EXPECT_EQ(vb::CLng(rows->Collect(Variant("UIDisplay_CurrentPage"))), c.current);
        EXPECT_EQ(vb::CLng(rows->Collect(Variant("UIDisplay_TotalRecords"))), 46);
        EXPECT_FALSE(vb::CStr(rows->Collect(Variant("UIDisplay_ReceivedDate"))).empty());
    }
    EXPECT_FALSE(page("GetApproverListPage", s, -2)) << "only -1 asks for the last page";
    EXPECT_FALSE(ui_->Success());
    // A plain 5, without vbObjectError added: this is Visual Basic's own number for an invalid
    // procedure call or argument, not one of the application's refusals.
    EXPECT_EQ(ui_->Error()->Number(), 5) << failureOf();

    // The review in-box's comment lengths: Null stays Null, blanks count nothing.
    sql("DELETE FROM Approval WHERE ReqID = ? AND SeqNum = 2", {Variant(req_)});
    auto wf = engine();
    ASSERT_TRUE(wf->AddReviewer(demo(), req_, demo_, root_)) << failure(*wf);
    // The last text has 14 characters, of which 2 blanks at either end do not count, leaving 10.
    // Null and the empty text are kept apart: the first has no length, the second has length 0.
    for (const auto& [comments, length] : {std::pair{Variant::null(), Variant::null()},
                                           {Variant(""), Variant(0)},
                                           {Variant("   "), Variant(0)},
                                           {Variant("  abcdefghij  "), Variant(10)}}) {
        sql("UPDATE ApprovalReview SET Comments = ? WHERE ReqID = ?", {comments, Variant(req_)});
        const auto rows = page("GetReviewerListPage", Variant(ObjectPtr(demo())), 0);
        ASSERT_TRUE(rows) << failureOf();
        const Variant got = rows->Collect(Variant("UIDisplay_CommentsLength"));
        EXPECT_EQ(got.isNull(), length.isNull());
        // A Null length has no number to compare, so the values are looked at only when one is
        // expected.
        if (!length.isNull()) {
            EXPECT_EQ(vb::CLng(got), vb::CLng(length));
        }
    }
}

}  // namespace

// A TEST_P suite runs only where it is instantiated, and the signed-out tests are registered under
// their own suite name. The first line does not cover them, so a new suite in this place needs its
// own line too.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalFacadeTest);
KX_INSTANTIATE_ENGINE_TESTS(SignedOutFacadeTest);

}  // namespace kx::test
