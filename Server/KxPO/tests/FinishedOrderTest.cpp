// A finished order stays as it finished. The buyer's header, line and cost-row writes change an order only while
// its status allows editing (New, To Be Adjusted); once sent, received, accepted or cancelled they are refused,
// each with a message of its own, for every caller that may edit the order, and its lines, cost rows and totals
// stay as they were. A header save takes its totals from the lines, never from the caller. An order is deleted
// only while it was never sent; one anything was received against is neither deleted nor cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Testing/FrameFailure.h"
#include "Testing/OrderTesting.h"
#include "Testing/ScopedClock.h"

namespace kx::test {
namespace {

using namespace kx::db;

class FinishedOrderTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        po_ = acmeOrder(demo_, req_);
        owner = loaded(demo_, "AAAAAAAA-0000-0000-0000-0000000000F1");
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('peerbuyer', 'peerbuyer', ?)", {Variant(root_)});
        const std::int32_t peer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'peerbuyer'");
        for (const char* code : {"pop", "poe", "pol"}) Privileges(db().connectionString()).grant(peer, root_, code, 1);
        buyer = loaded(peer, "BBBBBBBB-0000-0000-0000-0000000000F2");
        split();
    }

    // This test's order in a status, a receive status, with a receipt or none.
    void put(std::int32_t status, std::int32_t received, bool receipt) { putOrder(po_, status, received, receipt); }
    // Line 1 of the order charged whole to cost centre 1001 (distribution 1).
    void split() {
        sql("INSERT INTO POCostDistrib (POID, LineNum, DistribNum, CostCenterID, DistribPct) VALUES (?, 1, 1, 1001, "
            "100)",
            {Variant(po_)});
    }
    // Everything a finished order keeps: its header's name and totals, every line's values and cost rows.
    std::string snapshot() {
        std::string text;
        const auto add = [&](const std::string& query) { text += stored(query, {Variant(po_)}) + "\n"; };
        add("SELECT POName, SubTotal, TotalSalesTaxAmt, TotalAmtDue, POStatusID, ReceiveStatusID FROM PO "
            "WHERE POID = ?");
        add("SELECT LineNum, PartDesc, OrderQty, UnitPrice, ActualPrice, SalesTaxAmt, POStatusID FROM POItem "
            "WHERE POID = ? ORDER BY LineNum");
        add("SELECT LineNum, DistribNum, CostCenterID, DistribPct FROM POCostDistrib WHERE POID = ? "
            "ORDER BY LineNum, DistribNum");
        return text;
    }
    // An amount of the order as a number (Null as 0).
    double amount(const std::string& query) {
        const auto rows = db().connect()->session().query(query, {Variant(po_)});
        const Variant v = rows.rowSet->rows[0][0];
        return v.isNull() ? 0 : vb::CDbl(v);
    }
    // The error an object's failed call left, with its text.
    static std::string failed(const IKxFrame& object) { return failure(object) + " " + object.Error()->Description(); }

    // A writer called by a session on a new object, as `made` makes it; the error the object left, with its text,
    // in `error`.
    using Session = std::shared_ptr<IKxSession>;
    using Writer = std::function<bool(const Session&, std::string& error)>;
    template <class Object>
    static Writer on(std::function<std::shared_ptr<Object>()> made, std::function<bool(Object&, const Session&)> call) {
        return [made, call](const Session& s, std::string& error) {
            const auto object = made();
            const bool ok = call(*object, s);
            error = failed(*object);
            return ok;
        };
    }
    Writer onOrder(std::function<bool(IPurchaseOrder&, const Session&)> call) {
        return on<IPurchaseOrder>([this] { return purchaseOrder(); }, std::move(call));
    }
    Writer onSplits(std::function<bool(IPOCostDistribs&, const Session&)> call) {
        return on<IPOCostDistribs>([this] { return make<IPOCostDistribs>("KxPO03.POCostDistribs"); }, std::move(call));
    }
    Writer onCostRow(std::int32_t number, std::int32_t centre, std::int32_t pct,
                     std::function<bool(IPOCostDistrib&, const Session&)> call) {
        return on<IPOCostDistrib>([=, this] { return costRow(number, centre, pct); }, std::move(call));
    }
    // A cost row of the order's line 1 with its number, centre and percentage.
    std::shared_ptr<IPOCostDistrib> costRow(std::int32_t number, std::int32_t centre, std::int32_t pct) {
        const auto row = make<IPOCostDistrib>("KxPO03.POCostDistrib");
        for (const auto& [name, value] : {std::pair<const char*, std::int32_t>{"POID", po_},
                                          {"LineNum", 1},
                                          {"DistribNum", number},
                                          {"CostCenterID", centre},
                                          {"DistribPct", pct}})
            row->LetProperty(name, Variant(value));
        return row;
    }

