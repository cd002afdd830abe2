// Submission by status: the refused codes, the line and privilege checks, the way into orders with
// and without the approval engine, the spending limit, the ERP settings, approval only after a
// complete chain, and two sessions submitting one requisition at once.
#include <gtest/gtest.h>

#include <thread>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/tests/SubmissionTesting.h"

namespace kx::test {
namespace {

class SubmitTest : public SubmissionTest {
protected:
    // A requisition of two suppliers' lines worth 9.00 and 30.00 dollars.
    std::int32_t twoSuppliers(std::int32_t statusId = -1) {
        const std::int32_t req = dated();
        line(req, 1, "2", "4.5", "USD", "0", paper_);
        line(req, 2, "3", "10", "USD", "0", schmidt_);
        sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(statusId), Variant(req)});
        if (statusId == db::kReqApproved) approvedChain(req);
        return req;
    }
    std::string lastLog(std::int32_t req) {
        const auto rows = db().connect()->session().query(
            "SELECT Source, Category, Comment FROM ReqLog WHERE ReqID = ? ORDER BY ReqLogID DESC", {Variant(req)});
        if (rows.rowSet->rows.empty()) return "";
        const auto& row = rows.rowSet->rows[0];
        return vb::CStr(row[0]) + "/" + vb::CStr(row[1]) + "/" + vb::CStr(row[2]);
    }
};

TEST_P(SubmitTest, RefusedStatusesLinesAndPrivilege) {
    const auto r = requisition();
    std::int32_t pos = 77;
    for (const auto& [code, message] : std::vector<std::pair<std::int32_t, int>>{
             {-99, 11274}, {-98, 11274}, {0, 11276}, {2, 11272}, {7, 11273}, {6, 11273}, {-2, 11277}, {8, 11277}}) {
        const std::int32_t req = twoSuppliers(code);
        EXPECT_FALSE(r->SubmitReq(s_, req, false, pos)) << code;
        EXPECT_EQ(failure(*r), std::to_string(message) + " at [Requisition::SubmitReq Requisition::SubmitReq]") << code;
        EXPECT_EQ(status(req), code);
        EXPECT_EQ(orders(req), 0);
    }
    EXPECT_EQ(pos, 77) << "the count is written on success only";

    EXPECT_FALSE(r->SubmitReq(s_, dated("Empty"), false, pos));
    EXPECT_EQ(failure(*r), "11271 at [Requisition::SubmitReq Requisition::SubmitReq]");

    // The right to submit is the requisitioner's: the clerk holds no "ret", whoever submits.
    const std::int32_t clerks = newReq(clerk_, root_);
    EXPECT_FALSE(r->SubmitReq(s_, clerks, false, pos));
    EXPECT_EQ(failure(*r), "11270 at [Requisition::SubmitReq Requisition::SubmitReq]");
}

TEST_P(SubmitTest, WithoutTheWorkflowFlagTheSpendingLimitDecides) {
    const auto r = requisition();
    std::int32_t made = -1;
    limit(demo_, "39");  // equal to the total: passes
    const std::int32_t req = twoSuppliers();
    ASSERT_TRUE(r->SubmitReq(s_, req, false, made)) << failure(*r);
    EXPECT_EQ(made, 2) << "one order per supplier";
    EXPECT_EQ(orders(req), 2);

    limit(demo_, "38.9999");
    const std::int32_t over = twoSuppliers();
    made = -1;
    EXPECT_FALSE(r->SubmitReq(s_, over, false, made));
    EXPECT_EQ(failure(*r), "11278 at [Requisition::SubmitReq Requisition::SubmitReqToPO Requisition::SubmitReqToPO]");
    EXPECT_EQ(made, -1);
    EXPECT_EQ(status(over), 3);
    EXPECT_EQ(orders(over), 0);
    EXPECT_EQ(lastLog(over), "Submit/Problem/Requisition exceeds the User's spending limit.");
    EXPECT_EQ(vb::CStr(r->Log()->Property("Comment")), "Requisition exceeds the User's spending limit.");

    // Submitted again within the limit: the re-submission is logged, then the orders are made.
    limit(demo_, "100");
    ASSERT_TRUE(r->SubmitReq(s_, over, false, made)) << failure(*r);
    EXPECT_EQ(orders(over), 2);
    const auto first = db().connect()->session().query("SELECT Comment FROM ReqLog WHERE ReqID = ? ORDER BY ReqLogID",
                                                       {Variant(over)});
    ASSERT_EQ(first.rowSet->rows.size(), 2u);
    EXPECT_EQ(vb::CStr(first.rowSet->rows[1][0]), "Requisition re-submitted.");
}

