// Who writes an order's status. The statuses a workflow decides (the order maker's New, the supplier's
// answers, the responses' and the reconciliation's) are refused at every general door, for every caller,
// with nothing written; a caller's own Sent and Cancelled move only from a status that allows them; the
// supplier check's writer writes only under the check's marker; and a sending and a cancelling at once
// end as one after the other would.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Database/procedures/DocumentStatus.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

using namespace kx::db;

class WorkflowStatusTest : public ReconcileTest {
protected:
    void SetUp() override {
        ReconcileTest::SetUp();
        if (IsSkipped()) return;
        Privileges grants(db().connectionString());
        buyer_ = newUser("orderbuyer", root_);
        for (const char* code : {"poc", "pop", "poe"}) grants.grant(buyer_, root_, code, 1);
        approver_ = newUser("bacholder", root_);
        grants.grant(approver_, root_, "bac", 2);
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        owner = current(demo_, root_, "A");
        buyer = current(buyer_, root_, "B");
    }
    std::int32_t newUser(const char* login, std::int32_t borg) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(std::string(login)), Variant(std::string(login)), Variant(borg)});
        return user(login);
    }
    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    // A session loaded from its row, as a page loads it at each request.
    std::shared_ptr<IKxSession> current(std::int32_t user, std::int32_t borg, const std::string& tag) {
        const std::string guid = tag + "0000000-0000-0000-0000-000000000001";
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, borg)) << s->Error()->Description();
        return s;
    }
    // The order's status with its date, its receive status, and its lines' statuses.
    std::string state() {
        return value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT CAST(POStatusDate AS VARCHAR(40)) FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT ReceiveStatusID FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value(
                   "SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = (SELECT POStatusID FROM PO "
                   "WHERE POID = ?)",
                   {Variant(po_), Variant(po_)}) +
               " " + value("SELECT CAST(SupplierNote AS VARCHAR(40)) FROM ReconcilePO WHERE POID = ?", {Variant(po_)});
    }
    void setStatus(std::int32_t status) {
        sql("UPDATE PO SET POStatusID = ? WHERE POID = ?", {Variant(status), Variant(po_)});
        sql("UPDATE POItem SET POStatusID = ? WHERE POID = ?", {Variant(status), Variant(po_)});
    }
    std::int32_t buyer_ = 0, approver_ = 0, europe_ = 0;
    std::shared_ptr<IKxSession> owner, buyer;
};