    // The writers, each as a buyer uses it: lines x1000 and price x10, 4,000 desks added, a line deleted, the
    // header renamed with totals of 1; line 1's cost row 1 deleted, a row added, the line's rows replaced by two
    // saves, the line's rows deleted; the order deleted.
    struct Door {
        const char* name;
        std::int32_t refusal;
        Writer write;
    };
    std::vector<Door> doors() {
        return {
            {"UpdateItems", 10660, onOrder([&](IPurchaseOrder& po, const auto& s) {
                 EXPECT_TRUE(po.GetItems(owner, po_, 0)) << failure(po);
                 for (std::int32_t line = 1; line <= 2; ++line) {
                     const auto item = po.Items()->Item(Variant(line));
                     item->LetProperty("OrderQty", Variant(vb::CDbl(item->Property("OrderQty")) * 1000));
                     item->LetProperty("UnitPrice", Variant(vb::CDbl(item->Property("UnitPrice")) * 10));
                 }
                 return po.UpdateItems(s, po_);
             })},
            {"AddItems", 10660, onOrder([&](IPurchaseOrder& po, const auto& s) {
                 const auto items = make<IPOItems>("KxPO03.POItems");
                 const auto line = make<IPOItem>("KxPO03.POItem");
                 line->LetProperty("SupplierID", Variant(acme_));
                 line->LetProperty("PartDesc", Variant("Desk"));
                 line->LetProperty("OrderQty", Variant(4000));
                 line->LetProperty("UnitPrice", Variant(250));
                 items->Add(line, "");
                 std::int32_t costCentre = 0;
                 return po.AddItems(s, items, po_, costCentre);
             })},
            {"DeleteItems", 10660, onOrder([&](IPurchaseOrder& po, const auto& s) {
                 const auto items = make<IPOItems>("KxPO03.POItems");
                 const auto line = make<IPOItem>("KxPO03.POItem");
                 line->LetProperty("LineNum", Variant(2));
                 items->Add(line, "");
                 return po.DeleteItems(s, items, po_);
             })},
            {"UpdateHeader", 10660, onOrder([&](IPurchaseOrder& po, const auto& s) {
                 EXPECT_TRUE(po.GetHeader(owner, po_, false)) << failure(po);
                 po.Header()->LetProperty("POName", Variant("Renamed"));
                 po.Header()->LetProperty("SubTotal", Variant(1));
                 po.Header()->LetProperty("TotalAmtDue", Variant(1));
                 return po.UpdateHeader(s, po_);
             })},
            {"POCostDistrib.Delete", 10660,
             onCostRow(1, 1001, 100, [](IPOCostDistrib& row, const auto& s) { return row.Delete(s); })},
            {"POCostDistrib.AddNew", 10660,
             onCostRow(2, 1005, 10, [](IPOCostDistrib& row, const auto& s) { return row.AddNew(s); })},
            {"POCostDistribs.SaveCostCenters", 10660, onSplits([&](IPOCostDistribs& splits, const auto& s) {
                 return splits.SaveCostCenters(s, po_, 1, Variant("1002;1003"), Variant("60;40"), ";");
             })},
            {"POCostDistribs.Save", 10660, onSplits([&](IPOCostDistribs& splits, const auto& s) {
                 splits.Add(costRow(5, 1004, 100));
                 return splits.Save(s);
             })},
            {"POCostDistribs.Delete", 10660,
             onSplits([&](IPOCostDistribs& splits, const auto& s) { return splits.Delete(s, po_, 1); })},
            {"Delete", 10661, onOrder([&](IPurchaseOrder& po, const auto& s) { return po.Delete(s, po_); })},
        };
    }
    // The order deleted by its purchaser, or the number and text of the refusal.
    std::string deletion() {
        const auto po = purchaseOrder();
        if (po->Delete(owner, po_)) return "deleted";
        return std::to_string(po->Error()->Number() - vbObjectError) + " " + po->Error()->Description();
    }

