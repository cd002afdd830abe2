// The whole road of a requisition through approval with the real classes and the demonstration
// approvers: lines from the catalogue, submission into approval, the spending-limit chain of two
// steps (the manager, then the director), both approvals, and the orders the last one makes, once
// even when the last step is approved from two sessions at the same moment; with the ERP's public
// sector, the same road through the ERP's hand-over to the letter "A" and the orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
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
    // What the requisition's orders hold, desks and favourites together (470 as submitted).
    std::int32_t quantityOrdered(std::int32_t reqId) {
        return number(
            "SELECT COALESCE(CAST(SUM(i.OrderQty) AS INTEGER), 0) FROM POItem i JOIN PO p ON p.POID = "
            "i.POID WHERE p.ReqID = ?",
            {Variant(reqId)});
    }
    // A user of the demonstration organization who decides only the steps given to them ("bac" at scope 0).
    std::int32_t ownStepsApprover() {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('third', 'Theo Third', ?)", {Variant(root_)});
        const std::int32_t third = user("third");
        Privileges(db().connectionString()).grant(third, root_, "bac", 0);
        return third;
    }
    // The public-sector requisition submitted: handed to the ERP, waiting at 3 for the manager and the director.
    std::int32_t submittedInPublicSector() {
        const std::int32_t reqId = requisitionFromTheCatalogue();
        const auto req = make<IRequisition>("KxReq03.Requisition");
        std::int32_t made = -1;
        EXPECT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
        EXPECT_EQ(reqStatus(reqId), 3);
        return reqId;
    }
    // The manager and the director approve in turn (then the third approver, when a step of theirs waits): the
    // last approval tells the ERP "A" once and makes the orders of what the chain approved.
    void approvedIntoOrders(std::int32_t reqId, std::int32_t quantity, std::int32_t third = 0) {
        const auto wf = make<IWorkflow>("KxWF03.Workflow");
        ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
        ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
        if (third != 0 && pendingSteps(reqId) == 1) {
            ASSERT_TRUE(wf->Approve(as(third), reqId, 3, "")) << wf->Error()->Description();
        }
        EXPECT_EQ(reqStatus(reqId), 6);
        EXPECT_EQ(quantityOrdered(reqId), quantity);
        EXPECT_EQ(approvalsSent(reqId), 1);
    }
    // The requisitioner stores a pending step of the approver after the chain, third, through the step
    // collection's Insert.
    bool insertedAfterTheChain(IApprovals& steps, std::int32_t reqId, std::int32_t approver) {
        const auto step = make<IApproval>("KxWF03.Approval");
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::int32_t>>{{"ReqID", reqId},
                                                                                           {"SeqNum", 3},
                                                                                           {"ApprovalTypeID", 1},
                                                                                           {"AdHocTypeID", 2},
                                                                                           {"SubmitterID", demo_},
                                                                                           {"ApproverID", approver},
                                                                                           {"ApproverBorgID", root_},
                                                                                           {"ApprovalStatusID", 3}})
            step->LetProperty(name, Variant(value));
        steps.Add(step, "");
        return steps.Insert(as(demo_));
    }
    // The requisitioner takes the requisition back (1, which suspends the steps still open), raises the desks
    // to 900 and sets it to 3 by hand.
    void takenBackRaisedAndReturned(std::int32_t reqId) {
        const auto req = make<IRequisition>("KxReq03.Requisition");
        const auto requisitioner = as(demo_);
        ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, 1)) << req->Error()->Description();
        ASSERT_TRUE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"))
            << req->Error()->Description();
        ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, 3)) << req->Error()->Description();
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
    // Nor does the manager, whose scope decides the director's step, take that step out of the chain.
    const auto directors = make<IApproval>("KxWF03.Approval");
    EXPECT_FALSE(directors->Delete(as(manager_), reqId, 2));
    EXPECT_EQ(directors->Error()->Number(), vbObjectError + 12172) << directors->Error()->Description();
    ASSERT_TRUE(directors->GetData(as(manager_), reqId, 2)) << directors->Error()->Description();
    directors->LetProperty("AdHocTypeID", Variant(2));
    EXPECT_FALSE(directors->Update(as(manager_)));
    EXPECT_EQ(directors->Error()->Number(), vbObjectError + 12172) << directors->Error()->Description();
    EXPECT_EQ(pendingSteps(reqId), 1);

    // The public sector switched off meanwhile, or only the ERP integration (the public sector's setting left
    // y): the chain's end is refused with the decision.
    for (const bool publicSectorLeft : {true, false}) {
        SCOPED_TRACE(publicSectorLeft ? "integration off, public sector left y" : "both off");
        publicSector(false);
        if (publicSectorLeft) setting("StartUp", "ERP Public Sector", "y");
        EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
        EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12176) << wf->Error()->Description();
        EXPECT_EQ(pendingSteps(reqId), 1) << "the director's step stays undecided";
        EXPECT_EQ(reqStatus(reqId), 3);
        EXPECT_EQ(orders(reqId), 0);
    }
    EXPECT_EQ(logged(reqId, "Error:%" + wf->Error()->Description()), 2);
    publicSector(true);

    // Taken back by a status its requisitioner writes, 3 too (only the ERP's hand-over keeps the chain), and
    // changed: the old steps approve nothing.
    ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, 3)) << req->Error()->Description();
    EXPECT_EQ(pendingSteps(reqId), 0) << "the chain ends when the requisition leaves it";
    ASSERT_TRUE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"))
        << req->Error()->Description();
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

