// The whole road of a requisition through approval with the real classes and the demonstration
// approvers: lines from the catalogue, submission into approval, the spending-limit chain of two
// steps (the manager, then the director), both approvals, and the orders the last one makes, once
// even when the last step is approved from two sessions at the same moment; with the ERP's public
// sector, the same road through the ERP's hand-over to the letter "A" and the orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Outside/HvKxJReq/HvKxJReq.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxReq03.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

class ApprovalRoadTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = user("demo");
        manager_ = user("manager");
        director_ = user("director");
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    std::shared_ptr<IKxSession> as(std::int32_t who) { return signedIn(who, root_); }

    // A requisition of the demonstration user from the catalogue: desks above the user's spending
    // limit and a favourite.
    std::int32_t requisitionFromTheCatalogue() {
        const auto requester = as(demo_);
        const auto req = make<IRequisition>("KxReq03.Requisition");
        const auto item = req->Item();
        item->LetProperty("ReqID", Variant(0));
        item->LetProperty("SupplierPartNum", Variant(std::string("DESK-160")));
        item->LetProperty("SupplierPartNumExt", Variant(std::string("OAK")));
        item->LetProperty("OrderQty", Variant(450));
        item->LetProperty("CurrencyCode", Variant(std::string("USD")));
        EXPECT_TRUE(req->AddItemFastAdd(requester, "Road")) << req->Error()->Description();
        const std::int32_t reqId = vb::CLng(item->Property("ReqID"));
        item->LetProperty("OrderQty", Variant(20));
        EXPECT_TRUE(req->AddItemFavorite(requester, 1003, "")) << req->Error()->Description();
        return reqId;
    }

    std::int32_t orders(std::int32_t reqId) {
        return number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(reqId)});
    }
    std::int32_t reqStatus(std::int32_t reqId) {
        return number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(reqId)});
    }
    std::int32_t approverOf(std::int32_t reqId, std::int32_t seq) {
        return number("SELECT ApproverID FROM Approval WHERE ReqID = ? AND SeqNum = ?", {Variant(reqId), Variant(seq)});
    }

    // ERP integration with the public sector's rules on or off; the stand-in bridge's record emptied.
    void publicSector(bool on) {
        setting("StartUp", "ERP Req Integration", on ? "true" : "false");
        setting("StartUp", "ERP Public Sector", on ? "y" : "n");
    }
    static std::shared_ptr<IBridgeRecord> bridge() {
        return queryInterface<IBridgeRecord>(createObject("HvKxJReq.BridgeRecord"));
    }
    // How often the ERP was told the requisition is approved.
    static std::int32_t approvalsSent(std::int32_t reqId) {
        const auto entries = bridge()->entries();
        return static_cast<std::int32_t>(std::count(
            entries.begin(), entries.end(), "ModRequisition.UpdateERPReqStatus " + std::to_string(reqId) + " A"));
    }
    std::int32_t pendingSteps(std::int32_t reqId) {
        return number("SELECT COUNT(*) FROM Approval WHERE ReqID = ? AND ApprovalStatusID = 3", {Variant(reqId)});
    }
    // Log entries of the requisition that read as the pattern (LIKE).
    std::int32_t logged(std::int32_t reqId, const std::string& pattern) {
        return number("SELECT COUNT(*) FROM ReqLog WHERE ReqID = ? AND Comment LIKE ?",
                      {Variant(reqId), Variant(pattern)});
    }
    std::int32_t quantityOfLine1(std::int32_t reqId) {
        return number("SELECT CAST(OrderQty AS INTEGER) FROM ReqItem WHERE ReqID = ? AND LineNum = 1",
                      {Variant(reqId)});
    }

    std::int32_t root_ = 0, demo_ = 0, manager_ = 0, director_ = 0;
};

