// The statuses that let a requisition become orders are written only on their road: submission (awaiting
// approval, submitted), the approval engine (approved, rejected) and the order maker (ordered). A requisition
// above its requisitioner's spending limit, awaiting its two steps (the manager, then the director), is put to
// every other door by each kind of caller: none moves it, none makes an order, until the engine's chain is
// approved step by step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UIWF.h"
#include "Server/References/KxReq03.h"
#include "Server/References/KxWF03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

class RoadStatusDoorsTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = user("demo");
        manager_ = user("manager");
        director_ = user("director");
        approver_ = newUser("bac-only", "bac");
        buyer_ = newUser("poc-only", "poc");
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    // A user of the organization holding one privilege over all of it.
    std::int32_t newUser(const char* login, const char* code) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(std::string(login)), Variant(std::string(login)), Variant(root_)});
        const std::int32_t id = user(login);
        Privileges(db().connectionString()).grant(id, root_, code, 2);
        return id;
    }
    // The user signed in, in the organization, as a page holds the session.
    std::shared_ptr<IKxSession> as(std::int32_t who) { return signedIn(who, root_); }

    // Desks above the demonstration user's spending limit, from the catalogue.
    std::int32_t overTheLimit() {
        const auto req = make<IRequisition>("KxReq03.Requisition");
        const auto item = req->Item();
        item->LetProperty("ReqID", Variant(0));
        item->LetProperty("SupplierPartNum", Variant(std::string("DESK-160")));
        item->LetProperty("SupplierPartNumExt", Variant(std::string("OAK")));
        item->LetProperty("OrderQty", Variant(900));
        item->LetProperty("CurrencyCode", Variant(std::string("USD")));
        EXPECT_TRUE(req->AddItemFastAdd(as(demo_), "Doors")) << req->Error()->Description();
        return vb::CLng(item->Property("ReqID"));
    }
    std::int32_t submitted() {
        const std::int32_t reqId = overTheLimit();
        const auto req = make<IRequisition>("KxReq03.Requisition");
        std::int32_t made = -1;
        EXPECT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
        EXPECT_EQ(state(reqId), "2 PW 0") << "awaiting the manager, then the director";
        return reqId;
    }

    // The requisition's status, its steps' statuses in order (A approved, R rejected, P pending, W waiting,
    // S suspended) and its orders, as one text.
    std::string state(std::int32_t reqId) {
        std::string steps;
        const auto connection = db().connect();
        const auto rows = connection->session().query(
            "SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? ORDER BY SeqNum", {Variant(reqId)});
        for (const auto& row : rows.rowSet->rows) steps += "?ARPWS"[vb::CLng(row[0])];
        return std::to_string(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(reqId)})) + " " + steps +
               " " + std::to_string(number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(reqId)}));
    }
    void setStatus(std::int32_t reqId, std::int32_t status) {
        sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(status), Variant(reqId)});
    }

    std::int32_t root_ = 0, demo_ = 0, manager_ = 0, director_ = 0, approver_ = 0, buyer_ = 0;
};