// Only the chain of the requisition's current submission approves it. A public-sector requisition of 450 desks
// (470 lines' worth) gets a third step after its chain; taken back, raised to 900 desks and set to 3 by hand, no
// road makes its old chain approve the 900: a suspended step is never reopened (its approver's or the director's
// own, through any of the step record's writers), and a step added after the chain is refused. Whatever each
// road tries, the orders never exceed what a completed chain approved: none, and after a new submission's chain
// the 920. The control road (no take-back) orders its 470.
TEST_P(ApprovalRoadTest, OnlyTheChainOfTheCurrentSubmissionApproves) {
    publicSector(true);
    const std::int32_t third = ownStepsApprover();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    const auto record = make<IApproval>("KxWF03.Approval");
    // Each revival door of the step record: the status write, the record's save, the decision's write with a
    // status that is no decision.
    const auto reopen = [&](std::int32_t who, std::int32_t reqId, std::int32_t seq) {
        const auto s = as(who);
        EXPECT_FALSE(record->UpdateStatus(s, reqId, seq, 3));
        EXPECT_EQ(record->Error()->Number(), vbObjectError + 12181) << record->Error()->Description();
        ASSERT_TRUE(record->GetData(s, reqId, seq)) << record->Error()->Description();
        record->LetProperty("ApprovalStatusID", Variant(3));
        record->LetProperty("ApprovalTypeID", Variant(1));  // the record's own check asks one of an added step
        EXPECT_FALSE(record->Update(s));
        EXPECT_EQ(record->Error()->Number(), vbObjectError + 12181) << record->Error()->Description();
        ASSERT_TRUE(record->GetData(s, reqId, seq)) << record->Error()->Description();
        record->LetProperty("ApprovalStatusID", Variant(4));
        std::shared_ptr<ado::Recordset> moved;
        EXPECT_FALSE(record->UpdateAndSetNextStatus(s, reqId, seq, 3, moved));
        EXPECT_EQ(record->Error()->Number(), vbObjectError + 12181) << record->Error()->Description();
        EXPECT_EQ(number("SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? AND SeqNum = ?",
                         {Variant(reqId), Variant(seq)}),
                  5);
        EXPECT_FALSE(wf->Approve(s, reqId, seq, ""));
        EXPECT_EQ(wf->ReturnCode(), 13) << wf->Error()->Description();
    };
    const struct Road {
        const char* name;
        bool thirdStep;  // a third step added after the chain
        bool takenBack;  // taken back once the manager (and the director, with a third step) approved
        std::function<void(std::int32_t)> attack;
    } roads[] = {
        {"the control: no take-back", true, false,
         [&](std::int32_t reqId) { ASSERT_TRUE(wf->Approve(as(third), reqId, 3, "")) << wf->Error()->Description(); }},
        {"the third step reopened by its approver", true, true, [&](std::int32_t reqId) { reopen(third, reqId, 3); }},
        {"a step added after the approved chain", true, true,
         [&](std::int32_t reqId) {
             ASSERT_TRUE(record->Delete(as(third), reqId, 3)) << record->Error()->Description();
             EXPECT_FALSE(wf->AddAfterApprovalChain(as(demo_), reqId, third, root_));
             EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12180) << wf->Error()->Description();
             const auto steps = make<IApprovals>("KxWF03.Approvals");
             EXPECT_FALSE(insertedAfterTheChain(*steps, reqId, third));
             EXPECT_EQ(steps->Error()->Number(), vbObjectError + 12180) << steps->Error()->Description();
             EXPECT_EQ(number("SELECT COUNT(*) FROM Approval WHERE ReqID = ?", {Variant(reqId)}), 2);
         }},
        {"the director's own step reopened", false, true, [&](std::int32_t reqId) { reopen(director_, reqId, 2); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        bridge()->Clear();
        const std::int32_t reqId = submittedInPublicSector();
        if (road.thirdStep) {
            ASSERT_TRUE(wf->AddAfterApprovalChain(as(demo_), reqId, third, root_)) << wf->Error()->Description();
        }
        ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
        if (road.thirdStep) {
            ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
        }
        if (road.takenBack) takenBackRaisedAndReturned(reqId);
        road.attack(reqId);
        if (!road.takenBack) {
            EXPECT_EQ(reqStatus(reqId), 6);
            EXPECT_EQ(quantityOrdered(reqId), 470);
            continue;
        }
        EXPECT_EQ(reqStatus(reqId), 3);
        EXPECT_EQ(quantityOrdered(reqId), 0) << "the 900 desks were never approved";
        EXPECT_EQ(approvalsSent(reqId), 0);

        // Submitted again: the 900 desks go through a chain of their own.
        const auto req = make<IRequisition>("KxReq03.Requisition");
        std::int32_t made = -1;
        ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
        approvedIntoOrders(reqId, 920, third);
    }
    publicSector(false);
}

// No approver joins a chain that has stopped, whichever of the six ways adds it. A public-sector chain of three
// steps, the first two approved, is taken back and set to 3 by hand with its lines as they were, so the old steps'
// count of line writes still matches the requisition's; the third approver's suspended step is deleted and the
// approver added again: refused (12180), the chain as it was, and neither an approval of the step added (had it
// been) nor anything else orders it or tells the ERP.
TEST_P(ApprovalRoadTest, NoApproverJoinsAStoppedChainWhicheverWayItIsAdded) {
    publicSector(true);
    const std::int32_t third = ownStepsApprover();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    const auto steps = make<IApprovals>("KxWF03.Approvals");
    const auto insertStep = [&](std::int32_t reqId) { return insertedAfterTheChain(*steps, reqId, third); };
    const struct Adder {
        const char* name;
        std::function<bool(std::int32_t)> add;
        const IKxFrame& adding;
    } adders[] = {
        {"AddBefore", [&](std::int32_t reqId) { return wf->AddBefore(as(demo_), reqId, 1, third, root_); }, *wf},
        {"AddAfter", [&](std::int32_t reqId) { return wf->AddAfter(as(demo_), reqId, 2, third, root_); }, *wf},
        {"AddBeforeApprovalChain",
         [&](std::int32_t reqId) { return wf->AddBeforeApprovalChain(as(demo_), reqId, third, root_); }, *wf},
        {"AddAfterApprovalChain",
         [&](std::int32_t reqId) { return wf->AddAfterApprovalChain(as(demo_), reqId, third, root_); }, *wf},
        {"AddParallelApprovalChain",
         [&](std::int32_t reqId) { return wf->AddParallelApprovalChain(as(demo_), reqId, third, root_); }, *wf},
        {"Approvals.Insert", insertStep, *steps},
    };
    const auto record = make<IApproval>("KxWF03.Approval");
    const auto requisition = make<IRequisition>("KxReq03.Requisition");
    for (const Adder& adder : adders) {
        SCOPED_TRACE(adder.name);
        bridge()->Clear();
        const std::int32_t reqId = submittedInPublicSector();
        ASSERT_TRUE(wf->AddAfterApprovalChain(as(demo_), reqId, third, root_)) << wf->Error()->Description();
        ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
        ASSERT_TRUE(wf->Approve(as(director_), reqId, 2, "")) << wf->Error()->Description();
        ASSERT_TRUE(requisition->UpdateStatus(as(demo_), reqId, 1)) << requisition->Error()->Description();
        ASSERT_TRUE(requisition->UpdateStatus(as(demo_), reqId, 3)) << requisition->Error()->Description();
        ASSERT_TRUE(record->Delete(as(third), reqId, 3)) << record->Error()->Description();
        const std::string chain = stored(
            "SELECT SeqNum, ApproverID, ApprovalStatusID, LinesVersion FROM Approval WHERE ReqID = ? ORDER BY "
            "SeqNum",
            {Variant(reqId)});

        EXPECT_FALSE(adder.add(reqId));
        EXPECT_EQ(adder.adding.Error()->Number(), vbObjectError + 12180) << adder.adding.Error()->Description();
        EXPECT_EQ(stored("SELECT SeqNum, ApproverID, ApprovalStatusID, LinesVersion FROM Approval WHERE ReqID = ? "
                         "ORDER BY SeqNum",
                         {Variant(reqId)}),
                  chain);
        const std::int32_t added =
            number("SELECT COALESCE(MAX(SeqNum), 0) FROM Approval WHERE ReqID = ? AND ApproverID = ?",
                   {Variant(reqId), Variant(third)});
        if (added != 0) wf->Approve(as(third), reqId, added, "");
        EXPECT_EQ(reqStatus(reqId), 3);
        EXPECT_EQ(orders(reqId), 0);
        EXPECT_EQ(approvalsSent(reqId), 0);
    }
    publicSector(false);
}

// A cancelled public-sector requisition, cancelled while the manager's step is pending by its requisitioner or by a
// colleague who may cancel it, has its open steps suspended with it. Handed to the ERP again through the bridge's
// member it is refused (11370) before the ERP hears of it, the approvers' decisions are refused, and nothing is
// ordered: the hand-over wrote its 3 over the cancellation, and the old chain's approvals ordered it.
TEST_P(ApprovalRoadTest, ACancelledRequisitionIsNeitherHandedOverNorApprovedAgain) {
    publicSector(true);
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('colleague', 'Cora Colleague', ?)", {Variant(root_)});
    const std::int32_t colleague = user("colleague");
    Privileges(db().connectionString()).grant(colleague, root_, "rel", 1);
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    for (const std::int32_t canceller : {demo_, colleague}) {
        SCOPED_TRACE(canceller == demo_ ? "cancelled by its requisitioner" : "cancelled by a colleague");
        bridge()->Clear();
        const std::int32_t reqId = submittedInPublicSector();
        ASSERT_EQ(pendingSteps(reqId), 1);
        ASSERT_TRUE(req->Cancel(as(canceller), reqId)) << req->Error()->Description();
        EXPECT_EQ(number("SELECT COUNT(*) FROM Approval WHERE ReqID = ? AND ApprovalStatusID <> 5", {Variant(reqId)}),
                  0)
            << "its open steps suspended with it";

        bridge()->Clear();
        EXPECT_FALSE(req->ERPSubmitReq(as(demo_), reqId, true));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11370) << req->Error()->Description();
        EXPECT_TRUE(bridge()->entries().empty()) << "the ERP hears nothing";
        EXPECT_EQ(reqStatus(reqId), 8);
        EXPECT_FALSE(wf->Approve(as(manager_), reqId, 1, ""));
        EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12081) << wf->Error()->Description();
        EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
        EXPECT_EQ(reqStatus(reqId), 8);
        EXPECT_EQ(orders(reqId), 0);
        EXPECT_EQ(approvalsSent(reqId), 0);
    }
    publicSector(false);
}

