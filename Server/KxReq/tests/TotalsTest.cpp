// A requisition's totals in one currency: every line's quantity times price plus tax, lines in other
// currencies converted at the organization's rate, and the refusals and failed conversions.
#include <gtest/gtest.h>

#include "Server/KxReq/tests/RequisitionTesting.h"

namespace kx::test {
namespace {

class TotalsTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        session_ = sessionOf(demo_, "");
        req_ = newReq(demo_, root_);
    }

    void line(int lineNum, const char* qty, const char* price, const char* tax, const char* currency) {
        sql(std::string("INSERT INTO ReqItem (ReqID, LineNum, OrderQty, UnitPrice, SalesTaxAmt, CurrencyCode) "
                        "VALUES (?, ?, ") +
                qty + ", " + price + ", " + tax + ", ?)",
            {Variant(req_), Variant(lineNum), currency ? Variant(currency) : Variant::null()});
    }

    struct Totals {
        bool ok;
        double total, subTotal, tax;
        std::int32_t lines;
    };
    Totals totals(const std::string& currency, const std::shared_ptr<IKxSession>& session = nullptr) {
        const auto r = requisition();
        Currency total{}, subTotal{}, tax{};
        std::int32_t lines = -1;
        const bool ok = r->GetTotals(session ? session : session_, req_, total, subTotal, tax, lines, currency);
        error_ = ok ? "" : failure(*r);
        return {ok, vb::CDbl(Variant(total)), vb::CDbl(Variant(subTotal)), vb::CDbl(Variant(tax)), lines};
    }

    std::shared_ptr<IKxSession> session_;
    std::int32_t req_ = 0;
    std::string error_;
};

TEST_P(TotalsTest, LinesAreAddedInTheDisplayCurrency) {
    line(1, "2", "4.5", "0.72", "USD");
    line(2, "1.5", "10", "NULL", "eur");  // 15 EUR at 1.085
    line(3, "1", "3", "1", nullptr);      // no currency of its own: the display currency's
    auto t = totals("");
    ASSERT_TRUE(t.ok) << error_;
    EXPECT_DOUBLE_EQ(t.total, 9.72 + 16.275 + 4);
    EXPECT_DOUBLE_EQ(t.tax, 1.72);
    EXPECT_DOUBLE_EQ(t.subTotal, t.total - t.tax);
    EXPECT_EQ(t.lines, 3);

    t = totals("EUR");
    ASSERT_TRUE(t.ok) << error_;
    EXPECT_DOUBLE_EQ(t.total, vb::CDbl(Variant(vb::CCur(Variant(9.72 * 0.921659)))) + 15 + 4);

    sql("DELETE FROM ReqItem");
    t = totals("");
    EXPECT_TRUE(t.ok && t.total == 0 && t.lines == 0) << error_;
}

TEST_P(TotalsTest, ARefusedUserOrAMissingRateFails) {
    line(1, "1", "10", "0", "CHF");
    EXPECT_FALSE(totals("").ok);
    EXPECT_EQ(error_, "11214 at [Requisition::GetTotals Requisition::GetTotals]");
    Privileges(db().connectionString()).revoke(demo_, root_, "req");
    EXPECT_FALSE(totals("USD").ok);
    EXPECT_EQ(error_, "11264 at [Requisition::GetTotals Requisition::GetTotals]");
}

KX_INSTANTIATE_ENGINE_TESTS(TotalsTest);

}  // namespace
}  // namespace kx::test