// Every caller, every status of the road, every door: refused, nothing written, no order. The codes kept for
// callers (a template's status on a copy; 4, which takes the requisition out of its chain) make no orders either.
TEST_P(RoadStatusDoorsTest, NoCallerWritesAStatusOfTheRoad) {
    const std::int32_t reqId = submitted();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto ui = facade<ui::UIReq>("KxUI03.UIReq");
    const std::vector<std::pair<const char*, std::int32_t>> callers = {
        {"requisitioner", demo_}, {"manager", manager_}, {"approver", approver_}, {"buyer", buyer_}};
    const std::int32_t requisitions = number("SELECT COUNT(*) FROM Req");
    const std::int32_t orders = number("SELECT COUNT(*) FROM PO");
    for (const auto& [who, id] : callers) {
        const auto s = as(id);
        for (const std::int32_t code : {2, 5, 6, 7}) {
            SCOPED_TRACE(std::string(who) + ", status " + std::to_string(code));
            EXPECT_FALSE(req->UpdateStatus(s, reqId, code));
            EXPECT_NE(req->Error()->Number(), 0);
            Variant custom;
            EXPECT_FALSE(ui->CreateTemplate(s, reqId, "Doors", code, custom));
            EXPECT_EQ(state(reqId), "2 PW 0");

            // A copy is the caller's own requisition: the status is still not theirs to give.
            std::int32_t copy = 0, lines = 0, copied = 0;
            if (req->Copy(s, reqId, "Copy", copy, lines, copied, false)) {
                EXPECT_FALSE(req->UpdateStatus(s, copy, code));
                std::int32_t made = -1;
                EXPECT_FALSE(req->ReqToPO(s, copy, made));
                EXPECT_EQ(state(copy), "-1  0");
            }

            // The order maker at that status, however the status came.
            setStatus(reqId, code);
            const std::string before = state(reqId);
            std::int32_t made = -1;
            EXPECT_FALSE(req->ReqToPO(s, reqId, made)) << "ReqToPO";
            EXPECT_EQ(state(reqId), before);
            setStatus(reqId, 2);
        }
        // The codes kept for callers, on a copy: whether the caller may write them or not, no order comes of them.
        for (const std::int32_t kept : {-99, -98, 4}) {
            SCOPED_TRACE(std::string(who) + ", kept status " + std::to_string(kept));
            std::int32_t copy = 0, lines = 0, copied = 0;
            if (!req->Copy(s, reqId, "Copy", copy, lines, copied, false)) continue;
            req->UpdateStatus(s, copy, kept);
            std::int32_t made = -1;
            EXPECT_FALSE(req->ReqToPO(s, copy, made));
            EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(copy)}), 0);
        }
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO"), orders);
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqStatusID IN (2, 5, 6, 7) AND ReqID <> ?", {Variant(reqId)}), 0);
    EXPECT_GE(number("SELECT COUNT(*) FROM Req"), requisitions);

    // The kept codes: a copy made a template is refused by every road to orders.
    Variant custom;
    ASSERT_TRUE(ui->CreateTemplate(as(demo_), reqId, "Template", -99, custom)) << recorded(ui->Error());
    const std::int32_t templated = number("SELECT MAX(ReqID) FROM Req");
    EXPECT_EQ(state(templated), "-99  0");
    std::int32_t made = -1;
    EXPECT_FALSE(req->ReqToPO(as(buyer_), templated, made));
    EXPECT_FALSE(req->SubmitReq(as(demo_), templated, true, made));
    EXPECT_EQ(state(templated), "-99  0");

    // Rejected by hand (4) takes the requisition out of its chain: the chain's approvals no longer make it
    // approved, nor does anyone marking it so; submitted again, it gets the chain anew.
    ASSERT_TRUE(req->UpdateStatus(as(demo_), reqId, 4)) << req->Error()->Description();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    wf->Approve(as(manager_), reqId, 1, "");
    wf->Approve(as(director_), reqId, 2, "");
    EXPECT_FALSE(req->UpdateStatus(as(manager_), reqId, 5));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11315) << req->Error()->Description();
    EXPECT_FALSE(req->ReqToPO(as(buyer_), reqId, made));
    EXPECT_EQ(state(reqId).substr(0, 2), "4 ");
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO"), orders);
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(state(reqId), "2 PW 0");
}

