// The default tax component: the line's tax from its rate, quantity and price in exact decimal
// arithmetic, rounded to the currency's four places half to even, and its failures.
#include <gtest/gtest.h>

#include "Platform/com/Vb.h"
#include "Server/References/KxReq03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

using TaxTest = ProductTest;

std::shared_ptr<IReqItem> line(bool taxable, float pct, const Variant& qty, const std::string& price) {
    auto item = make<IReqItem>("KxReq03.ReqItem");
    item->LetProperty("Taxable", Variant(taxable));
    item->LetProperty("SalesTaxPct", Variant(pct));
    if (!qty.isEmpty()) item->LetProperty("OrderQty", qty);
    item->LetProperty("UnitPrice", Variant(vb::CCur(Variant(price))));
    item->LetProperty("SalesTaxAmt", Variant(vb::CCur(Variant("99"))));
    return item;
}

TEST_P(TaxTest, TheLineTax) {
    struct Case {
        bool taxable;
        float pct;
        Variant qty;
        std::string price;
        std::string tax;
    };
    const Case cases[] = {
        {true, 8.25f, Variant(2), "10", "1.65"},
        // The single 7.3 is 7.30000019...; the rate is taken as the 7.3 it shows as.
        {true, 7.3f, Variant(1), "1000000", "73000"},
        {false, 8.25f, Variant(2), "10", "0"},   // written also when it held an amount
        {false, 1E+30f, Variant(2), "10", "0"},  // not taxable: any rate, even one no tax can be had of
        {true, 8.25f, Variant(), "10", "0"},     // a quantity never written reads 0
        {true, 8.25f, Variant(-2), "10", "-1.65"},
        {true, 8.25f, Variant("1.5"), "3.33", "0.4121"},  // 0.41209 rounds up
        // Halfway between ten-thousandths goes to the even one.
        {true, 10.0f, Variant(1), "0.0005", "0"},
        {true, 10.0f, Variant(1), "0.0015", "0.0002"},
        {true, 10.0f, Variant(-1), "0.0015", "-0.0002"},
    };
    for (const Case& c : cases) {
        const auto tax = make<ITax>("KxReq03.Tax");
        const auto item = line(c.taxable, c.pct, c.qty, c.price);
        EXPECT_TRUE(tax->CalcTax(nullptr, nullptr, item)) << c.price;
        EXPECT_TRUE(tax->Success());
        EXPECT_EQ(item->Property("SalesTaxAmt").vt(), vtCurrency);
        EXPECT_EQ(vb::CStr(item->Property("SalesTaxAmt")), c.tax) << c.pct << " x " << c.price;
    }
}

TEST_P(TaxTest, FailuresLeaveTheAmount) {
    const auto tax = make<ITax>("KxReq03.Tax");
    EXPECT_FALSE(tax->Success()) << "before the first calculation";
    EXPECT_FALSE(tax->CalcTax(nullptr, nullptr, nullptr));
    EXPECT_FALSE(tax->Success());
    EXPECT_EQ(tax->Error()->Number(), vbErrObjectNotSet);
    EXPECT_EQ(tax->Error()->Location().rfind("Tax::CalcTax", 0), 0u);

    // Beyond the range of Currency: overflow, and the amount keeps what it held.
    const auto item = line(true, 100.0f, Variant(vb::CDec(Variant("100000000"))), "900000000000000");
    EXPECT_FALSE(tax->CalcTax(nullptr, nullptr, item));
    EXPECT_EQ(tax->Error()->Number(), vbErrOverflow);
    EXPECT_EQ(vb::CStr(item->Property("SalesTaxAmt")), "99");
    // A rate beyond what a decimal holds on a taxable line: overflow too.
    const auto huge = line(true, 1E+30f, Variant(2), "10");
    EXPECT_FALSE(tax->CalcTax(nullptr, nullptr, huge));
    EXPECT_EQ(tax->Error()->Number(), vbErrOverflow);
    EXPECT_EQ(vb::CStr(huge->Property("SalesTaxAmt")), "99");
    EXPECT_EQ(tax->DLLName(), "Velmora Requisition 03");
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(TaxTest);

}  // namespace kx::test
