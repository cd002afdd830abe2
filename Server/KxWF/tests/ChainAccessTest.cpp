// Who reaches a requisition's approval chain through the engine and through the record classes a page
// or script creates by ProgID: the ad hoc additions and reviewers are the requisitioner's (holding
// "ree"), an approver's of the chain or a covering "bac" holder's; a new step is theirs too and a
// submitter's ("ret"); reviews and steps are read by those and by the requisition's readers, and
// commented on by the readers who hold "bac"; a stored step is written only by whoever may decide it, and a
// new one already decided by no one, its decider neither (a decision is the engine's). A refusal writes
// nothing. No one puts the requisitioner into the chain.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Testing/DecisionTesting.h"

namespace kx::test {
namespace {

// Runs the members of the approval classes as callers of differing rights and compares the error
// number, with vbObjectError taken off, and the stored rows before and after. The first test
// crosses a table of callers with a table of members, and each pairing starts from a freshly built
// two-step chain. The second compares refusals with each other, and the third tries to put the
// requisitioner in as approver. They share the requisition in req_, the record filled() builds,
// the transaction insertMulti() wraps round an insert, and the text stepState() makes of the
// chain.
class ChainAccessTest : public DecisionTest {
protected:
    // A step of the requisition as a record filled by its property writes.
    std::shared_ptr<IApproval> filled(std::int32_t approver, std::int32_t status, std::int32_t seq) {
        // Created by ProgID, as a page or script would, and not through the engine, so the record
        // class has to do its own access check.
        const auto step = make<IApproval>("KxWF03.Approval");
        // The links depend on seq alone. Step 1 gets Prev 0 and Next 2, which is how the tests
        // seed it; any other number gets Prev 1 and Next 0, so seq 3 is written as a last step
        // hanging on step 1.
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, std::int32_t>>{{"ReqID", req_},
                                                               {"SeqNum", seq},
                                                               {"ApprovalTypeID", 1},
                                                               {"SubmitterID", demo_},
                                                               {"ApproverID", approver},
                                                               {"ApproverBorgID", east_},
                                                               {"ApprovalStatusID", status},
                                                               {"PrevSeqNum", seq == 1 ? 0 : 1},
                                                               {"NextSeqNum", seq == 1 ? 2 : 0}}) {
            step->LetProperty(name, Variant(value));
        }
        // Set apart from the loop because the list above holds only 32-bit integers. stepState()
        // reads this column too, so a write that slipped through could show here even when status
        // and approver stay the same.
        step->LetProperty("ApproveEndDate", Variant(Date{kToday}));
        return step;
    }

    // A step inserted as the engine inserts a chain: in a transaction of the caller's.
    bool insertMulti(const std::shared_ptr<IKxSession>& session, IApproval& step) {
        // The record does not open a connection of its own here: it is handed this one, with the
        // transaction already begun, and leaves the commit or rollback to its caller.
        const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
        data->setConnString(db().connectionString());
        // Nothing has begun at this point, so a failed open needs no rollback.
        if (!data->ConnectionOpen(" ")) return false;
        data->BeginTrans();
        // The result alone decides how the transaction ends. A refused insert is rolled back, so
        // whatever the caller compares afterwards is the state from before BeginTrans.
        const bool done = step.InsertMulti(session, data);
        if (done) {
            data->CommitTrans();
        } else {
            data->RollbackTrans();
        }
        return done;
    }

