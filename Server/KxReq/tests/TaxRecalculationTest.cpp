// Recomputing the taxes of a requisition's stored lines: each line through the component configured
// for its supplier (the library's own when none is), into Item or Items only, and the failures that
// stop it: a component's refusal, a ProgID nothing serves, another session's edit lock.
#include <gtest/gtest.h>

#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/Requisition.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// A supplier's own tax component: 7 on every line, a refusal for a line described "refuse".
class FlatTax : public utility::ClassFrame, public ITax {
public:
    FlatTax() : ClassFrame({"FlatTax"}) {}
    bool CalcTax(const std::shared_ptr<IKxSession>&, const std::shared_ptr<IReqHeader>& p_Req,
                 const std::shared_ptr<IReqItem>& p_ReqItem, const Variant&) override {
        return run("CalcTax", [&] {
            if (vb::CStr(p_ReqItem->Property("PartDesc")) == "refuse")
                raiseError(vbObjectError + 77, "", "No rate for this line.");
            // The requisition's header comes along: the component may tax by its organization.
            if (vb::CLng(p_Req->Property("ReqID")) != vb::CLng(p_ReqItem->Property("ReqID")))
                raiseError(vbObjectError + 78, "", "Another requisition's header.");
            p_ReqItem->LetProperty("SalesTaxAmt", Variant(vb::CCur(Variant(7))));
            return true;
        });
    }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<FlatTax>().extends(frameMembers()).build();
        return table;
    }
};

constexpr std::int32_t kPlainSupplier = 501;  // nothing configured: the default component
constexpr std::int32_t kFlatSupplier = 502;

class TaxRecalculationTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        ClassRegistry::instance().add("ExtTax05.FlatTax", [] { return std::make_shared<FlatTax>(); });
        sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Tax', ?, ' ExtTax05.FlatTax ')",
            {Variant(std::to_string(kFlatSupplier))});
        s_ = sessionOf(demo_, "");
        req_ = newReq(demo_, root_);
        taxedLine(1, kPlainSupplier, "Paper");
        taxedLine(2, kFlatSupplier, "Toner");
    }
    void TearDown() override {
        ClassRegistry::instance().remove("ExtTax05.FlatTax");
        RequisitionTest::TearDown();
    }
    // Two of 4.50 at 10 %, its stored tax 0.
    void taxedLine(std::int32_t line, std::int32_t supplier, const std::string& desc) {
        sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, "
            "SalesTaxAmt, CurrencyCode) VALUES (?, ?, ?, ?, 2, 4.5, ?, 10, 0, 'USD')",
            {Variant(req_), Variant(line), Variant(supplier), Variant(desc), Variant(true)});
    }
    static double taxOf(const std::shared_ptr<IReqItem>& item) { return vb::CDbl(item->Property("SalesTaxAmt")); }
    std::int32_t storedTaxes() { return number("SELECT COUNT(*) FROM ReqItem WHERE SalesTaxAmt <> 0"); }

    std::shared_ptr<IKxSession> s_;
    std::int32_t req_ = 0;
};

TEST_P(TaxRecalculationTest, EachLineThroughItsSuppliersComponent) {
    req::Requisition req;
    // A line another requisition left under key "1" is not taken for this requisition's line 1.
    auto stale = make<IReqItem>("KxReq03.ReqItem");
    stale->LetProperty("PartDesc", Variant(std::string("stale")));
    req.Items()->Add(stale, "1");

    ASSERT_TRUE(req.ReqCalcTax(s_, req_, 0)) << failure(req);
    ASSERT_EQ(req.Items()->Count(), 2);
    EXPECT_EQ(vb::CStr(req.Items()->Item(Variant(1))->Property("PartDesc")), "Paper");
    EXPECT_DOUBLE_EQ(taxOf(req.Items()->Item(Variant(1))), 0.9);
    EXPECT_DOUBLE_EQ(taxOf(req.Items()->Item(Variant(2))), 7);
    EXPECT_EQ(vb::CLng(req.Header()->Property("ReqID")), req_);

    ASSERT_TRUE(req.ReqCalcTax(s_, req_, 2)) << failure(req);
    EXPECT_EQ(vb::CLng(req.Item()->Property("LineNum")), 2);
    EXPECT_DOUBLE_EQ(taxOf(req.Item()), 7);
    ASSERT_TRUE(req.ReqCalcTax(s_, req_, 1)) << failure(req);
    EXPECT_DOUBLE_EQ(taxOf(req.Item()), 0.9);
    EXPECT_EQ(storedTaxes(), 0) << "recomputing writes nothing";
}

TEST_P(TaxRecalculationTest, TheFirstFailingLineStopsIt) {
    sql("UPDATE ReqItem SET PartDesc = 'refuse' WHERE LineNum = 2");
    taxedLine(3, kPlainSupplier, "Folders");
    req::Requisition req;
    EXPECT_FALSE(req.ReqCalcTax(s_, req_, 0));
    EXPECT_FALSE(req.Success());
    EXPECT_EQ(req.Error()->Number(), vbObjectError + 77);
    EXPECT_EQ(req.Error()->Location(), "Requisition::ReqCalcTax FlatTax::CalcTax ");
    EXPECT_DOUBLE_EQ(taxOf(req.Items()->Item(Variant(1))), 0.9) << "lines before it keep their new tax";
    EXPECT_DOUBLE_EQ(taxOf(req.Items()->Item(Variant(3))), 0) << "lines after it keep the old";

    // A supplier configured with a component nothing serves, or with a blank one.
    for (const char* progId : {"ExtTax05.Missing", "  "}) {
        sql("UPDATE AppIni SET Value = ? WHERE Section = 'Tax'", {Variant(std::string(progId))});
        EXPECT_FALSE(req.ReqCalcTax(s_, req_, 2)) << progId;
        EXPECT_NE(req.Error()->Number(), 0) << progId;
        EXPECT_EQ(req.Error()->Location().rfind("Requisition::ReqCalcTax", 0), 0u) << req.Error()->Location();
    }
    EXPECT_EQ(storedTaxes(), 0);
}

TEST_P(TaxRecalculationTest, ARequisitionAnotherSessionEditsIsRefused) {
    const auto other = signedIn(clerk_, "9B2F5C1E-0000-4000-8000-00000000C1E2");
    req::ReqAccess lock;
    ASSERT_TRUE(lock.ReqLock(other, req_)) << failure(lock);
    req::Requisition req;
    EXPECT_FALSE(req.ReqCalcTax(signedIn(demo_, "9B2F5C1E-0000-4000-8000-00000000DE30"), req_, 1));
    EXPECT_EQ(req.Error()->Number(), vbObjectError + 11292) << failure(req);
}

KX_INSTANTIATE_ENGINE_TESTS(TaxRecalculationTest);

}  // namespace
}  // namespace kx::test