// The approver of a step its requisition's take-back suspended reads why, and that its next submission asks again
// (12190; 12191 rejecting), not that another user rejected or cancelled it; the next submission's step is decided.
TEST_P(ApprovalRoadTest, AnApproverOfATakenBackRequisitionReadsThatItsNextSubmissionAsksAgain) {
    const std::int32_t reqId = requisitionFromTheCatalogue();
    const auto req = make<IRequisition>("KxReq03.Requisition");
    std::int32_t made = -1;
    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    ASSERT_TRUE(req->UpdateStatus(as(demo_), reqId, 1)) << req->Error()->Description();
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    EXPECT_FALSE(wf->Approve(as(manager_), reqId, 1, ""));
    EXPECT_EQ(wf->ReturnCode(), 13);
    EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12190);
    EXPECT_EQ(wf->Error()->Description(),
              "This approval step is suspended because the Requisition was taken back or changed after it was "
              "submitted: it is decided no more. The Requisition's next submission asks for its approvals again.");
    EXPECT_FALSE(wf->Reject(as(manager_), reqId, 1, ""));
    EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12191) << wf->Error()->Description();

    ASSERT_TRUE(req->SubmitReq(as(demo_), reqId, true, made)) << req->Error()->Description();
    EXPECT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
}

// A chain the engine built outside a submission (the requisitioner's own BuildApprovalProcess, its steps set
// going) is no submission's: built for a requisition set to 3 by hand, which stays editable, or over the chain of
// one awaiting approval, approving every step of it marks nothing (12176) and nothing is ordered.
TEST_P(ApprovalRoadTest, AChainBuiltOutsideASubmissionApprovesNothing) {
    publicSector(true);
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    const auto requisitioner = as(demo_);
    for (const bool submitted : {false, true}) {
        SCOPED_TRACE(submitted ? "over the chain of its submission" : "set to 3 by hand, its desks raised after");
        publicSector(!submitted);
        bridge()->Clear();
        const std::int32_t reqId = requisitionFromTheCatalogue();
        std::int32_t made = -1;
        if (submitted) {
            ASSERT_TRUE(req->SubmitReq(requisitioner, reqId, true, made)) << req->Error()->Description();
        } else {
            ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, 3)) << req->Error()->Description();
        }
        std::int16_t steps = 0;
        ASSERT_TRUE(wf->BuildApprovalProcess(requisitioner, reqId, false, steps)) << wf->Error()->Description();
        ASSERT_EQ(pendingSteps(reqId), 1);
        if (!submitted) {
            ASSERT_TRUE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"))
                << req->Error()->Description();
        }
        ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
        EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, ""));
        EXPECT_EQ(wf->Error()->Number(), vbObjectError + 12176) << wf->Error()->Description();
        EXPECT_EQ(reqStatus(reqId), submitted ? 2 : 3);
        EXPECT_EQ(orders(reqId), 0);
        EXPECT_EQ(approvalsSent(reqId), 0);
    }
    publicSector(false);
}

