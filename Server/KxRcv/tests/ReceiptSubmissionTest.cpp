// Storing a receipt: the header, a line per template row and the order's receive status in one
// transaction; the refusals that leave nothing stored; what is taken from the order rather than the
// page; and receipts of one order from several sessions at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Platform/ado/Fields.h"
#include "Platform/com/Decimal.h"
#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

class ReceiptSubmissionTest : public ReceivingTest {
protected:
    // The value of a column of the receipts of the order, as text.
    std::string stored(const std::string& expression, std::int32_t po) {
        // Only the first row is returned, so with one receipt on the order this is the value of
        // its lowest line. The LEFT JOIN keeps a receipt without lines. The expression is pasted
        // into the SQL and must be a constant of the test.
        const auto rows = make<ICDataAccess>("KxUtility03.CDataAccess");
        rows->setConnString(db().connectionString());
        const auto found =
            rows->SqlExecStringRs("SELECT " + expression +
                                  " FROM Receipt r LEFT JOIN ReceiptItem ri ON ri.ReceiptID = r.ReceiptID "
                                  "WHERE r.DocID = " +
                                  std::to_string(po) + " ORDER BY ri.LineNum");
        return found ? vb::CStr(found->Collect(Variant(0))) : "none";
    }
    // A session of the demonstration user of its own (a UserSession row each).
    std::shared_ptr<IKxSession> anotherSession() {
        // The counter is padded to the 12 digits of the GUID's last group: the first session ends
        // in 000000000001. It is a plain int, so sessions are made on the test's own thread.
        const std::string n = std::to_string(++sessions_);
        return signedIn(demo_, "EEEEEEEE-0000-0000-0000-" + std::string(12 - n.size(), '0') + n);
    }
    // Submits the filled templates from several sessions at the same moment; the ids they got.
    std::vector<std::int32_t> atOnce(std::int32_t po, const std::vector<Filled>& templates) {
        // Sessions are made before a thread starts, because anotherSession() advances an unguarded
        // counter.
        std::vector<std::shared_ptr<IKxSession>> sessions;
        for (std::size_t i = 0; i < templates.size(); ++i) sessions.push_back(anotherSession());
        // Sized up front so that each thread writes an element of its own. No lock is needed, and
        // the ids are read only after the joins.
        std::vector<std::int32_t> ids(templates.size(), 0);
        std::atomic<std::size_t> ready{0};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < templates.size(); ++i) {
            threads.emplace_back([&, i] {
                const auto r = receipt();
                // A starting gate: each thread has its receipt object ready, counts itself in and
                // spins until the last one arrives. Without it the first submission could finish
                // before the last thread exists, and nothing would overlap.
                ++ready;
                while (ready < templates.size()) std::this_thread::yield();
                ids[i] = r->SubmitReceipt(sessions[i], templates[i].header, templates[i].lines, parms({}));
                // The only refusal let through is 10826, a correction that undoes more than was
                // received. A lock or deadlock error fails here. How many may be refused is for
                // the caller to check from the ids, where a refusal leaves 0.
                EXPECT_TRUE(ids[i] > 0 || r->Error()->Number() == vbObjectError + 10826) << failure(*r);
            });
        }
        // The threads hold references to this function's locals, so they must end before it
        // returns.
        for (auto& t : threads) t.join();
        (void)po;
        return ids;
    }
    int sessions_ = 0;
};

