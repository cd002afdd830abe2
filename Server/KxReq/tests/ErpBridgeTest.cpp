// The ERP bridge members on their own: what the bridge is handed and in which order, the status each
// outcome leaves, and cancellation by the ERP settings.
#include <gtest/gtest.h>

#include <functional>

#include "Database/procedures/DocumentStatus.h"
#include "Server/KxReq/tests/SubmissionTesting.h"

namespace kx::test {
namespace {

using ErpBridgeTest = SubmissionTest;

bool contains(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST_P(ErpBridgeTest, HandOverByCountsAndAnswers) {
    const auto r = requisition();
    const std::int32_t req = dated();
    const std::string id = std::to_string(req);
    struct Case {
        const char* name;
        std::int16_t reqCount, poCount;
        bool send, transfer, result;
        std::int32_t status;
    } cases[] = {
        {"nothing to transfer", 0, 0, true, true, false, 1},
        {"the order transfer decides", 1, 1, true, false, false, 1},
        {"both transferred", 1, 1, true, true, true, -1},
        {"Send refused", 1, 0, false, true, false, 1},
    };
    for (const auto& c : cases) {
        sql("UPDATE Req SET ReqStatusID = -1 WHERE ReqID = ?", {Variant(req)});
        const auto record = bridgeRecord();
        record->Clear();
        record->SetAnswer("ReqTransferCount", Variant(c.reqCount));
        record->SetAnswer("POTransferCount", Variant(c.poCount));
        record->SetAnswer("Send", Variant(c.send));
        record->SetAnswer("Transfer", Variant(c.transfer));
        EXPECT_EQ(r->ERPSubmitReq(s_, req, true), c.result) << c.name;
        EXPECT_EQ(status(req), c.status) << c.name;
        const auto entries = handed();
        EXPECT_EQ(contains(entries, "Requisition.Send " + id), c.reqCount > 0) << c.name;
        EXPECT_EQ(contains(entries, "Requisition.Confirm " + id), c.reqCount > 0 && c.send) << c.name;
        EXPECT_EQ(contains(entries, "PurchaseOrder.Transfer " + id), c.poCount > 0) << c.name;
    }
    EXPECT_EQ(r->Error()->Number(), 0) << "a refusal is no error";

    // The bridge cannot load the requisition: status 3.
    bridgeRecord()->SetAnswer("Load", Variant(false));
    EXPECT_FALSE(r->ERPSubmitReq(s_, req, false));
    EXPECT_EQ(status(req), 3);
}

TEST_P(ErpBridgeTest, PublicSectorAndResubmission) {
    const auto r = requisition();
    const std::int32_t req = dated();
    const std::string id = std::to_string(req);
    setting("StartUp", "ERP Public Sector", "y");
    ASSERT_TRUE(r->ERPSubmitReq(s_, req, false));
    EXPECT_EQ(status(req), 3);
    EXPECT_FALSE(contains(handed(), "PurchaseOrder.Session")) << "no order bridge in public sector";
    EXPECT_TRUE(contains(handed(), "Requisition.PublicSector True"));

    // Held by the ERP: modified, never handed over again.
    bridgeRecord()->Clear();
    bridgeRecord()->SetAnswer("Exists", Variant(true));
    EXPECT_TRUE(r->ERPReSubmitReq(s_, req, true));
    EXPECT_EQ(handed(), (std::vector<std::string>{"ModRequisition.Session", "ModRequisition.Exists " + id,
                                                  "ModRequisition.Modify " + id}));
    // Not held: handed over with the same workflow flag; a refusal ends in status 3.
    bridgeRecord()->Clear();
    bridgeRecord()->SetAnswer("Confirm", Variant(false));
    EXPECT_FALSE(r->ERPReSubmitReq(s_, req, true));
    EXPECT_TRUE(contains(handed(), "Requisition.WorkFlowFlag True"));
    EXPECT_EQ(status(req), 3);
}

TEST_P(ErpBridgeTest, CancellationAndOrderNumbers) {
    const auto r = requisition();
    const std::int32_t req = dated();
    // Not the ERP that takes cancellations: nothing is sent.
    EXPECT_TRUE(r->ERPCancelReq(s_, req)) << failure(*r);
    EXPECT_TRUE(handed().empty());

    setting("StartUp", "ERP Type", "Halvory");
    setting("StartUp", "ERP Req Integration", "true");
    setting("StartUp", "ERP Public Sector", "y");
    EXPECT_TRUE(r->ERPCancelReq(s_, req)) << failure(*r);
    EXPECT_EQ(handed().back(), "ModRequisition.UpdateERPReqStatus " + std::to_string(req) + " X");
    bridgeRecord()->SetAnswer("UpdateERPReqStatus", Variant(false));
    EXPECT_FALSE(r->ERPCancelReq(s_, req));
    EXPECT_EQ(r->Error()->Number(), 120012);
    EXPECT_EQ(r->Error()->Description(), "Failed to cancel the Req in ERP");

    // The public-sector row is needed whatever the ERP type.
    setting("StartUp", "ERP Type", "none");
    sql("DELETE FROM AppIni WHERE Name = 'ERP Public Sector'");
    EXPECT_FALSE(r->ERPCancelReq(s_, req));
    EXPECT_EQ(failure(*r), "11801 at [Requisition::ERPCancelReq AppIni::GetData ]");

    // Order numbers only for a requisition that has orders.
    EXPECT_FALSE(r->ERPUpdatePONum(s_, req));
    EXPECT_EQ(r->Error()->Location().rfind("Requisition::ERPUpdatePONum CDataAccess", 0), 0u) << r->Error()->Location();
}

// Every status a requisition can be in, templates first.
constexpr std::int32_t kStatuses[] = {-99, -98, -1, 1, 2, 3, 4, 5, 6, 7, 8};

// The members that hand a requisition over take only one its requisitioner edits (-1, 1, 3, 4). At every other
// status each is refused with 11370 before the ERP hears of it, the requisition, its lines and its chain as they
// were: written over a cancellation, the hand-over's 3 kept the old chain, whose approvals then ordered it.
TEST_P(ErpBridgeTest, OnlyAnEditableRequisitionIsHandedOver) {
    const auto r = requisition();
    const auto s = loaded(demo_, "AAAAAAAA-0000-0000-0000-0000000000E1");
    const std::int32_t req = dated();
    const std::string id = std::to_string(req);
    line(req, 1, "2", "40", "USD");
    approvedChain(req);
    sql("UPDATE Approval SET ApprovalStatusID = 3 WHERE ReqID = ?", {Variant(req)});
    setting("StartUp", "ERP Public Sector", "y");
    struct Member {
        const char* name;
        const char* member;
        const char* refusing;  // the bridge member that answers False, if any
        bool held;             // the ERP holds the requisition already
        std::function<bool()> call;
        bool result;
        std::int32_t left;     // the status a hand-over leaves
        const char* erpHears;  // what the ERP is handed first
    } members[] = {
        {"ERPSubmitReq", "ERPSubmitReq", "", false, [&] { return r->ERPSubmitReq(s, req, true); }, true, 3,
         "Requisition.Load "},
        {"ERPSubmitReq, refused", "ERPSubmitReq", "Send", false, [&] { return r->ERPSubmitReq(s, req, true); }, false,
         1, "Requisition.Load "},
        {"ERPReSubmitReq, not held", "ERPReSubmitReq", "", false, [&] { return r->ERPReSubmitReq(s, req, true); }, true,
         3, "ModRequisition.Exists "},
        {"ERPReSubmitReq, held and refused", "ERPReSubmitReq", "Modify", true,
         [&] { return r->ERPReSubmitReq(s, req, true); }, false, 3, "ModRequisition.Exists "},
    };
    const std::string rows =
        "SELECT r.ReqStatusID, i.ReqStatusID, a.ApprovalStatusID FROM Req r JOIN ReqItem i ON "
        "i.ReqID = r.ReqID JOIN Approval a ON a.ReqID = r.ReqID WHERE r.ReqID = ?";
    for (const Member& m : members) {
        for (const std::int32_t from : kStatuses) {
            SCOPED_TRACE(std::string(m.name) + " from " + std::to_string(from));
            sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(from), Variant(req)});
            sql("UPDATE ReqItem SET ReqStatusID = ? WHERE ReqID = ?", {Variant(from), Variant(req)});
            bridgeRecord()->Clear();
            bridgeRecord()->SetAnswer("Exists", Variant(m.held));
            if (*m.refusing) bridgeRecord()->SetAnswer(m.refusing, Variant(false));
            const std::string before = stored(rows, {Variant(req)});
            const bool done = m.call();
            if (!db::isEditableReqStatus(from)) {
                EXPECT_FALSE(done);
                EXPECT_EQ(failure(*r),
                          "11370 at [Requisition::" + std::string(m.member) + " Requisition::" + m.member + "]");
                EXPECT_EQ(stored(rows, {Variant(req)}), before);
                EXPECT_TRUE(handed().empty()) << "the ERP hears nothing";
                continue;
            }
            EXPECT_EQ(done, m.result) << failure(*r);
            EXPECT_EQ(status(req), m.left);
            EXPECT_EQ(number("SELECT ApprovalStatusID FROM Approval WHERE ReqID = ?", {Variant(req)}), 3)
                << "the hand-over keeps the chain";
            const auto entries = handed();
            EXPECT_TRUE(contains(entries, m.erpHears + id));
        }
    }
}

// A requisition holding a line stored below zero (before the rule held) is handed to the ERP by neither member,
// as it is not submitted: 11360 naming the line, before the ERP hears of it, the requisition as it was.
TEST_P(ErpBridgeTest, ARequisitionHoldingALineBelowZeroIsNotHandedOver) {
    const auto r = requisition();
    const auto s = loaded(demo_, "AAAAAAAA-0000-0000-0000-0000000000E1");
    const std::int32_t req = dated();
    line(req, 1, "2", "40", "USD");
    line(req, 2, "1", "40", "USD");
    sqlPastTriggers("ReqItem", "UPDATE ReqItem SET OrderQty = -1 WHERE ReqID = ? AND LineNum = 2", {Variant(req)});
    setting("StartUp", "ERP Public Sector", "y");
    const std::string rows =
        "SELECT r.ReqStatusID, i.LineNum, i.OrderQty FROM Req r JOIN ReqItem i ON "
        "i.ReqID = r.ReqID WHERE r.ReqID = ? ORDER BY i.LineNum";
    const std::string before = stored(rows, {Variant(req)});
    for (const auto& [member, call] :
         {std::pair<const char*, std::function<bool()>>{"ERPSubmitReq", [&] { return r->ERPSubmitReq(s, req, true); }},
          {"ERPReSubmitReq", [&] { return r->ERPReSubmitReq(s, req, true); }}}) {
        SCOPED_TRACE(member);
        bridgeRecord()->Clear();
        EXPECT_FALSE(call());
        EXPECT_EQ(r->Error()->Number(), vbObjectError + 11360) << failure(*r);
        EXPECT_NE(r->Error()->Description().find("Line 2 of this requisition"), std::string::npos)
            << r->Error()->Description();
        EXPECT_EQ(stored(rows, {Variant(req)}), before);
        EXPECT_TRUE(handed().empty()) << "the ERP hears nothing";
    }
}

// "Req_Upd_ReqStatus_HandOver" writes only the bridge's two statuses, 1 and 3, and only over the statuses its
// hand-over starts from: an editable requisition, or with @Submitting the one its submission has just put into
// approval. Every other status given is refused, and every other status found (11336 for an ordered one, 11370
// for the rest), nothing written; a requisition without a row is refused too.
TEST_P(ErpBridgeTest, TheHandOverWritesOnlyItsStatusesOverItsOwn) {
    const std::int32_t req = dated();
    line(req, 1, "2", "40", "USD");
    approvedChain(req);
    sql("UPDATE Approval SET ApprovalStatusID = 3 WHERE ReqID = ?", {Variant(req)});
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    const std::string rows =
        "SELECT r.ReqStatusID, r.ReqStatusDate, i.ReqStatusID, a.ApprovalStatusID FROM Req r "
        "JOIN ReqItem i ON i.ReqID = r.ReqID JOIN Approval a ON a.ReqID = r.ReqID WHERE r.ReqID = ?";
    const auto handOver = [&](std::int32_t from, std::int32_t to, const Variant& submitting) {
        sql("UPDATE Req SET ReqStatusID = ?, ReqStatusDate = NULL WHERE ReqID = ?", {Variant(from), Variant(req)});
        sql("UPDATE ReqItem SET ReqStatusID = ? WHERE ReqID = ?", {Variant(from), Variant(req)});
        VariantList values{Variant(req), Variant(to)};
        if (!submitting.isEmpty()) values.push_back(submitting);
        const std::string before = stored(rows, {Variant(req)});
        const bool done = data->SqlExecSp("Req_Upd_ReqStatus_HandOver", {values});
        if (!done) {
            EXPECT_EQ(stored(rows, {Variant(req)}), before) << "nothing written";
        }
        return done;
    };
    for (const std::int32_t to : kStatuses) {
        SCOPED_TRACE("to " + std::to_string(to));
        const bool ours = to == db::kReqNotSubmitted || to == db::kReqReturned;
        EXPECT_EQ(handOver(db::kReqIncomplete, to, Variant()), ours) << data->Error()->Description();
        if (ours) {
            EXPECT_EQ(status(req), to);
        }
    }
    for (const std::int32_t from : kStatuses) {
        for (const Variant& submitting : {Variant(), Variant(false), Variant(true)}) {
            const bool intoApproval = !submitting.isEmpty() && vb::CBool(submitting);
            SCOPED_TRACE("from " + std::to_string(from) + (intoApproval ? ", submitting" : ""));
            const bool takes = db::isEditableReqStatus(from) || (intoApproval && from == db::kReqAwaitingApproval);
            EXPECT_EQ(handOver(from, db::kReqReturned, submitting), takes) << data->Error()->Description();
            if (takes) {
                EXPECT_EQ(stored("SELECT r.ReqStatusID, i.ReqStatusID, a.ApprovalStatusID FROM Req r JOIN ReqItem i ON "
                                 "i.ReqID = r.ReqID JOIN Approval a ON a.ReqID = r.ReqID WHERE r.ReqID = ?",
                                 {Variant(req)}),
                          "3|3|3|;")
                    << "the lines with it, the chain kept";
                continue;
            }
            EXPECT_EQ(data->Error()->Number(), vbObjectError + (from == db::kReqOrdered ? 11336 : 11370));
        }
    }
    EXPECT_FALSE(data->SqlExecSp("Req_Upd_ReqStatus_HandOver", {{Variant(req + 1), Variant(db::kReqReturned)}}));
    EXPECT_EQ(data->Error()->Description(), "No requisition " + std::to_string(req + 1));
}

// An approved requisition that the ERP refuses on its submission (integration without the public sector) stays
// approved: its submission fails with the ERP's refusal and no orders, and submitted again it is ordered. Set
// back to 1 it would have left its approval with its chain complete.
TEST_P(ErpBridgeTest, AnApprovedRequisitionTheErpRefusesStaysApproved) {
    const auto r = requisition();
    const auto s = loaded(demo_, "AAAAAAAA-0000-0000-0000-0000000000E2");
    setting("StartUp", "ERP Req Integration", "true");
    const std::int32_t req = dated();
    line(req, 1, "2", "40", "USD");
    sql("UPDATE Req SET ReqStatusID = 5 WHERE ReqID = ?", {Variant(req)});
    approvedChain(req);
    std::int32_t made = -1;
    for (const char* refusing : {"Send", "Load"}) {
        SCOPED_TRACE(refusing);
        bridgeRecord()->Clear();
        bridgeRecord()->SetAnswer(refusing, Variant(false));
        EXPECT_FALSE(r->SubmitReq(s, req, true, made));
        EXPECT_EQ(r->Error()->Number(), vbObjectError + 11316) << failure(*r);
        EXPECT_EQ(status(req), 5);
        EXPECT_EQ(orders(req), 0);
    }
    bridgeRecord()->Clear();
    ASSERT_TRUE(r->SubmitReq(s, req, true, made)) << failure(*r);
    EXPECT_EQ(status(req), 6);
    EXPECT_EQ(made, 1);
}

KX_INSTANTIATE_ENGINE_TESTS(ErpBridgeTest);

}  // namespace
}  // namespace kx::test