    std::int32_t req_ = 0, po_ = 0;
    std::shared_ptr<IKxSession> owner, buyer;
};

// Every writer x every status past editing (and the receive statuses) x every caller who may edit the order:
// refused with the writer's own message, and the order's lines and totals as they were.
TEST_P(FinishedOrderTest, AFinishedOrdersLinesAndTotalsNeverChange) {
    const struct State {
        const char* name;
        std::int32_t status, received;
    } states[] = {{"sent", kPOSent, 1},
                  {"sent, received in part", kPOSent, 2},
                  {"sent, received in full", kPOSent, 3},
                  {"acknowledged", kPOAcknowledged, 1},
                  {"received in part", kPOPartReceived, 2},
                  {"shipped", kPOShipped, 1},
                  {"closed", kPOClosed, 3},
                  {"cancelled", kPOCancelled, 1},
                  {"awaiting reconciliation", kPOAwaitingReconciliation, 1},
                  {"to be resent", kPOResend, 1},
                  {"accepted", kPOAccepted, 1},
                  {"status unknown", kPOUnknown, 1}};
    const struct Caller {
        const char* who;
        std::shared_ptr<IKxSession> session;
    } callers[] = {{"the purchaser", owner}, {"a buyer of the organization", buyer}};
    for (const State& state : states) {
        put(state.status, state.received, state.received > 1);
        const std::string before = snapshot();
        for (const Caller& c : callers)
            for (const Door& d : doors()) {
                SCOPED_TRACE(std::string(state.name) + ", " + c.who + ", " + d.name);
                std::string error;
                EXPECT_FALSE(d.write(c.session, error));
                EXPECT_EQ(error.substr(0, error.find(' ')), std::to_string(d.refusal)) << error;
                EXPECT_EQ(snapshot(), before);
            }
    }
}

// The refusal names the status found and the statuses that allow the write, as the code table says.
TEST_P(FinishedOrderTest, TheRefusalNamesTheStatusFoundAndTheEditableOnes) {
    put(kPOSent, 1, false);
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetItems(owner, po_, 0)) << failure(*po);
    EXPECT_FALSE(po->UpdateItems(owner, po_));
    EXPECT_EQ(po->Error()->Description(),
              "This purchase order is Sent to Supplier (2) and can no longer be changed: an order is changed only "
              "while New (1) or To Be Adjusted (66).");
    EXPECT_FALSE(po->Delete(owner, po_));
    EXPECT_EQ(po->Error()->Description(),
              "This purchase order is Sent to Supplier (2) and is not deleted: an order is deleted only while New "
              "(1) and not yet dispatched; one sent is cancelled.");
}

// New and To Be Adjusted orders stay the buyer's to edit, by the purchaser and by a buyer of the organization:
// each writer writes, and a header save leaves the totals its lines sum to, whatever the header said. (Which
// of them may be deleted: AnOrderIsDeletedOnlyWhileItWasNeverSent.)
TEST_P(FinishedOrderTest, AnEditableOrderIsEditedAndItsTotalsFollowItsLines) {
    for (const std::int32_t status : {kPONew, kPOAdjust})
        for (const auto& s : {owner, buyer}) {
            SCOPED_TRACE(status);
            po_ = acmeOrder(demo_, req_);
            split();
            put(status, 1, false);
            for (const Door& d : doors()) {
                if (std::string(d.name) == "Delete") continue;
                SCOPED_TRACE(d.name);
                const std::string before = snapshot();
                std::string error;
                EXPECT_TRUE(d.write(s, error)) << error;
                EXPECT_NE(snapshot(), before);
                if (std::string(d.name) != "UpdateHeader") continue;
                // Lines 2,000 x 45.00 with tax 0.90 and 4,000 desks x 250.00: line 2 deleted, the header's 1s ignored.
                EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ? AND POName = 'Renamed'", {Variant(po_)}), 1);
                EXPECT_DOUBLE_EQ(amount("SELECT SubTotal FROM PO WHERE POID = ?"), 1090000);
                EXPECT_DOUBLE_EQ(amount("SELECT TotalSalesTaxAmt FROM PO WHERE POID = ?"), 0.9);
                EXPECT_DOUBLE_EQ(amount("SELECT TotalAmtDue FROM PO WHERE POID = ?"), 1090000.9);
            }
        }
}

