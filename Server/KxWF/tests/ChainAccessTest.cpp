// Who reaches a requisition's approval chain through the engine and through the record classes a page
// or script creates by ProgID: the ad hoc additions and reviewers are the requisitioner's (holding
// "ree"), an approver's of the chain or a covering "bac" holder's; reviews and steps are read by those
// and by the requisition's readers; a step is written only by whoever may decide it. A refusal writes
// nothing.
#include <gtest/gtest.h>

#include <functional>

#include "Server/KxWF/tests/DecisionTesting.h"

namespace kx::test {
namespace {

using ChainAccessTest = DecisionTest;

TEST_P(ChainAccessTest, EveryMemberAsksAboutTheCallersPartInTheRequisition) {
    const Privileges grants(db().connectionString());
    const std::int32_t plant = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
    const auto user = [&](const std::string& login, std::int32_t borg, std::initializer_list<const char*> codes,
                          std::int32_t scope) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(borg)});
        const std::int32_t id = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        for (const char* code : codes) grants.grant(id, borg, code, scope);
        return id;
    };
    const std::int32_t extra = user("extra", east_, {"bac"}, 1);  // the approver or reviewer added
    const std::int32_t peer = user("peer", east_, {"req", "ree"}, 0);
    const std::int32_t child = user("plant", plant, {"req", "ree", "bac"}, 4);
    const std::int32_t nobody = user("nobody", east_, {}, 0);

    // The members, each with the refusal it answers a stranger with and what it is.
    enum Kind { Change, Read, Write };
    struct Member {
        const char* name;
        Kind kind;
        std::int32_t refusal;
        std::function<std::pair<bool, std::shared_ptr<IKxFrame>>(const std::shared_ptr<IKxSession>&)> call;
    };
    const auto adHoc = [&](auto add) {
        return [=, this](const std::shared_ptr<IKxSession>& s) {
            auto wf = engine();
            const bool done = add(*wf, s);
            return std::pair<bool, std::shared_ptr<IKxFrame>>{done, wf};
        };
    };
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
             const bool done = review->GetListRs(s, req_, 0) != nullptr;
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, review};
         }},
        {"Approval.GetData", Read, 12159,
         [&](const auto& s) {
             const auto step = make<IApproval>("KxWF03.Approval");
             const bool done = step->GetData(s, req_, 1);
             return std::pair<bool, std::shared_ptr<IKxFrame>>{done, step};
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
    };
    struct Caller {
        const char* who;
        std::function<std::shared_ptr<IKxSession>()> session;
        bool changes, reads, writes;
    };
    const std::vector<Caller> callers = {
        {"the requisitioner", [&] { return requester(); }, true, true, false},
        {"a peer whose scope is their own", [&] { return as(peer, east_); }, false, false, false},
        {"the step's approver", [&] { return buyer(); }, true, true, true},
        {"a child organization's user", [&] { return as(child, plant); }, false, false, false},
        {"another organization's approver", [&] { return einkauf(); }, false, false, false},
        {"no privilege", [&] { return as(nobody, east_); }, false, false, false},
        {"a bac holder over the organization", [&] { return demo(); }, true, true, true},
    };
    const auto state = [&] {
        return statuses() + " " +
               std::to_string(number("SELECT COUNT(*) FROM ApprovalReview WHERE ReqID = ?", {Variant(req_)}));
    };
    for (const Caller& c : callers) {
        const auto session = c.session();
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(c.who) + ": " + m.name);
            sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(req_)});
            sql("DELETE FROM ApprovalReview WHERE ReqID = ?", {Variant(req_)});
            addStep(1, buyer_, east_, 0, 2, 3);
            addStep(2, demo_, root_, 1, 0, 4);
            const std::string before = state();
            const auto [done, object] = m.call(session);
            const bool allowed = m.kind == Change ? c.changes : m.kind == Read ? c.reads : c.writes;
            const std::int32_t got = object->Error()->Number() - vbObjectError;
            if (allowed) {
                EXPECT_NE(got, m.refusal) << object->Error()->Description();
                continue;
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(got, m.refusal) << object->Error()->Description();
            EXPECT_EQ(state(), before) << "a refusal writes nothing";
        }
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ChainAccessTest);

}  // namespace kx::test