// Approved, with the hand-over after the last approval failed (the ERP refused the "A"): set back by its
// requisitioner, the requisition is marked approved again only through a new chain. `UpdateStatus(5)` writes 5
// only from awaiting approval, the lines changed or not (11315), and nothing is ordered.
TEST_P(ApprovalRoadTest, AnApprovedRequisitionSetBackIsNotMarkedApprovedAgain) {
    publicSector(true);
    bridge()->Clear();
    const std::int32_t reqId = submittedInPublicSector();
    bridge()->SetAnswer("UpdateERPReqStatus", Variant(false));
    const auto wf = make<IWorkflow>("KxWF03.Workflow");
    ASSERT_TRUE(wf->Approve(as(manager_), reqId, 1, "")) << wf->Error()->Description();
    EXPECT_FALSE(wf->Approve(as(director_), reqId, 2, "")) << "the hand-over after the mark failed";
    ASSERT_EQ(reqStatus(reqId), 5);
    ASSERT_EQ(orders(reqId), 0);

    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto requisitioner = as(demo_);
    for (const char* desks : {"", "900"}) {
        SCOPED_TRACE(*desks ? "raised to 900 desks" : "the lines as approved");
        ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, -1)) << req->Error()->Description();
        if (*desks) {
            ASSERT_TRUE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant(desks), ";"))
                << req->Error()->Description();
        }
        EXPECT_FALSE(req->UpdateStatus(requisitioner, reqId, 5));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11315) << req->Error()->Description();
        EXPECT_EQ(reqStatus(reqId), -1);
        EXPECT_EQ(orders(reqId), 0);
    }
    publicSector(false);
}