// A step the requisitioner adds stands for no chain: it names the manager, the requisition is set awaiting
// approval by hand (refused), the manager's approval of it is refused, and no order is made. The chain
// submission builds from the template still asks the director after the manager, no decider writes a decision
// but through the engine, and only when every step is approved do the orders come.
TEST_P(RoadStatusDoorsTest, OrdersOnlyAfterEveryStepOfTheEnginesChain) {
    const std::int32_t reqId = overTheLimit();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto steps = make<IApprovals>("KxWF03.Approvals");
    const auto step = make<IApproval>("KxWF03.Approval");
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::int32_t>>{{"ReqID", reqId},
                                                                                       {"SeqNum", 1},
                                                                                       {"ApprovalTypeID", 1},
                                                                                       {"SubmitterID", demo_},
                                                                                       {"ApproverID", manager_},
                                                                                       {"ApproverBorgID", root_},
                                                                                       {"ApprovalStatusID", 3}})
        step->LetProperty(name, Variant(value));
    steps->Add(step, "");
    const auto requisitioner = as(demo_);
    ASSERT_TRUE(steps->Insert(requisitioner)) << steps->Error()->Description();
    EXPECT_FALSE(req->UpdateStatus(requisitioner, reqId, 2));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11322) << req->Error()->Description();
    // The manager's approval would complete that step's chain, but the requisition waits for no chain: the
    // decision is refused with the mark it cannot write.
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    EXPECT_FALSE(wf->Approve(as(manager_), reqId, 1, ""));
    EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12176) << wf->Error()->Description();
    EXPECT_FALSE(req->UpdateStatus(as(manager_), reqId, 5));
    std::int32_t made = -1;
    EXPECT_FALSE(req->ReqToPO(as(buyer_), reqId, made));
    EXPECT_EQ(state(reqId), "-1 P 0");

    ASSERT_TRUE(req->SubmitReq(requisitioner, reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(state(reqId), "2 PW 0") << "the template's chain, not the step added";

    // The step's deciders write no decision through the step's record: only the engine's approve does.
    for (const auto& [seq, decider] :
         std::vector<std::pair<std::int32_t, std::int32_t>>{{1, manager_}, {2, director_}}) {
        const auto s = as(decider);
        for (const std::int32_t decision : {1, 2}) {
            SCOPED_TRACE("step " + std::to_string(seq) + ", status " + std::to_string(decision));
            const auto record = make<IApproval>("KxWF03.Approval");
            EXPECT_FALSE(record->UpdateStatus(s, reqId, seq, decision));
            EXPECT_EQ(record->Error()->Number(), vbObjectError + 12171) << record->Error()->Description();
            ASSERT_TRUE(record->GetData(s, reqId, seq)) << record->Error()->Description();
            record->LetProperty("ApprovalStatusID", Variant(decision));
            EXPECT_FALSE(record->Update(s));
            EXPECT_EQ(record->Error()->Number(), vbObjectError + 12171) << record->Error()->Description();
            record->LetProperty("ApprovalStatusID", Variant(decision));
            std::shared_ptr<ado::Recordset> next;
            EXPECT_FALSE(record->UpdateAndSetNextStatus(s, reqId, seq, 3, next));
            EXPECT_EQ(record->Error()->Number(), vbObjectError + 12171) << record->Error()->Description();
            EXPECT_EQ(state(reqId), "2 PW 0");
        }
    }
    // Nor does anyone whose scope lets them decide the director's step (the manager) take it out of the chain.
    const auto manager = as(manager_);
    const auto directors = make<IApproval>("KxWF03.Approval");
    EXPECT_FALSE(directors->Delete(manager, reqId, 2));
    EXPECT_EQ(directors->Error()->Number(), vbObjectError + 12172) << directors->Error()->Description();
    ASSERT_TRUE(directors->GetData(manager, reqId, 2)) << directors->Error()->Description();
    directors->LetProperty("AdHocTypeID", Variant(2));
    EXPECT_FALSE(directors->Update(manager));
    EXPECT_EQ(directors->Error()->Number(), vbObjectError + 12172) << directors->Error()->Description();
    EXPECT_EQ(state(reqId), "2 PW 0");

    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    EXPECT_FALSE(req->UpdateStatus(as(manager_), reqId, 5));
    EXPECT_FALSE(req->ReqToPO(as(buyer_), reqId, made));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11335) << req->Error()->Description();
    EXPECT_EQ(state(reqId), "2 AP 0");
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(state(reqId), "6 AA 1");

    // Ordered, it keeps its status: set back by any caller, it could be changed under its orders.
    for (const std::int32_t code : {-1, 1, 4, 99})
        for (const std::int32_t who : {demo_, manager_, approver_}) {
            EXPECT_FALSE(req->UpdateStatus(as(who), reqId, code)) << code << " by " << who;
            if (who == demo_) {
                EXPECT_EQ(req->Error()->Number(), vbObjectError + 11336) << req->Error()->Description();
            }
            EXPECT_EQ(state(reqId), "6 AA 1") << code << " by " << who;
        }
}

