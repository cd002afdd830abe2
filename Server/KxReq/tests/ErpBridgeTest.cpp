// The ERP bridge members on their own: what the bridge is handed and in which order, the status each
// outcome leaves, and cancellation by the ERP settings.
#include <gtest/gtest.h>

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

KX_INSTANTIATE_ENGINE_TESTS(ErpBridgeTest);

}  // namespace
}  // namespace kx::test