TEST_P(ApprovalRoadTest, ACatalogueRequisitionIsApprovedTwiceAndOrderedOnce) {
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(reqStatus(reqId), 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {Variant(reqId)}), 2);
    EXPECT_EQ(approverOf(reqId, 1), manager_);
    EXPECT_EQ(approverOf(reqId, 2), director_);

    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, "")) << "the director's step waits for the manager's";
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 2);
    EXPECT_EQ(orders(reqId), 0);
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 6);
    EXPECT_EQ(orders(reqId), 2) << "one order for each of the two suppliers";
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem i JOIN PO p ON p.POID = i.POID WHERE p.ReqID = ?", {Variant(reqId)}),
              2);

    EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
    EXPECT_EQ(orders(reqId), 2);
}

// The last decider need not hold the right to submit: the engine hands the approved requisition over
// with the decider's session, which the submission knows by the hand-over the engine holds, while the
// same decider submitting the approved requisition directly is refused.
TEST_P(ApprovalRoadTest, TheLastDeciderHandsOverWithoutTheRightToSubmit) {
    const Privileges grants(db().connectionString());
    for (const std::int32_t who : {manager_, director_}) grants.revoke(who, root_, "ret");
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 6);
    EXPECT_EQ(orders(reqId), 2);

    // Back at approved, as if the hand-over had failed: the decider alone makes no more orders.
    sql("UPDATE Req SET ReqStatusID = 5 WHERE ReqID = ?", {Variant(reqId)});
    EXPECT_FALSE(req->SubmitReq(as(director_), reqId, true, made));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11270) << req->Error()->Description();
    EXPECT_EQ(orders(reqId), 2);
}

// The demonstration organization's one template sends a requisition above the spending limit to its
// approvers. Those without the set-up privilege over the organization (the demonstration user, who holds
// every other privilege; a user of no privilege; another organization's keeper, with a session of their own
// or one loaded with this organization) can neither delete it, switch it off nor put a template of their
// own beside it: the desks still go to the manager and the director, and no order is made.
TEST_P(ApprovalRoadTest, NoOneWithoutTheSetUpPrivilegeLetsARequisitionSkipApproval) {
    const Privileges grants(db().connectionString());
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(root_)});
    const std::int32_t nobody = user("nobody");
    const std::int32_t einkauf = user("einkauf");
    grants.grant(einkauf, europe, "bat", 2);
    const auto signedIn = [&](std::int32_t who, std::int32_t borg) {
        auto s = session();
        EXPECT_TRUE(s->EstablishNewSession(who, 1)) << s->Error()->Description();
        EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, borg)) << s->Error()->Description();
        return s;
    };
    const std::vector<std::pair<const char*, std::shared_ptr<IKxSession>>> attackers = {
        {"the demonstration user", as(demo_)},
        {"no privilege", as(nobody)},
        {"another organization's keeper", signedIn(einkauf, europe)},
        {"that keeper loaded with this organization", signedIn(einkauf, root_)},
    };
    const auto rootTemplate = [&](std::int32_t type, bool enabled) {
        auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
        t->LetProperty("BorgID", Variant(root_));
        t->LetProperty("ApprovalTypeID", Variant(type));
        t->LetProperty("SeqNum", Variant(1));
        t->LetProperty("Enabled", Variant(enabled));
        t->LetProperty("ProgID", Variant(std::string("KxWF03.BorgUserApprover")));
        return t;
    };
    for (const auto& [who, s] : attackers) {
        SCOPED_TRACE(who);
        // Delete takes the session's organization's template: another organization's keeper deletes that
        // organization's own (it has none), never this one's.
        if (s->BorgID() != europe) {
            const auto removed = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
            EXPECT_FALSE(removed->Delete(s, 1));
            EXPECT_EQ(removed->Error()->Number(), vbObjectError + 12163) << removed->Error()->Description();
        }
        const auto off = rootTemplate(1, false);
        EXPECT_FALSE(off->Update(s));
        EXPECT_EQ(off->Error()->Number(), vbObjectError + 12163) << off->Error()->Description();
        // A template of a type the organization has none of, switched off, would stand first in its sequence.
        const auto beside = rootTemplate(2, false);
        EXPECT_FALSE(beside->Insert(s));
        EXPECT_EQ(beside->Error()->Number(), vbObjectError + 12163) << beside->Error()->Description();
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgApprovalTemplate WHERE BorgID = ? AND ApprovalTypeID = 1 AND "
                     "Enabled = TRUE",
                     {Variant(root_)}),
              1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgApprovalTemplate WHERE BorgID = ?", {Variant(root_)}), 1);

    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(reqStatus(reqId), 2);
    EXPECT_EQ(approverOf(reqId, 1), manager_);
    EXPECT_EQ(approverOf(reqId, 2), director_);
    EXPECT_EQ(orders(reqId), 0);
}