// An order anything was received against is neither deleted nor cancelled, whatever its status allows: a
// receipt stored, or a receive status past "not received". Nothing changes; the engine's own text never shows.
TEST_P(FinishedOrderTest, AnOrderReceivedAgainstIsNeitherDeletedNorCancelled) {
    const struct Case {
        const char* name;
        std::int32_t status, received;
        bool receipt;
        std::int32_t deleteRefusal, cancelRefusal;
    } cases[] = {{"new with a receipt", kPONew, 1, true, 10662, 10662},
                 {"to be adjusted, received in part", kPOAdjust, 2, false, 10661, 10662},
                 {"sent, received in part", kPOSent, 2, true, 10661, 10662},
                 {"sent, received in full", kPOSent, 3, true, 10661, 10662},
                 {"accepted, received in part", kPOAccepted, 2, false, 10661, 10662},
                 {"received in part", kPOPartReceived, 2, true, 10661, 10662}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.status, c.received, c.receipt);
        const std::string before = snapshot();
        const auto po = purchaseOrder();
        EXPECT_FALSE(po->Delete(owner, po_));
        EXPECT_EQ(po->Error()->Number(), vbObjectError + c.deleteRefusal) << failure(*po);
        EXPECT_FALSE(po->UpdatePOStatus(owner, po_, kPOCancelled));
        EXPECT_EQ(po->Error()->Number(), vbObjectError + c.cancelRefusal) << failure(*po);
        EXPECT_EQ(snapshot(), before);
    }
    put(kPOSent, 2, true);
    const auto po = purchaseOrder();
    EXPECT_FALSE(po->UpdatePOStatus(owner, po_, kPOCancelled));
    EXPECT_EQ(po->Error()->Description(),
              "Goods have been received against this purchase order (Partially Received (2)): it is neither "
              "deleted nor cancelled.");
}

// An order is deleted only while it was never sent: New, and no dispatch begun. One whose dispatch began (the
// dispatcher's mark, its Sent status lost, or only a row of the dispatch log its database shares), one its supplier
// answered (To Be Adjusted) and one sent whose supplier's status check reports it New are refused with the message that
// says to cancel it, and keep everything; a New order never dispatched goes, with its lines and cost rows.
TEST_P(FinishedOrderTest, AnOrderIsDeletedOnlyWhileItWasNeverSent) {
    const std::string refused = "10661 This purchase order is ";
    const std::string only =
        " and is not deleted: an order is deleted only while New (1) and not yet dispatched; one sent is cancelled.";
    const struct Case {
        const char* name;
        std::int32_t status;
        bool dispatched, logged, answeredNew;
        std::string outcome;
    } cases[] = {
        {"new, its dispatch begun and its Sent status lost", kPONew, true, false, false,
         refused + "New (1), dispatched to its supplier," + only},
        {"new, in the log of its own database, unmarked", kPONew, false, true, false,
         refused + "New (1), dispatched to its supplier," + only},
        {"to be adjusted", kPOAdjust, false, false, false, refused + "To Be Adjusted (66)" + only},
        {"sent, reported New by its supplier", kPOSent, false, false, true, refused + "Sent to Supplier (2)" + only},
        {"new, never dispatched", kPONew, false, false, false, "deleted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.status, 1, false);
        sql("UPDATE PO SET DispatchedDate = NULL WHERE POID = ?", {Variant(po_)});
        sql("DELETE FROM DispatchLog");
        if (c.logged)
            sql("INSERT INTO DispatchLog (RefID, EboID, POID, DispatchDate) VALUES ('REF-1', 1, ?, CURRENT_TIMESTAMP)",
                {Variant(po_)});
        if (c.dispatched) {
            const auto dispatcher = purchaseOrder();
            EXPECT_TRUE(dispatcher->MarkDispatched(owner, po_)) << failure(*dispatcher);
        }
        if (c.answeredNew) {
            const utility::EngineHandOver check(*owner, utility::documents::kSupplierStatusCheck, po_);
            const auto po = purchaseOrder();
            EXPECT_TRUE(po->UpdatePOStatusUnless(owner, po_, kPONew, kPONew)) << failure(*po);
        }
        const std::string before = snapshot();
        EXPECT_EQ(deletion(), c.outcome);
        if (c.outcome != "deleted") {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        for (const char* table : {"PO", "POItem", "POCostDistrib"})
            EXPECT_EQ(number(std::string("SELECT COUNT(*) FROM ") + table + " WHERE POID = ?", {Variant(po_)}), 0)
                << table;
    }
}

// The dispatcher's mark keeps the first dispatch's time, changes nothing else of the order, and fails for an
// order deleted before it, so the dispatcher never sends one.
TEST_P(FinishedOrderTest, TheDispatchMarkKeepsItsFirstTimeAndFailsForAnOrderGone) {
    const auto dispatcher = purchaseOrder();
    const std::string before = snapshot();
    {
        const ScopedClock first(vb::DateSerial(2026, 12, 1));
        EXPECT_TRUE(dispatcher->MarkDispatched(owner, po_)) << failure(*dispatcher);
    }
    {
        const ScopedClock again(vb::DateSerial(2026, 12, 2));
        EXPECT_TRUE(dispatcher->MarkDispatched(owner, po_)) << failure(*dispatcher);
    }
    EXPECT_EQ(stored("SELECT DispatchedDate FROM PO WHERE POID = ?", {Variant(po_)}), "12/1/2026|;");
    EXPECT_EQ(snapshot(), before);

    std::int32_t otherReq = 0;
    const std::int32_t other = acmeOrder(demo_, otherReq);
    EXPECT_TRUE(purchaseOrder()->Delete(owner, other));
    EXPECT_FALSE(dispatcher->MarkDispatched(owner, other));
    EXPECT_NE(failed(*dispatcher).find("No purchase order " + std::to_string(other)), std::string::npos)
        << failed(*dispatcher);
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(other)}), 0);
}

