// A requisition's totals in a display currency, with lines in other currencies converted at the
// requisition's date from the demonstration organization's rates (EUR to USD 1.085, USD to EUR
// 0.921659), and the spending limit beside the total.
#include <gtest/gtest.h>

#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/tests/SubmissionTesting.h"

namespace kx::test {
namespace {

using TotalsTest = SubmissionTest;

struct Totals {
    Currency due{-1}, sub{-1}, tax{-1};
    std::int32_t count = -1;
};

TEST_P(TotalsTest, MixedCurrenciesConvertEveryLineIntoTheDisplayCurrency) {
    const std::int32_t req = dated();
    line(req, 1, "2", "4.5", "USD", "0.72");  // 9.00 + 0.72
    line(req, 2, "3", "10", "EUR", "2.40");   // 30.00 + 2.40 EUR = 35.154 USD, tax 2.604 USD
    const auto r = requisition();
    struct Case {
        const char* display;
        std::int64_t due, tax;
    } cases[] = {
        {"USD", 97200 + 351540, 7200 + 26040},
        {"   ", 97200 + 351540, 7200 + 26040},  // blank: the organization's own currency
        // 9.72 USD = 8.9585 EUR (0.921659, to four places), tax 0.72 USD = 0.6636 EUR
        {"EUR", 89585 + 324000, 6636 + 24000},
    };
    for (const auto& c : cases) {
        Totals t;
        ASSERT_TRUE(r->GetTotals(s_, req, t.due, t.sub, t.tax, t.count, c.display)) << c.display << failure(*r);
        EXPECT_EQ(t.due.scaled, c.due) << c.display;
        EXPECT_EQ(t.tax.scaled, c.tax) << c.display;
        EXPECT_EQ(t.sub.scaled, t.due.scaled - t.tax.scaled) << c.display;
        EXPECT_EQ(t.count, 2);
    }
}

TEST_P(TotalsTest, ALineWithoutARateFailsTheWholeTotalAndWritesNothing) {
    const std::int32_t req = dated();
    line(req, 1, "1", "100", "USD");
    line(req, 2, "1", "100", "CHF", "8");  // no rate from francs
    const auto r = requisition();
    Totals t;
    EXPECT_FALSE(r->GetTotals(s_, req, t.due, t.sub, t.tax, t.count, "USD"));
    EXPECT_EQ(failure(*r), "11214 at [Requisition::GetTotals ]");
    EXPECT_EQ(r->Error()->Description(), "Unable to perform currency conversion.");
    EXPECT_EQ(std::vector<std::int64_t>({t.due.scaled, t.sub.scaled, t.tax.scaled, t.count}),
              std::vector<std::int64_t>({-1, -1, -1, -1}))
        << "no half-converted total reaches the caller";

    // A line whose tax alone has no rate fails the same way: both amounts convert, or the call fails.
    sql("INSERT INTO ExchangeRate (BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Rate) "
        "VALUES (?, 'CHF', 'USD', '2024-01-01 00:00:00', 1.1)",
        {Variant(root_)});
    ASSERT_TRUE(r->GetTotals(s_, req, t.due, t.sub, t.tax, t.count, "USD")) << failure(*r);
    EXPECT_EQ(t.due.scaled, 2188000);
    // A rate that is later than the requisition's date is not in force on it.
    sql("UPDATE Req SET CreateDate = '2023-12-31 00:00:00' WHERE ReqID = ?", {Variant(req)});
    EXPECT_FALSE(r->GetTotals(s_, req, t.due, t.sub, t.tax, t.count, "USD"));
    EXPECT_EQ(failure(*r), "11214 at [Requisition::GetTotals ]");
}

TEST_P(TotalsTest, DataLayerRefusals) {
    req::ReqAccess data;
    Totals t;
    const std::int32_t undated = newReq(demo_, root_);
    line(undated, 1, "1", "1", "USD");
    EXPECT_FALSE(data.GetTotals(s_, undated, t.due, t.sub, t.tax, t.count, ""));
    EXPECT_EQ(failure(data), "11213 at [ReqAccess::GetTotals ReqAccess::GetTotals]");

    EXPECT_FALSE(data.GetTotals(s_, dated("Empty"), t.due, t.sub, t.tax, t.count, "")) << "no lines, no totals";
    EXPECT_EQ(t.count, -1);

    // Two lines that each fit a Currency but not together.
    const std::int32_t huge = dated("Huge");
    line(huge, 1, "1", "900000000000000", "USD");
    line(huge, 2, "1", "900000000000000", "USD");
    EXPECT_FALSE(data.GetTotals(s_, huge, t.due, t.sub, t.tax, t.count, ""));
    EXPECT_EQ(failure(data), "11298 at [ReqAccess::GetTotals ]");
}

TEST_P(TotalsTest, SpendingLimitComesWithTheTotalInItsCurrency) {
    const std::int32_t req = dated();
    line(req, 1, "3", "10", "EUR");
    const auto r = requisition();
    Currency total{}, limit{};
    std::string currency;
    ASSERT_TRUE(r->GetSpendingLimit(s_, req, total, limit, currency)) << failure(*r);
    EXPECT_EQ(currency, "USD");
    EXPECT_EQ(limit.scaled, 100000LL * 10000);
    EXPECT_EQ(total.scaled, 325500);

    // The clerk sees only their own requisitions: neither call reads another's.
    const auto clerk = sessionOf(clerk_, "");
    Totals t;
    EXPECT_FALSE(r->GetTotals(clerk, req, t.due, t.sub, t.tax, t.count, ""));
    EXPECT_EQ(failure(*r), "11264 at [Requisition::GetTotals Requisition::GetTotals]");
    EXPECT_FALSE(r->GetSpendingLimit(clerk, req, total, limit, currency));
    EXPECT_EQ(failure(*r), "11263 at [Requisition::GetSpendingLimit Requisition::GetSpendingLimit]");
}

KX_INSTANTIATE_ENGINE_TESTS(TotalsTest);

}  // namespace
}  // namespace kx::test