// Each row fills the templates of a new order, lets prepare spoil the templates or the order,
// submits, and compares the outcome with what is then stored. A new refusal needs only a new row.
TEST_P(ReceiptSubmissionTest, SubmissionTable) {
    using Prepare = std::function<void(std::int32_t po, Filled&)>;
    const auto nothing = [](std::int32_t, Filled&) {};
    const auto lineValue = [](std::int32_t row, const char* field, Variant value) {
        return [=](std::int32_t, Filled& f) {
            f.lines->MoveFirst();
            f.lines->Move(row);
            f.lines->setCollect(Variant(field), value);
        };
    };
    // Quantities have four decimals, so 0.00015 is stored as 0.0002. With 19 digits in all, 15
    // stand before the point: 1000000000000000 has 16 and is refused with either sign, while
    // 99999999999999.9 has 14 and fits.
    const struct {
        const char* what;
        VariantList received;
        Prepare prepare;
        std::int32_t message;  // 0: stored
        // Received-to-date of each order line after the submission, one entry per line, which is
        // why the case that adds a third line lists three.
        std::vector<std::string> toDate;
        std::int32_t status;
    } cases[] = {
        {"two lines", {qty("1"), qty("4")}, nothing, 0, {"1", "4"}, 2},
        {"both lines in full", {qty("2"), qty("10")}, nothing, 0, {"2", "10"}, 3},
        {"more than ordered", {qty("5"), qty("10.25")}, nothing, 0, {"5", "10.25"}, 3},
        {"a line of 0 and a fifth decimal", {qty("0"), qty("0.00015")}, nothing, 0, {"0", "0.0002"}, 2},
        {"no lines", {}, [](std::int32_t, Filled& f) { f.lines = nullptr; }, 0, {"0", "0"}, 1},
        {"a third line failing",
         {},
         [this](std::int32_t po, Filled& f) {
             sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, OrderQty) VALUES (?, 3, ?, 'x', 1)",
                 {Variant(po), Variant(acme_)});
             f = filled(demoSession_, po, {qty("1"), qty("1"), Variant::null()});
         },
         10825,
         {"0", "0", "0"},
         1},
        {"a quantity left out", {qty("1"), Variant::null()}, nothing, 10825, {"0", "0"}, 1},
        // A quantity its column cannot hold as stored: a Double is received as a Decimal of 15 digits.
        {"a Double its column rounds to 1E15", {qty("1"), Variant(999999999999999.9)}, nothing, 10828, {"0", "0"}, 1},
        {"a 16-digit Decimal", {qty("1000000000000000")}, nothing, 10828, {"0", "0"}, 1},
        {"a 16-digit correction", {qty("-1000000000000000")}, nothing, 10828, {"0", "0"}, 1},
        {"a packing slip its column rounds to 1E15",
         {qty("1")},
         lineValue(0, "PackingSlipQty", Variant(999999999999999.9)),
         10828,
         {"0", "0"},
         1},
        {"the largest with a fraction the column keeps",
         {qty("99999999999999.9")},
         nothing,
         0,
         {"99999999999999.9", "0"},
         2},
        {"a line not on the order", {qty("1")}, lineValue(1, "LineNum", Variant(99)), 10824, {"0", "0"}, 1},
        {"a line with another part", {qty("1")}, lineValue(0, "PartID", Variant(4711)), 10824, {"0", "0"}, 1},
        {"no header row",
         {qty("1")},
         [](std::int32_t, Filled& f) {
             // An open recordset that never had a row. The next case differs: under ADO's rules a
             // deleted row stays current until the cursor moves. Both must end in 10821.
             f.header = std::make_shared<ado::Recordset>();
             f.header->Fields()->Append("DocID", ado::adInteger);
             f.header->Open();
         },
         10821,
         {"0", "0"},
         1},
        {"a header whose only row was deleted",
         {qty("1")},
         [](std::int32_t, Filled& f) {
             f.header->MoveFirst();
             f.header->Delete();
         },
         10821,
         {"0", "0"},
         1},
        {"an order no longer open for receiving",
         {qty("1")},
         [this](std::int32_t po, Filled&) { sql("UPDATE PO SET POStatusID = 9 WHERE POID = ?", {Variant(po)}); },
         10823,
         {"0", "0"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new order for each case, since received-to-date adds up over an order's receipts and
        // one case would otherwise change the next one's figures.
        const std::int32_t po = sentOrder();
        Filled f = filled(demoSession_, po, c.received);
        // Runs after the templates were read. An order closed here was still open when its
        // templates were handed out, so the refusal has to come from the submission's own check of
        // the order.
        c.prepare(po, f);
        const auto r = receipt();
        const std::int32_t id = r->SubmitReceipt(demoSession_, f.header, f.lines, parms({}));
        if (c.message == 0) {
            EXPECT_GT(id, 0) << failure(*r);
            EXPECT_TRUE(r->Success());
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_FALSE(r->Success());
            EXPECT_EQ(r->Error()->Number(), vbObjectError + c.message) << failure(*r);
            // rfind with position 0 looks only at the start of the text, so this is a prefix test.
            // The space after the method name belongs to the location.
            EXPECT_EQ(r->Error()->Location().rfind("POReceipt::SubmitReceipt ", 0), 0u);
            EXPECT_EQ(receipts(po), 0) << "nothing stored";
        }
        // Checked for refusals too: the quantities must still be 0 and the status 1, so a
        // half-done submission shows even when it left no receipt header.
        EXPECT_EQ(receivedToDate(po), c.toDate);
        EXPECT_EQ(receiveStatus(po), c.status);
    }
}