    // Every step's status, approver and reminder and escalation dates: what a refused write would change.
    std::string stepState() {
        std::string state = statuses();
        // Read through a connection of its own, apart from the session under test, and ordered by
        // step number so that two snapshots of the same chain give the same text.
        const auto rows = db().connect()->session().query(
            "SELECT ApproverID, NextNotifyDate, NextEscalationDate, ApproveEndDate FROM Approval WHERE ReqID = ? "
            "ORDER BY SeqNum",
            {Variant(req_)});
        for (const auto& row : rows.rowSet->rows) {
            // A null becomes "-", so a date that is set or cleared changes the text. A step with
            // approver 5 and no dates adds " 5 - - -".
            for (const Variant& value : row) state += " " + (value.isNull() ? std::string("-") : vb::CStr(value));
        }
        return state;
    }
};

TEST_P(ChainAccessTest, EveryMemberAsksAboutTheCallersPartInTheRequisition) {
    const Privileges grants(db().connectionString());
    const std::int32_t plant = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
    // Creates a user, reads the new id back by login and grants each code in the home organization
    // with the given scope. The login must be unused, since it is the key for reading the id back.
    // An empty code list leaves a user who is granted nothing.
    const auto user = [&](const std::string& login, std::int32_t borg, std::initializer_list<const char*> codes,
                          std::int32_t scope) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(borg)});
        const std::int32_t id = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        for (const char* code : codes) grants.grant(id, borg, code, scope);
        return id;
    };
    // Needs "bac" of their own: the engine turns down a person without the approve privilege, and
    // that refusal would hide the one about the caller.
    const std::int32_t extra = user("extra", east_, {"bac"}, 1);  // the approver or reviewer added
    // Holds the same kind of codes a requisitioner needs, in the same organization, but with scope
    // 0. The table below expects this to open nothing on somebody else's requisition.
    const std::int32_t peer = user("peer", east_, {"req", "ree"}, 0);
    // Has "bac" and the widest scope granted here, but from the plant. The expected refusals show
    // that a scope does not reach up from there to the east's requisition.
    const std::int32_t child = user("plant", plant, {"req", "ree", "bac"}, 4);
    const std::int32_t nobody = user("nobody", east_, {}, 0);
    // The one caller who may build but not change: "ret" lets them insert a new step, yet the ad
    // hoc additions stay closed to them. This keeps Change and Build apart as kinds.
    const std::int32_t colleague = user("colleague", east_, {"req", "ret"}, 1);

    // The members, each with the refusal it answers a stranger with and what it is.
    enum Kind { Change, Build, Read, Write, Comment };
    // One row of the table. The two optional numbers are 0 when they do not apply, and the
    // checking loop then falls back on refusal, or expects an allowed caller to get past the
    // access check.
    struct Member {
        const char* name;
        Kind kind;
        std::int32_t refusal;
        // Returns the outcome together with the object that was called, because the error is read
        // from that object afterwards. The shared pointer keeps it alive once the lambda has
        // returned.
        std::function<std::pair<bool, std::shared_ptr<IKxFrame>>(const std::shared_ptr<IKxSession>&)> call;
        std::int32_t nonBuilderRefusal = 0;  // what a caller who may not even add to the chain gets, if other
        std::int32_t deciderRefusal = 0;     // what a caller allowed its kind gets all the same, if refused
    };
    const auto adHoc = [&](auto add) {
        // Captures add by value, since the parameter is gone by the time the table is used. The
        // additions themselves refer to extra by reference, which works because the table does not
        // outlive the test body.
        return [=, this](const std::shared_ptr<IKxSession>& s) {
            // A new engine for each call, so an error left by one member cannot be taken for the
            // answer of the next.
            auto wf = engine();
            const bool done = add(*wf, s);
            return std::pair<bool, std::shared_ptr<IKxFrame>>{done, wf};
        };
    };
    // The refusal numbers differ between the engine's members, while the record classes share
    // 12159 for reading steps and 12156 for writing stored ones. A changed number here is a change
    // callers can see.
    const std::vector<Member> members = {
        {"AddBefore", Change, 12090,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddBefore(s, req_, 2, extra, east_); })},
        {"AddAfter", Change, 12092,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddAfter(s, req_, 1, extra, east_); })},
        {"AddBeforeApprovalChain", Change, 12094,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddBeforeApprovalChain(s, req_, extra, east_); })},
        {"AddAfterApprovalChain", Change, 12096,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddAfterApprovalChain(s, req_, extra, east_); })},
        {"AddParallelApprovalChain", Change, 12098,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddParallelApprovalChain(s, req_, extra, east_); })},
        {"AddReviewer", Change, 12088,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddReviewer(s, req_, extra, east_); })},
        {"ApprovalReview.GetListRs", Read, 12023,
         [&](const auto& s) {
             const auto review = make<IApprovalReview>("KxWF03.ApprovalReview");
             // A refusal is a null recordset. The requisition has no reviews at this point, so an
             // allowed caller may get an empty list, which is still not null.
             const bool done = review->GetListRs(s, req_, 0) != nullptr;
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, review};
         }},
        {"Approval.GetData", Read, 12159,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->GetData(s, req_, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approvals.GetApprovalCount", Read, 12159,
         [&](const auto& s) {
             const auto steps = make<IApprovals>("KxWF03.Approvals");
             // The count is compared with the two seeded steps, because 0 is also what a failed
             // count returns. Success() is asked as well, so the number alone does not pass for an
             // answer.
             const bool done = steps->GetApprovalCount(s, req_) == 2 && steps->Success();
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, steps};
         }},
        {"Approval.UpdateStatus", Write, 12156,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->UpdateStatus(s, req_, 1, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.Delete", Write, 12156,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->Delete(s, req_, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.Update", Write, 12156,
         [&](const auto& s) {
             // Approver, links and status equal those of the seeded step 1, so the record brings
             // no change of approver or decision that could be refused on its own account.
             const auto step = filled(buyer_, 3, 1);
             const bool done = step->Update(s);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.UpdateAndSetNextStatus", Write, 12156,
         [&](const auto& s) {
             const auto step = filled(buyer_, 1, 1);
             std::shared_ptr<ado::Recordset> due;
             const bool done = step->UpdateAndSetNextStatus(s, req_, 1, 3, due);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.UpdateNextNotifyDate", Write, 12156,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->UpdateNextNotifyDate(s, req_, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.UpdateAndSetNextEscalationDate", Write, 12156,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->UpdateAndSetNextEscalationDate(s, req_, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
        {"Approval.InsertMulti", Build, 12162,
         [&](const auto& s) {
             // Status 4 is an undecided, waiting step, and 3 is the first step number the seeded
             // chain leaves free. What is left to judge is whether the caller may build.
             const auto step = filled(extra, 4, 3);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{insertMulti(s, *step), step};
         }},
        {"Approval.InsertMulti of a decided step", Write, 12156,
         [&](const auto& s) {
             // Differs from the row above only in status 1, a decided step. No caller may insert
             // it, but the number depends on how far they get: 12162 for one who may not build,
             // 12156 for one who may build but not decide, 12171 for one who may decide.
             const auto step = filled(extra, 1, 3);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{insertMulti(s, *step), step};
         },
         12162, 12171},
        {"AddComments", Comment, 12100,
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddComments(s, req_, "looks fine"); })},
    };
    // A caller with the rights expected of them, one flag for each Kind. The session is a
    // function, so it is opened when the caller's turn comes and not while the table is being
    // built.
    struct Caller {
        const char* who;
        std::function<std::shared_ptr<IKxSession>()> session;
        bool changes, builds, reads, writes, comments;
        // Turns a member's kind into this caller's flag. A new Kind needs a case here as well as a
        // flag; without one it falls through to the refusal below.
        bool allowed(Kind kind) const {
            switch (kind) {
                case Change: return changes;
                case Build: return builds;
                case Read: return reads;
                case Write: return writes;
                case Comment: return comments;
            }
            // Reached only for a value outside the cases. Without it, control could run off the
            // end of a function that must return a value, which is undefined behaviour.
            return false;
        }
    };
    // The flags stand in the order changes, builds, reads, writes, comments. The requisitioner has
    // the first three only: they may shape the chain and read it, but neither decide a step nor
    // comment as a reviewer would.
    const std::vector<Caller> callers = {
        {"the requisitioner", [&] { return requester(); }, true, true, true, false, false},
        {"a peer whose scope is their own", [&] { return as(peer, east_); }, false, false, false, false, false},
        {"a reader and submitter of the organization", [&] { return as(colleague, east_); }, false, true, true, false,
         false},
        {"the step's approver", [&] { return buyer(); }, true, true, true, true, true},
        {"a child organization's user", [&] { return as(child, plant); }, false, false, false, false, false},
        {"another organization's approver", [&] { return einkauf(); }, false, false, false, false, false},
        {"no privilege", [&] { return as(nobody, east_); }, false, false, false, false, false},
        {"a bac holder over the organization", [&] { return demo(); }, true, true, true, true, true},
    };
    // The steps alone would not show a refused AddReviewer or AddComments that wrote something, so
    // the number of reviews and of log entries is added to the text.
    const auto state = [&] {
        return stepState() + " " +
               std::to_string(number("SELECT COUNT(*) FROM ApprovalReview WHERE ReqID = ?", {Variant(req_)})) + " " +
               std::to_string(number("SELECT COUNT(*) FROM ReqLog WHERE ReqID = ?", {Variant(req_)}));
    };
    for (const Caller& c : callers) {
        const auto session = c.session();
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(c.who) + ": " + m.name);
            // Rebuilt for each member, because an allowed call really changes the chain: Delete
            // removes step 1, and an addition leaves extra in it. A second addition of the same
            // person would then be refused for that and not for the caller.
            sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(req_)});
            // A review left by AddReviewer would make extra unfit as an approver when the next
            // caller starts again with AddBefore.
            sql("DELETE FROM ApprovalReview WHERE ReqID = ?", {Variant(req_)});
            // Step 1 is the buyer's and pending (0>2, status 3), step 2 the demonstration user's
            // and waiting (1>0, status 4). The buyer is therefore the approver of the step the
            // Write members aim at.
            addStep(1, buyer_, east_, 0, 2, 3);
            addStep(2, demo_, root_, 1, 0, 4);
            // Taken after the rebuild. Log entries from earlier members are not cleared, so only
            // the difference across this one call counts.
            const std::string before = state();
            const auto [done, object] = m.call(session);
            const bool allowed = c.allowed(m.kind);
            // Errors are raised as vbObjectError plus a number, so taking it off gives the plain
            // 12xxx values used in the table.
            const std::int32_t got = object->Error()->Number() - vbObjectError;
            // For an allowed caller only the access check is judged: the call may still fail for
            // some other reason, and done is not looked at. A member with a deciderRefusal goes on
            // to the checks below, since it is refused even then.
            if (allowed && m.deciderRefusal == 0) {
                EXPECT_NE(got, m.refusal) << object->Error()->Description();
                continue;
            }
            EXPECT_FALSE(done);
            // For the decided step, the peer may not build and gets 12162, the colleague builds
            // but does not decide and gets 12156, and the buyer is allowed the kind and gets
            // 12171. For the other members both optional numbers are 0, so the answer is simply
            // refusal.
            const bool stranger = m.nonBuilderRefusal != 0 && !c.builds;
            const std::int32_t expected = allowed ? m.deciderRefusal : stranger ? m.nonBuilderRefusal : m.refusal;
            EXPECT_EQ(got, expected) << object->Error()->Description();
            EXPECT_EQ(state(), before) << "a refusal writes nothing";
        }
    }
}