// What the requisition carries goes into its orders: its own attachment records onto every order, its
// lines' attachment records, form values and cost split onto the order line made from each (matched by
// origin, not by number: each supplier's order numbers its lines from 1, in the requisition's order).
// Each order is numbered after its id and names its submitter; records made for several orders are made
// order by order, each order's in the order of their sources.
TEST_P(SubmitTest, WhatTheRequisitionCarriesGoesIntoItsOrders) {
    const auto r = requisition();
    limit(demo_, "100");
    const std::int32_t req = twoSuppliers();
    line(req, 3, "1", "5", "USD", "0", paper_);
    const Variant id(req);
    sql("INSERT INTO ReqAttachment (ReqID, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) "
        "VALUES (?, 'terms.pdf', 'r-terms.pdf', 'Terms', TRUE), (?, 'price.pdf', 'r-price.pdf', 'Price', FALSE)",
        {id, id});
    sql("INSERT INTO ReqItemAttachment (ReqID, LineNum, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) "
        "VALUES (?, 3, 'spec.pdf', 'r-spec.pdf', 'Spec', TRUE), (?, 2, 'plan.pdf', 'r-plan.pdf', 'Plan', FALSE)",
        {id, id});
    sql("INSERT INTO SmartFormReqItem (ReqID, LineNum, SmartFormID, Name, Value) VALUES (?, 2, 1, 'Colour', 'Red')",
        {id});
    const std::string longChart(80, 'c');
    sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, CostCenterID, DistribPct, CustChartField1) "
        "VALUES (?, 2, 1, 1001, 60, ?), (?, 2, 2, 1002, 40, 'short')",
        {id, Variant(longChart), id});
    std::int32_t made = -1;
    ASSERT_TRUE(r->SubmitReq(s_, req, false, made)) << failure(*r);
    ASSERT_EQ(made, 2);

    const auto texts = [&](const std::string& query) {
        std::vector<std::string> found;
        const auto connection = db().connect();
        const auto rows = connection->session().query(query, {id});
        for (const auto& row : rows.rowSet->rows) {
            std::string line;
            for (const auto& value : row) line += (line.empty() ? "" : " ") + vb::CStr(value);
            found.push_back(line);
        }
        return found;
    };
    const std::string lineOf =
        " FROM PO o JOIN POItem p ON p.POID = o.POID JOIN {} x ON x.POID = p.POID AND x.LineNum = p.LineNum "
        "WHERE o.ReqID = ? ORDER BY p.ReqLineNum";
    const auto onLines = [&](const std::string& columns, const char* table) {
        return texts("SELECT p.ReqLineNum, p.LineNum, " + columns + vb::Replace(lineOf, "{}", table));
    };
    struct Case {
        const char* what;
        std::vector<std::string> found, expected;
    };
    // Which of the two orders: the first made (the lower supplier id's) or the second.
    const std::string whichOrder =
        "CASE WHEN o.POID = (SELECT MIN(f.POID) FROM PO f WHERE f.ReqID = o.ReqID) "
        "THEN 'first' ELSE 'second' END";
    const std::vector<Case> cases = {
        {"each order's lines, number and submitter",
         texts("SELECT p.ReqLineNum, p.LineNum, " + whichOrder +
               ", CASE WHEN o.PONum = 'PO' || CAST(o.POID AS VARCHAR(20)) THEN 'numbered' ELSE o.PONum END, "
               "CASE WHEN o.SubmitterName = (SELECT u.Name FROM SysUser u WHERE u.SysUserID = o.SubmitterID) "
               "THEN 'named' ELSE o.SubmitterName END FROM PO o JOIN POItem p ON p.POID = o.POID "
               "WHERE o.ReqID = ? ORDER BY p.ReqLineNum"),
         {"1 1 second numbered named", "2 1 first numbered named", "3 2 second numbered named"}},
        {"the requisition's attachments on each order, order by order",
         texts("SELECT " + whichOrder +
               ", a.AttachmentNameUnique, a.SendtoSupplier FROM PO o JOIN POAttachment a ON a.POID = o.POID "
               "WHERE o.ReqID = ? ORDER BY a.POAttachmentID"),
         {"first r-terms.pdf True", "first r-price.pdf False", "second r-terms.pdf True", "second r-price.pdf False"}},
        {"the lines' attachments, order by order",
         texts("SELECT " + whichOrder +
               ", a.LineNum, a.AttachmentName FROM PO o JOIN POItemAttachment a ON a.POID = o.POID "
               "WHERE o.ReqID = ? ORDER BY a.POItemAttachmentID"),
         {"first 1 plan.pdf", "second 2 spec.pdf"}},
        {"the line's attachment",
         onLines("x.AttachmentName, x.Purpose, x.SendtoSupplier", "POItemAttachment"),
         {"2 1 plan.pdf Plan False", "3 2 spec.pdf Spec True"}},
        {"the line's form values", onLines("x.SmartFormID, x.Name, x.Value", "SmartFormPOItem"), {"2 1 1 Colour Red"}},
        {"the line's cost split, the chart field cut to the order's width",
         onLines("x.DistribNum, x.CostCenterID, x.DistribPct, x.CustChartField1", "POCostDistrib"),
         {"2 1 1 1001 60 " + longChart.substr(0, 50), "2 1 2 1002 40 short"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_P(SubmitTest, WithTheWorkflowFlagTheApprovalEngineDecides) {
    const auto engine = std::make_shared<FakeWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const auto r = requisition();
    limit(demo_, "0");  // never asked on this path

    // No approval templates: no approvals, and the orders are made at once.
    std::int32_t made = -1;
    const std::int32_t req = twoSuppliers();
    ASSERT_TRUE(r->SubmitReq(s_, req, true, made)) << failure(*r);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(engine->builds, 1);

    // Approvals pending: waiting for approval, no orders.
    engine->approvals = 2;
    const std::int32_t waiting = twoSuppliers(4);
    made = -1;
    ASSERT_TRUE(r->SubmitReq(s_, waiting, true, made)) << failure(*r);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(status(waiting), 2);
    EXPECT_EQ(orders(waiting), 0);

    // The engine's failure is passed on, and nothing is written.
    engine->fails = true;
    const std::int32_t failing = twoSuppliers();
    EXPECT_FALSE(r->SubmitReq(s_, failing, true, made));
    EXPECT_EQ(failure(*r),
              "12001 at [Requisition::SubmitReq Requisition::SubmitReqToWorkFlow "
              "Workflow::BuildApprovalProcess ]");
    EXPECT_EQ(status(failing), -1);

    // A requisition the database will not order is refused before the engine is asked.
    sql("UPDATE ReqItem SET SupplierID = NULL WHERE ReqID = ?", {Variant(failing)});
    engine->fails = false;
    const int before = engine->builds;
    EXPECT_FALSE(r->SubmitReq(s_, failing, true, made));
    EXPECT_EQ(engine->builds, before);
}

TEST_P(SubmitTest, ApprovedOnlyAfterACompleteChainAndThenOrderedWithoutAnotherChain) {
    const auto engine = std::make_shared<FakeWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const auto r = requisition();
    const std::int32_t req = twoSuppliers(2);

    // A code without a road of its own is written as given.
    ASSERT_TRUE(r->UpdateStatus(s_, req, 99)) << failure(*r);
    EXPECT_EQ(status(req), 99);
    sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(req)});
    const auto step = [&](int seq, int approvalStatus) {
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
            "ApprovalStatusID, LinesVersion) VALUES (?, ?, 1, ?, ?, ?, ?, (SELECT LinesVersion FROM Req WHERE ReqID = "
            "?))",
            {Variant(req), Variant(seq), Variant(demo_), Variant(demo_), Variant(root_), Variant(approvalStatus),
             Variant(req)});
    };
    const auto refused = [&](const char* why) {
        EXPECT_FALSE(r->UpdateStatus(s_, req, 5)) << why;
        EXPECT_EQ(failure(*r), "11315 at [Requisition::UpdateStatus Requisition::UpdateStatus]") << why;
        EXPECT_EQ(status(req), 2) << why;
    };
    refused("no chain at all");
    step(1, 1);
    step(2, 3);
    refused("a step still pending");
    sql("UPDATE Approval SET ApprovalStatusID = 1 WHERE ReqID = ?", {Variant(req)});
    // A chain stamped with a count of line writes the requisition has left behind is no chain of its lines.
    sql("UPDATE Approval SET LinesVersion = LinesVersion - 1 WHERE ReqID = ? AND SeqNum = 2", {Variant(req)});
    refused("a step of a submission before the lines' last write");
    sql("UPDATE Approval SET LinesVersion = LinesVersion + 1 WHERE ReqID = ? AND SeqNum = 2", {Variant(req)});
    ASSERT_TRUE(r->UpdateStatus(s_, req, 5)) << failure(*r);
    EXPECT_EQ(status(req), 5);

    // The engine submits the approved requisition: orders, no second chain, no limit.
    limit(demo_, "0");
    std::int32_t made = -1;
    ASSERT_TRUE(r->SubmitReq(s_, req, true, made)) << failure(*r);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(engine->builds, 0);

    // The clerk may not write another's status, nor make orders.
    EXPECT_FALSE(r->UpdateStatus(sessionOf(clerk_, ""), req, 4));
    EXPECT_EQ(failure(*r), "11288 at [Requisition::UpdateStatus Requisition::UpdateStatus]");
    EXPECT_FALSE(r->ReqToPO(sessionOf(clerk_, ""), req, made));
    EXPECT_EQ(failure(*r), "11269 at [Requisition::ReqToPO Requisition::ReqToPO]");
}