// The page's copies of what the order says are not stored: the order's number, document type, part
// values and ordered quantity are; the user and organization are the session's.
TEST_P(ReceiptSubmissionTest, WhatTheOrderSaysIsTakenFromTheOrder) {
    const std::int32_t po = sentOrder();
    Filled f = filled(demoSession_, po, {qty("1")});
    // DocNum, DocType and SysUserID are forged and must be ignored. CartonCnt and Carrier are the
    // receiver's own entries and must arrive as typed, so the test also fails if the whole header
    // were ignored.
    for (const auto& [field, value] : {std::pair{"DocNum", Variant("FAKE-1")}, std::pair{"DocType", Variant(7)},
                                       std::pair{"SysUserID", Variant(clerk_)}, std::pair{"CartonCnt", Variant(3)},
                                       std::pair{"Carrier", Variant("Swift")}})
        f.header->setCollect(Variant(field), value);
    f.lines->MoveFirst();
    f.lines->setCollect(Variant("OrderQty"), qty("999"));
    f.lines->setCollect(Variant("PartDesc"), Variant("Changed"));
    f.lines->setCollect(Variant("Comments"), Variant("Box dented"));
    const auto r = receipt();
    ASSERT_GT(r->SubmitReceipt(demoSession_, f.header, f.lines, parms({})), 0) << failure(*r);
    const struct {
        const char* expression;
        std::string value;
    } expected[] = {
        {"r.DocNum", "PO" + std::to_string(po)},
        {"r.DocType", "2"},
        {"r.SysUserID", std::to_string(demo_)},
        {"r.BorgID", std::to_string(root_)},
        {"r.CartonCnt", "3"},
        {"r.Carrier", "Swift"},
        {"ri.OrderQty", "2"},
        {"ri.PartDesc", "Part 1"},
        {"ri.Comments", "Box dented"},
        {"ri.ReceiptItemStatusID", "0"},
    };
    for (const auto& e : expected) EXPECT_EQ(stored(e.expression, po), e.value) << e.expression;
}