// The order stands where its header and lines may still be saved (New, To Be Adjusted), so the status given is
// what each door refuses; an order past those refuses the save itself (FinishedOrderTest).
TEST_P(WorkflowStatusTest, AWorkflowsStatusIsRefusedAtEveryDoorForEveryCaller) {
    struct Caller {
        const char* who;
        std::shared_ptr<IKxSession> session;
        bool edits;  // holds "poe" over the order: refused for the status, not the privilege
    } callers[] = {{"the purchaser", owner, true},
                   {"a buyer with poc", buyer, true},
                   {"an approver with only bac", current(approver_, root_, "C"), false},
                   {"a buyer of another organization", current(user("einkauf"), europe_, "D"), false}};
    // Each door writes the status given, the object's record read by the purchaser first.
    struct Door {
        const char* name;
        std::int32_t refusal;
        std::function<bool(const std::shared_ptr<IKxSession>&, std::int32_t, std::string&)> call;
    } doors[] = {
        {"UpdatePOStatus", kPOStatusOfWorkflow,
         [&](const auto& s, std::int32_t status, std::string& error) {
             const auto po = purchaseOrder();
             const bool ok = po->UpdatePOStatus(s, po_, status);
             error = failure(*po);
             return ok;
         }},
        {"UpdatePOStatusUnless", kPOStatusOfWorkflow,
         [&](const auto& s, std::int32_t status, std::string& error) {
             const auto po = purchaseOrder();
             const bool ok = po->UpdatePOStatusUnless(s, po_, status, kPOClosed);
             error = failure(*po);
             return ok;
         }},
        {"UpdateHeader, status", kPOStatusOfWorkflow,
         [&](const auto& s, std::int32_t status, std::string& error) {
             const auto po = purchaseOrder();
             EXPECT_TRUE(po->GetHeader(owner, po_, false)) << failure(*po);
             po->Header()->LetProperty("POStatusID", Variant(status));
             const bool ok = po->UpdateHeader(s, po_);
             error = failure(*po);
             return ok;
         }},
        {"UpdateHeader, receive status", kPOStatusOfWorkflow,
         [&](const auto& s, std::int32_t, std::string& error) {
             const auto po = purchaseOrder();
             EXPECT_TRUE(po->GetHeader(owner, po_, false)) << failure(*po);
             po->Header()->LetProperty("ReceiveStatusID", Variant(3));
             const bool ok = po->UpdateHeader(s, po_);
             error = failure(*po);
             return ok;
         }},
        {"UpdateItems", kPOStatusOfWorkflow,
         [&](const auto& s, std::int32_t status, std::string& error) {
             const auto po = purchaseOrder();
             EXPECT_TRUE(po->GetItems(owner, po_, 0)) << failure(*po);
             po->Items()->Item(Variant(1))->LetProperty("POStatusID", Variant(status));
             const bool ok = po->UpdateItems(s, po_);
             error = failure(*po);
             return ok;
         }},
        {"ReconcileOrder.UpdateHeader", 10926,
         [&](const auto& s, std::int32_t status, std::string& error) {
             const auto r = make<IReconcileOrder>("KxRecPO03.ReconcileOrder");
             EXPECT_TRUE(r->GetHeader(owner, po_, "")) << failure(*r);
             r->ReconcileHeader()->LetProperty("POStatusID", Variant(status));
             r->ReconcileHeader()->LetProperty("SupplierNote", Variant("changed"));
             const bool ok = r->UpdateHeader(s);
             error = failure(*r);
             return ok;
         }},
    };
    const std::int32_t statuses[] = {
        kPONew,     kPOAcknowledged, kPOPartReceived, kPOClosed,   kPOShipped,
        kPOUnknown, kPOResend,       kPOAdjust,       kPOAccepted, kPOAwaitingReconciliation};
    for (const std::int32_t present : {kPONew, kPOAdjust}) {
        setStatus(present);
        const std::string before = state();
        for (const Caller& c : callers)
            for (const Door& d : doors)
                for (const std::int32_t status : statuses) {
                    if (status == present) continue;
                    SCOPED_TRACE(std::string(c.who) + ", " + d.name + ", status " + std::to_string(status) + " over " +
                                 std::to_string(present));
                    std::string error;
                    EXPECT_FALSE(d.call(c.session, status, error));
                    if (c.edits) {
                        EXPECT_EQ(error.substr(0, error.find(' ')), std::to_string(d.refusal)) << error;
                    }
                    EXPECT_EQ(state(), before) << "nothing written";
                }
    }
}

// Reading and saving a header or lines unchanged still saves them: the statuses they carry are the order's.
TEST_P(WorkflowStatusTest, AHeaderAndLinesSavedAsReadKeepTheirStatus) {
    setStatus(kPOAdjust);
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetDetails(buyer, po_, Variant(false), 0)) << failure(*po);
    po->Header()->LetProperty("POName", Variant("Renamed"));
    ASSERT_TRUE(po->UpdateHeader(buyer, po_)) << failure(*po);
    ASSERT_TRUE(po->UpdateItems(buyer, po_)) << failure(*po);
    EXPECT_EQ(value("SELECT POName FROM PO WHERE POID = ?", {Variant(po_)}), "Renamed");
    EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), kPOAdjust);
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = ?", {Variant(po_), Variant(kPOAdjust)}), 2);
}

// A header save names the order's purchaser and organization too: one that would move the order where the
// caller's "poe" does not reach is refused as the order itself would be, and nothing is written.
TEST_P(WorkflowStatusTest, AHeaderSaveMovesNoOrderOutOfTheCallersReach) {
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetDetails(buyer, po_, Variant(false), 0)) << failure(*po);
    po->Header()->LetProperty("POName", Variant("Moved"));
    po->Header()->LetProperty("BorgID", Variant(europe_));
    EXPECT_FALSE(po->UpdateHeader(buyer, po_));
    EXPECT_EQ(po->Error()->Number(), vbObjectError + 10640) << failure(*po);
    EXPECT_EQ(number("SELECT BorgID FROM PO WHERE POID = ?", {Variant(po_)}), root_);
    EXPECT_NE(value("SELECT POName FROM PO WHERE POID = ?", {Variant(po_)}), "Moved");
}