// The requisitioner holds the approve privilege over the organization, so may write the manager's and the
// director's delegations: written through the delegation page and through the class, they name an accomplice
// who holds the approve privilege for its own documents only. The accomplice decides neither step of the
// requisitioner's requisition, through the approval page or the engine; the steps stay pending and waiting,
// no order is made. A delegation the manager saves themselves lets the same accomplice decide the manager's step.
TEST_P(RoadStatusDoorsTest, NoOneDecidesTheirOwnRequisitionThroughADelegateTheyChose) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('accomplice', 'Accomplice', ?)", {Variant(root_)});
    const std::int32_t accomplice = user("accomplice");
    Privileges(db().connectionString()).grant(accomplice, root_, "bac", 0);
    const std::int32_t reqId = submitted();
    const auto ui = facade<ui::UIWF>("KxUI03.UIWF");
    const Date from = vb::DateSerial(2000, 1, 1), to = vb::DateSerial(2999, 12, 31);
    Variant custom;
    const auto requisitioner = as(demo_);
    ASSERT_TRUE(ui->SaveBorgDelegationData(requisitioner, root_, manager_, accomplice, from, to, true, custom))
        << recorded(ui->Error());
    const auto directors = make<IBorgDelegation>("KxWF03.BorgDelegation");
    for (const auto& [name, value] : std::vector<std::pair<const char*, Variant>>{{"BorgID", Variant(root_)},
                                                                                  {"SysUserID", Variant(director_)},
                                                                                  {"DelegateeID", Variant(accomplice)},
                                                                                  {"DelegateStartDate", Variant(from)},
                                                                                  {"DelegateEndDate", Variant(to)},
                                                                                  {"Enabled", Variant(true)}})
        directors->LetProperty(name, value);
    ASSERT_TRUE(directors->Save(requisitioner)) << directors->Error()->Description();

    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    const auto refusedEverywhere = [&](std::int32_t seq) {
        SCOPED_TRACE("step " + std::to_string(seq));
        for (const bool approving : {true, false}) {
            const bool page = approving ? ui->Approve(as(accomplice), reqId, seq, "", custom)
                                        : ui->Reject(as(accomplice), reqId, seq, "", custom);
            EXPECT_FALSE(page);
            EXPECT_EQ(ui->Error()->Number(), vbObjectError + 12173) << recorded(ui->Error());
            const bool engine =
                approving ? wf->Approve(as(accomplice), reqId, seq, "") : wf->Reject(as(accomplice), reqId, seq, "");
            EXPECT_FALSE(engine);
            EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12173) << wf->Error()->Description();
        }
    };
    refusedEverywhere(1);
    EXPECT_EQ(state(reqId), "2 PW 0");

    // Saved again unchanged it would stay the requisitioner's: the manager sets it anew.
    ASSERT_TRUE(
        ui->SaveBorgDelegationData(as(manager_), root_, manager_, accomplice, from, Date{to.value - 1}, true, custom))
        << recorded(ui->Error());
    ASSERT_TRUE(ui->Approve(as(accomplice), reqId, 1, "", custom)) << recorded(ui->Error());
    EXPECT_EQ(state(reqId), "2 AP 0");
    refusedEverywhere(2);
    EXPECT_EQ(state(reqId), "2 AP 0");
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(state(reqId), "6 AA 1");
}

KX_INSTANTIATE_ENGINE_TESTS(RoadStatusDoorsTest);

}  // namespace
}  // namespace kx::test
