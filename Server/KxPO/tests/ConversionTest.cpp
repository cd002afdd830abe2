// A requisition becomes one order per supplier (and currency), once: the orders' lines (each priced) and totals, the
// refusals of the check and of the conversion, and two sessions converting the same requisition at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Testing/OrderTesting.h"

namespace kx::test {
namespace {

class ConversionTest : public OrderTest {};

TEST_P(ConversionTest, OneOrderPerSupplierWithItsLinesAndTotals) {
    const std::int32_t req = twoSupplierReq(demo_);
    std::int32_t orders = 0;
    ASSERT_TRUE(convert(req, orders));
    EXPECT_EQ(orders, 2);

    const std::int32_t acme = orderOf(req, acme_), bolt = orderOf(req, bolt_);
    ASSERT_GT(acme, 0);
    ASSERT_GT(bolt, 0);
    // Acme: 2 x 4.50 + 10 x 0.25 = 11.50, tax 0.90; Bolt: 100.00, tax 8.00 (sums in ten-thousandths).
    EXPECT_EQ(number("SELECT CAST(SubTotal * 10000 AS INTEGER) FROM PO WHERE POID = ?", {Variant(acme)}), 115000);
    EXPECT_EQ(number("SELECT CAST(TotalAmtDue * 10000 AS INTEGER) FROM PO WHERE POID = ?", {Variant(acme)}), 124000);
    EXPECT_EQ(number("SELECT CAST(TotalAmtDue * 10000 AS INTEGER) FROM PO WHERE POID = ?", {Variant(bolt)}), 1080000);
    // The lines keep the requisition's order, numbered from 1 within each order.
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(acme)}), 2);
    EXPECT_EQ(number("SELECT ReqLineNum FROM POItem WHERE POID = ? AND LineNum = 2", {Variant(acme)}), 3);
    EXPECT_EQ(number("SELECT ReqLineNum FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(bolt)}), 2);
    EXPECT_EQ(number("SELECT COUNT(DISTINCT PONum) FROM PO WHERE ReqID IS NOT NULL"), 2);
    EXPECT_EQ(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req)}), 6);
    // The requisition's lines have no actual price: each order line takes its unit price.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ActualPrice IS NULL", {Variant(req)}), 3);
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE ReqID = ? AND ActualPrice = UnitPrice", {Variant(req)}), 3);
}

TEST_P(ConversionTest, RefusesWhatCannotBecomeOrders) {
    const auto check = [&](std::int32_t req) {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        return data->SqlExecSp("PO_Ins_ReqToPO_IsValid", {{Variant(req), Variant(demo_), Variant(root_)}});
    };
    const std::int32_t ordered = twoSupplierReq(demo_);
    EXPECT_TRUE(check(ordered));
    std::int32_t orders = 0;
    ASSERT_TRUE(convert(ordered, orders));

    const std::int32_t empty = newReq(demo_, root_);
    const std::int32_t noSupplier = newReq(demo_, root_);
    newLine(noSupplier, 1);
    for (std::int32_t req : {ordered, empty, noSupplier, 99999}) {
        EXPECT_FALSE(check(req)) << req;
        orders = -1;
        std::string error;
        EXPECT_FALSE(convert(req, orders, &error)) << req;
        EXPECT_EQ(orders, -1);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE ReqID IS NOT NULL"), 2) << "a refused conversion makes no order";
}

// Two sessions convert the same requisitions at once: each becomes orders exactly once.
TEST_P(ConversionTest, TwoConversionsAtOnceMakeOrdersOnce) {
    constexpr int kRequisitions = 6;
    std::vector<std::int32_t> reqs;
    for (int i = 0; i < kRequisitions; ++i) reqs.push_back(twoSupplierReq(demo_));
    std::atomic<int> ready{0}, converted{0};
    auto contender = [&] {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (std::int32_t req : reqs) {
            std::int32_t orders = 0;
            if (convert(req, orders)) ++converted;
        }
    };
    std::thread first(contender), second(contender);
    first.join();
    second.join();
    EXPECT_EQ(converted, kRequisitions);
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE ReqID IS NOT NULL"), 2 * kRequisitions);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ConversionTest);

}  // namespace kx::test