TEST_P(SubmitTest, ErpSettings) {
    const auto r = requisition();
    std::int32_t made = -1;
    setting("StartUp", "ERP Req Integration", "True ");

    // Integration without public sector: handed over, ordered, then the ERP's order numbers.
    const std::int32_t req = twoSuppliers();
    ASSERT_TRUE(r->SubmitReq(s_, req, false, made)) << failure(*r);
    EXPECT_EQ(made, 2);
    const std::string id = std::to_string(req);
    EXPECT_EQ(handed(),
              (std::vector<std::string>{"Requisition.Session", "Requisition.Load " + id, "PurchaseOrder.Session",
                                        "PurchaseOrder.ReqTransferCount " + id, "PurchaseOrder.POTransferCount " + id,
                                        "Requisition.PublicSector False", "Requisition.WorkFlowFlag False",
                                        "Requisition.Send " + id, "Requisition.Confirm " + id}));

    // The ERP refuses: status 1, the submission fails with its own message, no orders.
    bridgeRecord()->SetAnswer("Confirm", Variant(false));
    const std::int32_t refused = twoSuppliers();
    EXPECT_FALSE(r->SubmitReq(s_, refused, false, made));
    EXPECT_EQ(failure(*r), "11316 at [Requisition::SubmitReq Requisition::SubmitReq]");
    EXPECT_EQ(status(refused), 1);
    EXPECT_EQ(orders(refused), 0);

    // Public sector: the ERP takes the requisition; no orders on this path, status 3.
    bridgeRecord()->Clear();
    setting("StartUp", "ERP Public Sector", "Y");
    const std::int32_t publicReq = twoSuppliers();
    ASSERT_TRUE(r->SubmitReq(s_, publicReq, false, made)) << failure(*r);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(orders(publicReq), 0);
    EXPECT_EQ(status(publicReq), 3);
    EXPECT_EQ(handed().at(1), "ModRequisition.Exists " + std::to_string(publicReq));

    // Approved in public sector: the letter "A" first; refused, no orders.
    sql("UPDATE Req SET ReqStatusID = 5 WHERE ReqID = ?", {Variant(publicReq)});
    approvedChain(publicReq);
    bridgeRecord()->SetAnswer("UpdateERPReqStatus", Variant(false));
    EXPECT_FALSE(r->SubmitReq(s_, publicReq, true, made));
    EXPECT_EQ(r->Error()->Number(), 120012);
    EXPECT_EQ(r->Error()->Location(), "Requisition::SubmitReq ModRequistion:UpdateERPReqStatus");
    EXPECT_EQ(orders(publicReq), 0);
    bridgeRecord()->SetAnswer("UpdateERPReqStatus", Variant(true));
    ASSERT_TRUE(r->SubmitReq(s_, publicReq, true, made)) << failure(*r);
    EXPECT_EQ(made, 2);

    // A configuration row that is missing fails before anything is written.
    sql("DELETE FROM AppIni WHERE Name = 'ERP Public Sector'");
    const std::int32_t unread = twoSuppliers();
    EXPECT_FALSE(r->SubmitReq(s_, unread, false, made));
    EXPECT_EQ(failure(*r), "11801 at [Requisition::SubmitReq AppIni::GetData ]");
    EXPECT_EQ(status(unread), -1);
}