// A dispatch and a deletion of a New order at once, a few times: either the order is marked and kept, or it is
// deleted and its mark refused (the dispatcher then does not send it); never marked and deleted.
TEST_P(FinishedOrderTest, ADispatchAndADeletionAtOnceNeverLoseADispatchedOrder) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::int32_t req = 0;
        const std::int32_t po = acmeOrder(demo_, req);
        std::atomic<int> ready{0};
        bool marked = false, deleted = false;
        const auto together = [&](auto work) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            work();
        };
        std::thread dispatch(together, [&] { marked = purchaseOrder()->MarkDispatched(owner, po); });
        std::thread deletion(together, [&] { deleted = purchaseOrder()->Delete(buyer, po); });
        dispatch.join();
        deletion.join();
        EXPECT_NE(marked, deleted) << "marked " << marked << ", deleted " << deleted;
        EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(po)}), marked ? 1 : 0);
    }
}

// 10652 and 10653 name the order's status found and what a caller may set from it.
TEST_P(FinishedOrderTest, StatusRefusalsNameTheStatusFoundAndTheCallersStatuses) {
    put(kPOAcknowledged, 1, false);
    const auto po = purchaseOrder();
    EXPECT_FALSE(po->UpdatePOStatus(owner, po_, kPOClosed));
    EXPECT_EQ(po->Error()->Description(),
              "This purchase order status is set by its own workflow only: the order holds status Acknowledged (3), "
              "and the call gave status 9. A caller sets only Sent to Supplier (2) or Cancelled (10), through the "
              "order's status member.");
    EXPECT_FALSE(po->UpdatePOStatus(owner, po_, kPOSent));
    EXPECT_EQ(po->Error()->Description(),
              "The purchase order's present status does not allow this status: the order holds status Acknowledged "
              "(3), and from it a caller sets Cancelled (10).");
    put(kPOClosed, 1, false);
    EXPECT_FALSE(po->UpdatePOStatus(owner, po_, kPOCancelled));
    EXPECT_EQ(po->Error()->Number(), vbObjectError + kPOStatusMoveRefused) << failure(*po);
    EXPECT_NE(po->Error()->Description().find("the order holds status Closed (9), and from it a caller sets none."),
              std::string::npos)
        << failure(*po);
    put(kPOAdjust, 1, false);
    EXPECT_FALSE(po->UpdatePOStatusUnless(owner, po_, kPOClosed, kPOClosed));
    EXPECT_EQ(po->Error()->Description(),
              "This purchase order status is set by its own workflow only: the order holds status To Be Adjusted "
              "(66), and the call gave status 9. A caller sets only Sent to Supplier (2) or Cancelled (10), through "
              "the order's status member.");
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(FinishedOrderTest);

}  // namespace kx::test