// A hand-over the ERP refuses keeps the chain, whichever way it was refused: through Send (the ERP does not hold
// the requisition: left at 3, or at 1 when it was submitted from 1) or through Modify (it holds it: 3). The
// submission answers the refusal (11316); the requisition stays with its approvers, its lines held, and their
// last approval tells the ERP "A" and makes the orders.
TEST_P(ApprovalRoadTest, ARefusedHandOverKeepsTheChainWhicheverWayItWasRefused) {
    publicSector(true);
    const struct Case {
        const char* name;
        const char* refusing;  // the bridge member that answers False
        bool held;             // the ERP holds the requisition already
        std::int32_t from, left;
    } cases[] = {
        {"Send refused", "Send", false, -1, 3},
        {"Send refused, submitted from 1", "Send", false, 1, 1},
        {"Modify refused", "Modify", true, -1, 3},
    };
    const auto req = make<IRequisition>("KxReq03.Requisition");
    const auto requisitioner = as(demo_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge()->Clear();
        const std::int32_t reqId = requisitionFromTheCatalogue();
        if (c.from != -1) {
            ASSERT_TRUE(req->UpdateStatus(requisitioner, reqId, c.from)) << req->Error()->Description();
        }
        bridge()->SetAnswer("Exists", Variant(c.held));
        bridge()->SetAnswer(c.refusing, Variant(false));
        std::int32_t made = -1;
        EXPECT_FALSE(req->SubmitReq(requisitioner, reqId, true, made));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11316) << req->Error()->Description();
        EXPECT_EQ(reqStatus(reqId), c.left);
        EXPECT_EQ(pendingSteps(reqId), 1) << "the manager's step still to decide";
        EXPECT_FALSE(req->UpdateItemsQtys(requisitioner, reqId, Variant(std::int32_t{1}), Variant("900"), ";"));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11331) << req->Error()->Description();

        bridge()->Clear();
        approvedIntoOrders(reqId, 470);
    }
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
