// A receipt line holds no packing slip quantity below zero, by any writer, and is not made against an order line
// ordered below zero (stored before the rule held): refused with the receipt's own message, nothing stored. A
// received quantity below zero stays what it is, a correction of earlier receipts.
#include <gtest/gtest.h>

#include <string>

#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

class ReceiptLineFiguresTest : public ReceivingTest {
protected:
    std::string everything() {
        return stored("SELECT COUNT(*) FROM Receipt") +
               stored(
                   "SELECT ReceiptID, LineNum, OrderQty, ReceivedQty, PackingSlipQty FROM ReceiptItem "
                   "ORDER BY ReceiptID, LineNum") +
               stored("SELECT POID, ReceiveStatusID FROM PO ORDER BY POID");
    }
    // The order's templates with line 1 received as given (its packing slip too) and line 2 received whole.
    Filled firstLine(std::int32_t po, const Variant& received, const Variant& packingSlip) {
        Filled f = filled(demoSession_, po, {received, qty("10")});
        f.lines->MoveFirst();
        f.lines->setCollect(Variant("PackingSlipQty"), packingSlip);
        return f;
    }
};

TEST_P(ReceiptLineFiguresTest, APackingSlipBelowZeroOrALineOrderedBelowZeroIsNotReceived) {
    const std::int32_t po = sentOrder();
    const std::string before = everything();
    for (const Variant& packingSlip : {qty("-1"), qty("-0.0001")}) {
        SCOPED_TRACE(vb::CStr(packingSlip));
        const Filled f = firstLine(po, qty("2"), packingSlip);
        const auto r = receipt();
        EXPECT_EQ(r->SubmitReceipt(demoSession_, f.header, f.lines, parms({})), 0);
        EXPECT_EQ(r->Error()->Number(), vbObjectError + 10830) << failure(*r);
        EXPECT_EQ(r->Error()->Description(), "A negative packing slip quantity is not allowed.");
        EXPECT_EQ(everything(), before) << "nothing stored";
    }
    // A line stored ordered below zero: nothing is received against the order until it is mended.
    sqlPastTriggers("POItem", "UPDATE POItem SET OrderQty = -2 WHERE POID = ? AND LineNum = 1", {Variant(po)});
    const auto r = receipt();
    const Filled f = firstLine(po, qty("2"), qty("2"));
    EXPECT_EQ(r->SubmitReceipt(demoSession_, f.header, f.lines, parms({})), 0);
    EXPECT_EQ(r->Error()->Number(), vbObjectError + 10831) << failure(*r);
    EXPECT_EQ(everything(), before) << "nothing stored";

    // Mended, the line is received; a correction below zero then undoes part of it.
    sql("UPDATE POItem SET OrderQty = 2 WHERE POID = ? AND LineNum = 1", {Variant(po)});
    const Filled ok = firstLine(po, qty("2"), qty("0"));
    ASSERT_GT(receipt()->SubmitReceipt(demoSession_, ok.header, ok.lines, parms({})), 0);
    const Filled correction = firstLine(po, qty("-1"), qty("0"));
    correction.lines->setCollect(Variant("Comments"), Variant("One returned"));
    const auto back = receipt();
    EXPECT_GT(back->SubmitReceipt(demoSession_, correction.header, correction.lines, parms({})), 0) << failure(*back);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ReceiptLineFiguresTest);

}  // namespace kx::test