// With tax integration on, the last approval's submission works the taxes out afresh (the rate changed
// while the requisition waited) and still makes the orders: the approved requisition's tax step is not
// a line edit. The submission is dated when the requisitioner submits, and the orders keep that date.
TEST_P(ApprovalRoadTest, WithTaxIntegrationTheLastApprovalTaxesAndOrders) {
    sql("UPDATE AppIni SET Value = 'True' WHERE AppName = 'Ordavia' AND Section = 'Taxware' AND "
        "Name = 'TaxwareIntegration'");
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 2);
    const auto submitted = [&] {
        return db().connect()->session().scalar("SELECT SubmitDate FROM Req WHERE ReqID = ?", {Variant(reqId)});
    };
    const Variant submittedOn = submitted();
    ASSERT_FALSE(submittedOn.isNull()) << "dated when submitted";
    sql("UPDATE ReqItem SET Taxable = ?, SalesTaxPct = 10, SalesTaxAmt = 0 WHERE ReqID = ?",
        {Variant(true), Variant(reqId)});

    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 6);
    EXPECT_EQ(orders(reqId), 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SalesTaxAmt > 0", {Variant(reqId)}), 2)
        << "both lines taxed at the new rate";
    EXPECT_EQ(vb::CDate(submitted()).value, vb::CDate(submittedOn).value);
}

// With the ERP's public sector the submission hands the requisition over and leaves it at 3 while its
// approvers decide; the last approval marks it approved, tells the ERP ("A") and makes the orders.
TEST_P(ApprovalRoadTest, PublicSectorRequisitionIsApprovedThroughTheErpAndOrdered) {
    publicSector(true);
    bridge()->Clear();
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(reqStatus(reqId), 3) << "handed over to the ERP";
    const auto handed = bridge()->entries();
    EXPECT_NE(std::find(handed.begin(), handed.end(), "Requisition.Confirm " + std::to_string(reqId)), handed.end());
    EXPECT_EQ(approverOf(reqId, 1), manager_);
    EXPECT_EQ(approverOf(reqId, 2), director_);

    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 3);
    EXPECT_EQ(orders(reqId), 0);
    EXPECT_EQ(approvalsSent(reqId), 0);
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(wf->ReturnCode(), 0);
    EXPECT_EQ(reqStatus(reqId), 6);
    EXPECT_EQ(orders(reqId), 2) << "one order for each of the two suppliers";
    EXPECT_EQ(approvalsSent(reqId), 1);
    EXPECT_EQ(bridge()->entries().back(), "ModRequisition.UpdateERPReqStatus " + std::to_string(reqId) + " A")
        << "the ERP hears of the approval before the orders are made, and nothing after";
    EXPECT_EQ(logged(reqId, "The Requisition has finished all the approval steps."), 1);
    publicSector(false);
}