// The questions about a requisition's chain (its steps, their count, whether someone approves, reviews or
// has a supervisor, whether a status is there, the map) answer only its readers: the requisitioner, an
// approver of the chain. Another organization's approver and a user of no privilege are refused with
// 12159 (ReturnCode 16 where the class has one), and a requisition that does not exist, asked by a holder
// of "bac" over every organization, gets the very same answer, so no answer tells that it exists. The
// map, refused, names no step ("Rows=0").
TEST_P(ChainAccessTest, OnlyTheChainsReadersLearnOfItAndAMissingRequisitionAnswersAsARefusal) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(east_)});
    const std::int32_t nobody = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'nobody'");
    // An id that must not belong to any requisition in the test database. Were one created with
    // it, the last caller below would no longer stand for a missing requisition.
    constexpr std::int32_t kMissing = 4242;
    // Reviewed by a user of the east and with a supervisor over step 1, so every yes-or-no has a yes.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('reviewer', 'Reviewer', ?)", {Variant(east_)});
    const std::int32_t reviewer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'reviewer'");
    // Makes IsReviewer answer yes for a reader. Otherwise a "no" would look the same as a refusal
    // in the done flag.
    sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID) VALUES (?, ?, ?)",
        {Variant(req_), Variant(reviewer), Variant(east_)});
    // Puts a supervisor over the buyer in the east, so that IsSupervisorExist has a yes to give
    // for step 1.
    sql("UPDATE BorgUser SET SupervisorID = ? WHERE BorgID = ? AND SysUserID = ?",
        {Variant(demo_), Variant(east_), Variant(buyer_)});
    // All that a caller can see of an answer. The defaulted comparison covers every field, so two
    // refusals count as alike only if the description matches too, not just the number.
    struct Answer {
        bool done = false;
        std::int32_t number = 0;
        std::string description;
        // Stays -1 for a class without a ReturnCode, which the check further down takes as nothing
        // to compare.
        std::int32_t returnCode = -1;
        std::string text;  // the map's
        bool operator==(const Answer&) const = default;
    };
    // Must be called after the question was asked, as it reads the error the object holds at that
    // moment. The caller says whether there is a ReturnCode, because Diagram is asked about
    // without one.
    const auto answer = [](bool done, const std::shared_ptr<IKxFrame>& object, bool hasReturnCode) {
        Answer a;
        a.done = done;
        a.number = object->Error()->Number() - vbObjectError;
        a.description = object->Error()->Description();
        // Fetched by property name, since the object is held here only as an IKxFrame.
        if (hasReturnCode) a.returnCode = vb::CLng(getProperty(object, "ReturnCode"));
        return a;
    };
    using Ask = std::function<Answer(const std::shared_ptr<IKxSession>&, std::int32_t)>;
    const auto engineQuestion = [&](auto ask) -> Ask {
        return [=, this](const std::shared_ptr<IKxSession>& s, std::int32_t req) {
            auto wf = engine();
            const bool done = ask(*wf, s, req);
            // The engine's questions return false both for a no and for a failure. Each is put so
            // that the true answer is yes, and it counts as answered only when Success() agrees.
            return answer(done && wf->Success(), wf, true);
        };
    };
    const std::vector<std::pair<const char*, Ask>> members = {
        {"Approvals.GetListRs",
         [&](const auto& s, std::int32_t req) {
             const auto steps = make<IApprovals>("KxWF03.Approvals");
             const auto rows = steps->GetListRs(s, req, 0);
             return answer(rows != nullptr, steps, true);
         }},
        {"Approvals.GetApprovalCount",
         [&](const auto& s, std::int32_t req) {
             const auto steps = make<IApprovals>("KxWF03.Approvals");
             const bool done = steps->GetApprovalCount(s, req) == 2 && steps->Success();
             return answer(done, steps, true);
         }},
        {"Workflow.GetApprovalCount", engineQuestion([](IWorkflow& wf, const auto& s, std::int32_t req) {
             return wf.GetApprovalCount(s, req) == 2;
         })},
        {"Workflow.IsApprover", engineQuestion([&](IWorkflow& wf, const auto& s, std::int32_t req) {
             return wf.IsApprover(s, req, 0, buyer_);
         })},
        {"Workflow.IsApprovalStatusExist", engineQuestion([](IWorkflow& wf, const auto& s, std::int32_t req) {
             return wf.IsApprovalStatusExist(s, req, 3);
         })},
        {"Workflow.IsSupervisorExist", engineQuestion([](IWorkflow& wf, const auto& s, std::int32_t req) {
             return wf.IsSupervisorExist(s, req, 1);
         })},
        {"Workflow.IsReviewer", engineQuestion([&](IWorkflow& wf, const auto& s, std::int32_t req) {
             return wf.IsReviewer(s, req, reviewer);
         })},
        {"Diagram.BuildDataStructure",
         [&](const auto& s, std::int32_t req) {
             const auto map = make<IDiagram>("KxWF03.Diagram");
             Variant html;
             const bool done = map->BuildDataStructure(s, req, "", 0, html, "Arial");
             Answer a = answer(done, map, false);
             const std::string text = vb::CStr(html);
             // Keeps the text from the row count on, so a refused map must end in exactly " ,
             // Rows=0". If the marker is missing the whole text is kept, because substr with npos
             // as its start would throw.
             a.text = text.substr(text.find(" , Rows=") == std::string::npos ? 0 : text.find(" , Rows="));
             return a;
         }},
    };
    // Carries the requisition asked about as well, so the missing one can go through the same loop
    // as the callers who are refused.
    struct Caller {
        const char* who;
        std::function<std::shared_ptr<IKxSession>()> session;
        std::int32_t req;
        bool reads;
    };
    // The missing requisition is asked about by the demonstration user, whose rights would open an
    // existing one. Its refusal can therefore come only from the requisition not being there.
    const std::vector<Caller> callers = {
        {"the requisitioner", [&] { return requester(); }, req_, true},
        {"the step's approver", [&] { return buyer(); }, req_, true},
        {"another organization's approver", [&] { return as(einkauf_, europe_); }, req_, false},
        {"no privilege", [&] { return as(nobody, east_); }, req_, false},
        {"a missing requisition", [&] { return demo(); }, kMissing, false},
    };
    // Members are the outer loop, because refusals are compared within one member. Different
    // classes need not describe their errors in the same words.
    for (const auto& [name, ask] : members) {
        // Holds the first refusal of this member, that of the other organization's approver. The
        // unprivileged user and the missing requisition are then measured against it.
        std::optional<Answer> refused;
        for (const Caller& c : callers) {
            SCOPED_TRACE(std::string(c.who) + ": " + name);
            const std::string before = stepState();
            const Answer got = ask(c.session(), c.req);
            // Asking must leave the steps alone for readers as well as for those refused, so this
            // stands before the two cases part. It is also why the chain needs no rebuilding here.
            EXPECT_EQ(stepState(), before);
            if (c.reads) {
                EXPECT_NE(got.number, 12159) << got.description;
                // For the map a reader is only required not to be refused; whether it could be
                // drawn in full is not judged here.
                if (std::string(name) != "Diagram.BuildDataStructure") {
                    EXPECT_TRUE(got.done) << got.description;
                }
                continue;
            }
            EXPECT_FALSE(got.done);
            EXPECT_EQ(got.number, 12159) << got.description;
            // Skips Diagram, for which no ReturnCode was read. The other classes must say 16 next
            // to the error number.
            if (got.returnCode != -1) {
                EXPECT_EQ(got.returnCode, 16);
            }
            if (std::string(name) == "Diagram.BuildDataStructure") {
                EXPECT_EQ(got.text, " , Rows=0");
            }
            if (!refused) refused = got;
            EXPECT_EQ(got, *refused) << "every refusal, and a missing requisition, answers alike";
        }
    }
}