TEST_P(ReceiptSubmissionTest, ACorrectionMayUndoWhatWasReceivedButNoMore) {
    const std::int32_t po = sentOrder();
    ASSERT_GT(receive(demoSession_, po, {qty("1.5")}), 0);
    const auto r = receipt();
    // One step of the fourth decimal too much: 1.5 - 1.5001 would leave -0.0001. The exact -1.5
    // afterwards is accepted and takes the order's status back to 1.
    EXPECT_EQ(receive(demoSession_, po, {qty("-1.5001")}, r), 0);
    EXPECT_EQ(r->Error()->Number(), vbObjectError + 10826) << failure(*r);
    EXPECT_EQ(receivedToDate(po), (std::vector<std::string>{"1.5", "0"}));
    EXPECT_GT(receive(demoSession_, po, {qty("-1.5")}, r), 0) << failure(*r);
    EXPECT_EQ(receivedToDate(po), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(receiveStatus(po), 1);
}

TEST_P(ReceiptSubmissionTest, ANewIdThatIsNoIdRollsBack) {
    const std::int32_t po = sentOrder();
    const Filled f = filled(demoSession_, po, {qty("1")});
    const ReplacedProcedure noId("Receipt_Ins", [](ado::ProcedureCall& call) {
        call.execute("UPDATE PO SET POName = 'touched' WHERE POID = ?", {call.arg(0)});
        call.returnRows("SELECT 0 AS ReceiptID");
    });
    const auto r = receipt();
    EXPECT_EQ(r->SubmitReceipt(demoSession_, f.header, f.lines, parms({})), 0);
    EXPECT_EQ(failure(*r), "10822 at [POReceipt::SubmitReceipt ]");
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POName = 'touched'"), 0) << "rolled back";
}

// A receipt of many lines goes to the server in several calls of several statements each: every line
// is stored, or, when one late line fails, none.
TEST_P(ReceiptSubmissionTest, AReceiptOfManyLinesIsStoredWholeOrNotAtAll) {
    constexpr int kLines = 1201;
    const std::int32_t po = sentOrder();
    sql("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLines) +
            ") INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, OrderQty) "
            "SELECT CAST(? AS INTEGER), i, CAST(? AS INTEGER), 'Bulk', 1 FROM n",
        {Variant(po), Variant(acme_)});
    const VariantList ones(kLines, qty("1"));
    const auto r = receipt();
    ASSERT_GT(receive(demoSession_, po, ones, r), 0) << failure(*r);
    EXPECT_EQ(receiptLines(), kLines);
    // Together with the count above this shows each line stored exactly once; a batch sent twice
    // in place of another would keep the total but lose distinct line numbers.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT LineNum) FROM ReceiptItem WHERE ReceivedQty = 1"), kLines);
    EXPECT_EQ(receiveStatus(po), 2);

    Filled late = filled(demoSession_, po, ones);
    late.lines->MoveFirst();
    late.lines->Move(kLines - 2);
    late.lines->setCollect(Variant("PartID"), Variant(4711));
    EXPECT_EQ(r->SubmitReceipt(demoSession_, late.header, late.lines, parms({})), 0);
    EXPECT_EQ(r->Error()->Number(), vbObjectError + 10824) << failure(*r);
    EXPECT_EQ(receipts(po), 1);
    EXPECT_EQ(receiptLines(), kLines);
}

// Receipts of one order from several sessions at the same moment: every one is stored and
// received-to-date is their sum; of two corrections that together would undo more than was received,
// exactly one is stored.
TEST_P(ReceiptSubmissionTest, SessionsReceivingOneOrderAtOnce) {
    const std::int32_t po = sentOrder();
    // Both templates are read before either receipt is stored and so show nothing received. The
    // sum 1.25 + 2 = 3.25 comes out only if the submission does not rely on the template's
    // received-to-date.
    std::vector<Filled> two{filled(demoSession_, po, {qty("1.25")}), filled(demoSession_, po, {qty("2")})};
    for (const std::int32_t id : atOnce(po, two)) EXPECT_GT(id, 0);
    EXPECT_EQ(receivedToDate(po), (std::vector<std::string>{"3.25", "0"}));

    std::vector<Filled> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(filled(demoSession_, po, {qty("0"), qty("1")}));
    for (const std::int32_t id : atOnce(po, eight)) EXPECT_GT(id, 0);
    EXPECT_EQ(receivedToDate(po), (std::vector<std::string>{"3.25", "8"}));
    EXPECT_EQ(receiveStatus(po), 2);

    std::vector<Filled> corrections{filled(demoSession_, po, {qty("0"), qty("-5")}),
                                    filled(demoSession_, po, {qty("0"), qty("-5")})};
    const auto ids = atOnce(po, corrections);
    EXPECT_EQ((ids[0] > 0) + (ids[1] > 0), 1);
    EXPECT_EQ(receivedToDate(po), (std::vector<std::string>{"3.25", "3"}));
}

// A receipt and the buyer's cancelling of the same sent order at once, a few times: whichever runs first, the
// other is refused (a cancelled order takes no receipt; an order received against is not cancelled, 10662),
// so no order ends cancelled with goods received against it.
TEST_P(ReceiptSubmissionTest, AReceiptAndACancellingAtOnceNeverBothHappen) {
    // Which side wins is up to the scheduler, so the race is run several times, each on an order
    // of its own.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t po = sentOrder();
        const Filled one = filled(demoSession_, po, {qty("1")});
        const auto canceller = anotherSession();
        // The template and the second session are ready by now, so only the two competing calls
        // run after the gate opens.
        std::atomic<int> ready{0};
        // The result variables are not atomic: one thread writes each, and they are read only
        // after both joins.
        bool cancelled = false;
        std::int32_t id = 0;
        const auto together = [&](auto work) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            work();
        };
        std::thread cancel(together, [&] {
            cancelled = make<IPurchaseOrder>("KxPO03.PurchaseOrder")->UpdatePOStatus(canceller, po, 10);
        });
        std::thread receive(together,
                            [&] { id = receipt()->SubmitReceipt(demoSession_, one.header, one.lines, parms({})); });
        cancel.join();
        receive.join();
        // Exactly one of the two succeeded. Both succeeding and both being refused fail alike, and
        // the stored status and receipt count must then agree with the winner.
        EXPECT_NE(cancelled, id > 0);
        EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po)}), cancelled ? 10 : 2);
        EXPECT_EQ(receipts(po), cancelled ? 0 : 1);
    }
}

}  // namespace

// A TEST_P body runs only for the parameters it is instantiated with, so without this line none of
// the tests above would run.
KX_INSTANTIATE_ENGINE_TESTS(ReceiptSubmissionTest);

}  // namespace kx::test