// A public-sector requisition waits for its approvers at 3, a status its requisitioner edits in. While its
// chain runs no line changes; taken back (any other status), its steps are suspended, so a line changed then
// is never approved on them, even when the requisition is set to 3 again. A chain completed for a
// requisition that no longer waits for it (the public sector switched off) fails the approval, which leaves
// the step undecided and says why in the log; submitted again, the changed requisition goes through a new
// chain to its orders.
TEST_P(ApprovalRoadTest, PublicSectorLineChangedBetweenTheApprovals) {
    publicSector(true);
    bridge()->Clear();
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto requisitioner = as(demo_);
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(requisitioner, reqId, true, made)) << req->Error()->Description();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    ASSERT_EQ(reqStatus(reqId), 3);

    // With its approvers: the line keeps the 450 desks they are deciding on.
    EXPECT_FALSE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11331) << req->Error()->Description();
    EXPECT_EQ(quantityOfLine1(reqId), 450);

    // The public sector switched off meanwhile: the chain's end is refused with the decision.
    publicSector(false);
    EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
    EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12176) << wf->Error()->Description();
    EXPECT_EQ(pendingSteps(reqId), 1) << "the director's step stays undecided";
    EXPECT_EQ(reqStatus(reqId), 3);
    EXPECT_EQ(logged(reqId, "Error:%" + wf->Error()->Description()), 1);
    publicSector(true);

    // Taken back, changed and set to 3 again by hand: the old steps approve nothing.
    ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, -1)) << req->Error()->Description();
    EXPECT_EQ(pendingSteps(reqId), 0) << "the chain ends when the requisition leaves it";
    ASSERT_TRUE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"))
        << req->Error()->Description();
    ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, 3)) << req->Error()->Description();
    EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
    EXPECT_EQ(wf->ReturnCode(), 13) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 3);
    EXPECT_EQ(orders(reqId), 0);
    EXPECT_EQ(approvalsSent(reqId), 0);

    // Submitted again: a new chain for the 900 desks, approved twice, and the orders.
    ASSERT_TRUE(req->SubmitReq(requisitioner, reqId, true, made)) << req->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 3);
    EXPECT_EQ(pendingSteps(reqId), 1);
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
    EXPECT_EQ(reqStatus(reqId), 6);
    EXPECT_EQ(approvalsSent(reqId), 1);
    EXPECT_EQ(number("SELECT CAST(SUM(i.OrderQty) AS INTEGER) FROM POItem i JOIN PO p ON p.POID = i.POID "
                     "WHERE p.ReqID = ?",
                     {Variant(reqId)}),
              920);
    publicSector(false);
}

TEST_P(ApprovalRoadTest, TheLastStepApprovedFromTwoSessionsAtOnceOrdersOnce) {
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The last two rounds with the public sector: the mark from the ERP's hand-over is made once too.
        const bool publicRound = round >= 2;
        publicSector(publicRound);
        bridge()->Clear();
        const std::int32_t reqId = requisitionFromTheCatalogue();
        const auto req = make<IRequisition>("KxReq03.Requisition");
        std::int32_t made = 0;
        ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
        const auto wf = make<IWorkflow>("KxWF03.Workflow");
        ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();

        const auto first = as(director_), second = as(director_);
        std::atomic<int> ready{0};
        bool approved[2] = {false, false};
        auto approve = [&](int which, const std::shared_ptr<IKxSession>& s) {
            const auto engine = make<IWorkflow>("KxWF03.Workflow");
            ++ready;
            while (ready < 2) std::this_thread::yield();
            approved[which] = engine->Approve(s, reqId, 2, "");
        };
        std::thread a(approve, 0, first);
        std::thread b(approve, 1, second);
        a.join();
        b.join();
        EXPECT_TRUE(approved[0] || approved[1]);
        EXPECT_EQ(reqStatus(reqId), 6);
        EXPECT_EQ(orders(reqId), 2);
        EXPECT_EQ(approvalsSent(reqId), publicRound ? 1 : 0);
    }
    publicSector(false);
}

KX_INSTANTIATE_ENGINE_TESTS(ApprovalRoadTest);

}  // namespace
}  // namespace kx::test