TEST_P(SubmitTest, TwoSessionsSubmittingAtOnceMakeTheOrdersOnce) {
    const auto engine = std::make_shared<FakeWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    for (const bool flag : {false, true}) {
        const std::int32_t req = twoSuppliers();
        std::atomic<int> succeeded{0};
        const std::shared_ptr<IRequisition> objects[] = {requisition(), requisition()};
        const std::shared_ptr<IKxSession> sessionsOf[] = {sessionOf(demo_, ""), sessionOf(demo_, "")};
        std::vector<std::thread> sessions;
        for (int i = 0; i < 2; ++i)
            sessions.emplace_back([&, i] {
                std::int32_t made = 0;
                if (objects[i]->SubmitReq(sessionsOf[i], req, flag, made)) ++succeeded;
            });
        for (auto& t : sessions) t.join();
        EXPECT_EQ(succeeded, 1) << flag;
        EXPECT_EQ(orders(req), 2) << flag;
        EXPECT_EQ(
            number("SELECT COUNT(*) FROM POItem i JOIN PO p ON p.POID = i.POID WHERE p.ReqID = ?", {Variant(req)}), 2)
            << flag;
    }
}

// With tax integration on, the approved requisition's lines are taxed afresh and the orders made: the
// tax step writes the lines' tax alone, through its own procedure, which refuses every requisition but an
// approved one (the users' line writes refuse an approved one, RequisitionAccessTest).
TEST_P(SubmitTest, WithTaxIntegrationAnApprovedRequisitionIsTaxedAndOrdered) {
    setting("Taxware", "TaxwareIntegration", "True");
    const auto taxed = [&](std::int32_t statusId) {
        const std::int32_t req = twoSuppliers(statusId);
        sql("UPDATE ReqItem SET Taxable = ?, SalesTaxPct = 10 WHERE ReqID = ?", {Variant(true), Variant(req)});
        return req;
    };
    const auto taxes = [&](std::int32_t req) {
        return number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SalesTaxAmt > 0", {Variant(req)});
    };
    const auto r = requisition();
    const std::int32_t approved = taxed(5);
    std::int32_t made = -1;
    ASSERT_TRUE(r->SubmitReq(s_, approved, true, made)) << failure(*r);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(orders(approved), 2);
    const auto cents = [&](std::int32_t lineNum) {
        return number("SELECT CAST(ROUND(SalesTaxAmt * 100) AS INTEGER) FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                      {Variant(approved), Variant(lineNum)});
    };
    EXPECT_EQ(cents(1), 90) << "10 % of 9.00";
    EXPECT_EQ(cents(2), 300) << "10 % of 30.00";

    const auto writeTax = [&](std::int32_t req) {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        const bool done = data->SqlExecSp("ReqItem_Upd_ApprovedTax",
                                          {{Variant(req), Variant(1), Variant(vb::CCur(Variant(5))), Variant(10.0f)}});
        return done ? 0 : data->Error()->Number() - vbObjectError;
    };
    for (const std::int32_t other : {-1, 1, 2, 3, 4, 6, 7}) {
        const std::int32_t req = taxed(other);
        EXPECT_EQ(writeTax(req), 11320) << other;
        EXPECT_EQ(taxes(req), 0) << other;
    }
    const std::int32_t stillApproved = taxed(5);
    EXPECT_EQ(writeTax(stillApproved), 0);
    EXPECT_EQ(taxes(stillApproved), 1);
}

// The submission dates the requisition with the status it writes (awaiting approval or submitted), in
// the same statement: a resubmission dates it anew, the approved requisition's orders keep the date of its
// submission, and a submission that fails or is refused leaves no date.
TEST_P(SubmitTest, TheSubmissionIsDatedWithItsStatus) {
    const auto engine = std::make_shared<FakeWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const auto r = requisition();
    const Date mark = vb::DateSerial(2024, 6, 2);
    const auto dating = [&](std::int32_t req) {
        const Variant date =
            db().connect()->session().scalar("SELECT SubmitDate FROM Req WHERE ReqID = ?", {Variant(req)});
        if (date.isNull()) return "none";
        return vb::CDate(date).value == mark.value ? "earlier" : vb::CDate(date).value > mark.value ? "now" : "?";
    };
    const auto earlier = [&](std::int32_t req) {
        sql("UPDATE Req SET SubmitDate = ? WHERE ReqID = ?", {Variant(mark), Variant(req)});
        return req;
    };
    const std::int32_t noSupplier = twoSuppliers();
    sql("UPDATE ReqItem SET SupplierID = NULL WHERE ReqID = ?", {Variant(noSupplier)});
    limit(demo_, "100");
    struct Case {
        const char* what;
        std::int32_t req;
        bool workflow;
        std::int16_t approvals;
        bool submitted;
        const char* dated;
    };
    for (const Case& c : {
             Case{"into orders", twoSuppliers(), false, 0, true, "now"},
             Case{"into approval", twoSuppliers(), true, 2, true, "now"},
             Case{"a rejected one again", earlier(twoSuppliers(4)), true, 2, true, "now"},
             Case{"an approved one into orders", earlier(twoSuppliers(5)), true, 0, true, "earlier"},
             Case{"awaiting approval: refused", twoSuppliers(2), false, 0, false, "none"},
             Case{"a conversion the database refuses", noSupplier, false, 0, false, "none"},
         }) {
        engine->approvals = c.approvals;
        std::int32_t made = -1;
        EXPECT_EQ(r->SubmitReq(s_, c.req, c.workflow, made), c.submitted) << c.what << ": " << failure(*r);
        EXPECT_STREQ(dating(c.req), c.dated) << c.what;
    }

    // Over the spending limit the submission fails: status 3, no date; submitted again, it is dated.
    limit(demo_, "1");
    const std::int32_t over = twoSuppliers();
    std::int32_t made = -1;
    EXPECT_FALSE(r->SubmitReq(s_, over, false, made));
    EXPECT_EQ(status(over), 3);
    EXPECT_STREQ(dating(over), "none");
    limit(demo_, "100");
    ASSERT_TRUE(r->SubmitReq(s_, over, false, made)) << failure(*r);
    EXPECT_STREQ(dating(over), "now");
}

TEST_P(SubmitTest, SubmissionWritesItsStatusOnlyOverTheOneItRead) {
    // Another session ordered the requisition after this one read -1: the over-limit status 3 is
    // not written over the ordered one.
    const std::int32_t req = twoSuppliers(6);
    req::ReqAccess data;
    bool changed = true;
    ASSERT_TRUE(data.UpdateStatusFrom(s_, req, -1, 3, changed)) << failure(data);
    EXPECT_FALSE(changed);
    EXPECT_EQ(status(req), 6);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID = 3", {Variant(req)}), 0);
    ASSERT_TRUE(data.UpdateStatusFrom(s_, req, 6, 3, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID = 3", {Variant(req)}), 2);
}

KX_INSTANTIATE_ENGINE_TESTS(SubmitTest);

}  // namespace
}  // namespace kx::test