// The caller's own statuses: Sent from New, Cancelled from a status that may be cancelled, each again over
// itself; from any other status refused, nothing written.
TEST_P(WorkflowStatusTest, SentAndCancelledMoveOnlyFromAStatusThatAllowsThem) {
    struct Case {
        std::int32_t from, to;
        bool moves;
    } cases[] = {{kPONew, kPOSent, true},           {kPOSent, kPOSent, true},
                 {kPOClosed, kPOSent, false},       {kPOAccepted, kPOSent, false},
                 {kPOCancelled, kPOSent, false},    {kPONew, kPOCancelled, true},
                 {kPOAccepted, kPOCancelled, true}, {kPOPartReceived, kPOCancelled, false},
                 {kPOClosed, kPOCancelled, false},  {kPOCancelled, kPOCancelled, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        setStatus(c.from);
        const auto po = purchaseOrder();
        EXPECT_EQ(po->UpdatePOStatus(buyer, po_, c.to), c.moves) << failure(*po);
        if (!c.moves) {
            EXPECT_EQ(po->Error()->Number(), vbObjectError + kPOStatusMoveRefused);
        }
        const std::int32_t stored = c.moves ? c.to : c.from;
        EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), stored);
        EXPECT_EQ(
            number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = ?", {Variant(po_), Variant(stored)}),
            2);
    }
}

// The supplier check's writer answers to the check's marker for this order and this session only.
TEST_P(WorkflowStatusTest, TheSupplierChecksWriterWritesOnlyUnderItsMarker) {
    setStatus(kPOSent);
    const auto po = purchaseOrder();
    {
        const utility::EngineHandOver other(*owner, utility::documents::kSupplierStatusCheck, po_ + 1);
        const utility::EngineHandOver anotherSession(*buyer, utility::documents::kSupplierStatusCheck, po_);
        const utility::EngineHandOver handOver(*owner, utility::documents::kOrder, po_);
        EXPECT_FALSE(po->UpdatePOStatusUnless(owner, po_, kPOAcknowledged, kPOClosed));
        EXPECT_EQ(po->Error()->Number(), vbObjectError + kPOStatusOfWorkflow);
    }
    EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), kPOSent);
    const utility::EngineHandOver check(*owner, utility::documents::kSupplierStatusCheck, po_);
    EXPECT_TRUE(po->UpdatePOStatusUnless(owner, po_, kPOAcknowledged, kPOClosed)) << failure(*po);
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = ?",
                     {Variant(po_), Variant(kPOAcknowledged)}),
              2);
}

// Two sessions at once, each pair a few times: a sending (from New) and a cancelling (from New or Sent), and a
// header save (read while the order was New) and a cancelling. Whichever runs first, the order ends cancelled
// with its lines: never sent over a cancelling, never given back the status a save read before.
TEST_P(WorkflowStatusTest, AMoveAndACancellingAtOnceEndCancelled) {
    const auto send = [&](const std::shared_ptr<IKxSession>& s) { purchaseOrder()->UpdatePOStatus(s, po_, kPOSent); };
    const auto save = [&](const std::shared_ptr<IKxSession>& s) {
        const auto po = purchaseOrder();
        EXPECT_TRUE(po->GetHeader(s, po_, false)) << failure(*po);
        po->Header()->LetProperty("POName", Variant("Renamed"));
        po->UpdateHeader(s, po_);
    };
    const std::function<void(const std::shared_ptr<IKxSession>&)> moves[] = {send, save};
    for (const auto& move : moves)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            setStatus(kPONew);
            std::atomic<int> ready{0};
            const auto together = [&](auto work) {
                ++ready;
                while (ready < 2) std::this_thread::yield();
                work();
            };
            std::thread first(together, [&] { move(owner); });
            std::thread second(together, [&] { purchaseOrder()->UpdatePOStatus(buyer, po_, kPOCancelled); });
            first.join();
            second.join();
            EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), kPOCancelled);
            EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = ?",
                             {Variant(po_), Variant(kPOCancelled)}),
                      2);
        }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(WorkflowStatusTest);

}  // namespace kx::test