// Whoever adds them and however, the requisitioner never becomes an approver of their own requisition:
// the engine's refusal of a requisitioner's decision (12158, ReturnCode 16), nothing written.
TEST_P(ChainAccessTest, NoOneMakesTheRequisitionerAnApproverOfTheirOwnRequisition) {
    using Call = std::function<std::pair<bool, std::shared_ptr<IKxFrame>>(const std::shared_ptr<IKxSession>&)>;
    const auto adHoc = [&](auto add) -> Call {
        return [=, this](const std::shared_ptr<IKxSession>& s) {
            auto wf = engine();
            const bool done = add(*wf, s);
            return std::pair<bool, std::shared_ptr<IKxFrame>>{done, wf};
        };
    };
    // Each way names the requisitioner with the east, where the requisition belongs. The five
    // engine members and the two record writes must all hold the rule, since a script can reach
    // the records without the engine.
    const std::vector<std::pair<const char*, Call>> ways = {
        {"AddBefore", adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddBefore(s, req_, 2, requester_, east_); })},
        {"AddAfter", adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddAfter(s, req_, 1, requester_, east_); })},
        {"AddBeforeApprovalChain",
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddBeforeApprovalChain(s, req_, requester_, east_); })},
        {"AddAfterApprovalChain",
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddAfterApprovalChain(s, req_, requester_, east_); })},
        {"AddParallelApprovalChain",
         adHoc([&](IWorkflow& wf, const auto& s) { return wf.AddParallelApprovalChain(s, req_, requester_, east_); })},
        {"Approval.InsertMulti",
         [&](const auto& s) {
             // Status 4 keeps the step undecided, so the refusal cannot be the one for inserting a
             // decided step.
             const auto step = filled(requester_, 4, 3);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{insertMulti(s, *step), step};
         }},
        {"Approval.Update",
         [&](const auto& s) {
             // Aims at the stored step 1 and would replace its approver, the buyer, with the
             // requisitioner.
             const auto step = filled(requester_, 3, 1);
             const bool done = step->Update(s);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
         }},
    };
    for (const auto& [name, call] : ways) {
        // The list is built anew for each way, so both sessions are fresh every time. The chain is
        // not rebuilt between calls, because none of them may write.
        for (const auto& [who, session] : {std::pair{"a bac holder", demo()}, {"the requisitioner", requester()}}) {
            SCOPED_TRACE(std::string(who) + ": " + name);
            const std::string before = stepState();
            const auto [done, object] = call(session);
            EXPECT_FALSE(done);
            // The requisitioner may change the chain but not decide a stored step: Update answers 12156.
            const bool stored = std::string(name) == "Approval.Update" && std::string(who) == "the requisitioner";
            // The right to write a stored step is asked before who its approver would become. The
            // bac holder passes that first question and meets 12158; the requisitioner already
            // stops at 12156.
            EXPECT_EQ(object->Error()->Number() - vbObjectError, stored ? 12156 : 12158)
                << object->Error()->Description();
            // The same 16 goes with both numbers, so a caller who looks only at ReturnCode cannot
            // tell the two refusals apart.
            EXPECT_EQ(vb::CLng(getProperty(object, "ReturnCode")), 16);
            EXPECT_EQ(stepState(), before);
        }
    }
}

}  // namespace

// Parameterized tests run only once their suite is instantiated. Without this line none of the
// cases above would run.
KX_INSTANTIATE_ENGINE_TESTS(ChainAccessTest);

}  // namespace kx::test
