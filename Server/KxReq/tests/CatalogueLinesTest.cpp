// Adding lines from the catalogue: the part checks (an exact part number, the extension choosing among
// a part's rows), the fast add falling back to a special request only for a blank part number, the
// favourite by its part base id, the refusals before anything is stored, and the tax a taxed line is
// stored with.
#include <gtest/gtest.h>

#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

class CatalogueLinesTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        s_->setLanguageCode("en");
        req_ = requisition();
    }
    // The current line as the fast-add page fills it.
    std::shared_ptr<IReqItem> fastAdd(const std::string& partNum, const std::string& ext, const Variant& qty) {
        auto item = req_->Item();
        item->LetProperty("ReqID", Variant(std::int32_t{0}));
        item->LetProperty("SupplierPartNum", Variant(partNum));
        item->LetProperty("SupplierPartNumExt", Variant(ext));
        item->LetProperty("PartDesc", Variant(std::string("typed by the user")));
        item->LetProperty("OrderQty", qty);
        item->LetProperty("CurrencyCode", Variant(std::string("USD")));
        return item;
    }
    std::int32_t lines() { return number("SELECT COUNT(*) FROM ReqItem"); }
    std::shared_ptr<IKxSession> s_;
    std::shared_ptr<IRequisition> req_;
};

TEST_P(CatalogueLinesTest, FastAddTakesTheCataloguePart) {
    const auto item = fastAdd("desk-160", "oak ", Variant(2));
    item->LetProperty("UnitPrice", Variant(vb::CCur(Variant(1))));
    ASSERT_TRUE(req_->AddItemFastAdd(s_, "")) << failure(*req_);
    EXPECT_GT(vb::CLng(item->Property("ReqID")), 0);
    EXPECT_EQ(vb::CLng(item->Property("LineNum")), 1);
    EXPECT_EQ(vb::CStr(item->Property("SupplierPartNum")), "DESK-160");
    EXPECT_EQ(vb::CStr(item->Property("SupplierPartNumExt")), "OAK");
    EXPECT_EQ(vb::CStr(item->Property("PartDesc")), "Oak desk, 160 cm");
    EXPECT_EQ(vb::CDbl(item->Property("UnitPrice")), 250) << "the catalogue's price replaces the caller's";
    EXPECT_FALSE(vb::CBool(item->Property("AdHocFlag")));
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE PartDesc = 'Oak desk, 160 cm'"), 1);
}

TEST_P(CatalogueLinesTest, RefusalsLeaveNothingStored) {
    struct Case {
        std::string partNum;
        Variant qty;
        std::int32_t message;
    };
    const Case cases[] = {
        {"DESK", Variant(1), 11266},  // the beginning of a part number is not that part
        {"DESK-1600", Variant(1), 11266}, {"   ", Variant(1), 11241},  // blank: not a catalogue part at all
        {"DESK-160", Variant(0), 11307},  {"DESK-160", Variant(-1.5), 11307},
        {"DESK-160", Variant(), 11307},  // an empty quantity counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partNum);
        fastAdd(c.partNum, "", c.qty);
        EXPECT_FALSE(req_->AddItemFastAdd(s_, ""));
        EXPECT_EQ(req_->Error()->Number(), vbObjectError + c.message) << failure(*req_);
    }
    EXPECT_EQ(lines(), 0);
}

TEST_P(CatalogueLinesTest, SpecialRequestFallsBackOnlyForABlankPartNumber) {
    const auto item = fastAdd("", "", Variant(3));
    ASSERT_TRUE(req_->AddItemSpecialRequest(s_, "")) << failure(*req_);
    EXPECT_TRUE(vb::CBool(item->Property("AdHocFlag")));
    EXPECT_EQ(vb::CStr(item->Property("PartDesc")), "typed by the user");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE AdHocFlag = ?", {Variant(true)}), 1);

    fastAdd("DESK", "", Variant(3));
    EXPECT_FALSE(req_->AddItemSpecialRequest(s_, ""));
    EXPECT_EQ(req_->Error()->Number(), vbObjectError + 11266) << "an unknown part is not a special request";
    EXPECT_EQ(lines(), 1);

    // Without the special-request privilege the off-catalogue line is refused before anything else.
    Privileges(db().connectionString()).revoke(demo_, root_, "res");
    fastAdd("", "", Variant(3));
    EXPECT_FALSE(req_->AddItemOffCatalog(s_, ""));
    EXPECT_EQ(req_->Error()->Number(), vbObjectError + 11245);
}

TEST_P(CatalogueLinesTest, FavouriteByPartBaseId) {
    const auto item = fastAdd("", "", Variant(1));
    ASSERT_TRUE(req_->AddItemFavorite(s_, 1003, "")) << failure(*req_);
    EXPECT_EQ(vb::CStr(item->Property("SupplierPartNum")), "A4-500");
    EXPECT_EQ(vb::CStr(item->Property("UOMID")), "BX");
    for (const std::int32_t id : {0, -4, 99999}) {
        fastAdd("", "", Variant(1));
        EXPECT_FALSE(req_->AddItemFavorite(s_, id, ""));
        EXPECT_EQ(req_->Error()->Number(), vbObjectError + 11244) << id;
    }
    EXPECT_EQ(lines(), 1);
}

TEST_P(CatalogueLinesTest, ATaxedLineIsStoredWithItsTax) {
    const auto item = fastAdd("", "", Variant(2));
    item->LetProperty("UnitPrice", Variant(vb::CCur(Variant(4.5))));
    item->LetProperty("Taxable", Variant(true));
    item->LetProperty("SalesTaxPct", Variant(10.0f));
    ASSERT_TRUE(req_->AddItem(s_, "", 0)) << failure(*req_);
    EXPECT_DOUBLE_EQ(vb::CDbl(item->Property("SalesTaxAmt")), 0.9);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE SalesTaxAmt = 0.9"), 1);

    // The supplier's tax component cannot be made: the line stays stored, the add reports the failure.
    sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Tax', '502', 'ExtTax05.Missing')");
    item->LetProperty("ReqID", Variant(std::int32_t{0}));
    item->LetProperty("SupplierID", Variant(std::int32_t{502}));
    EXPECT_FALSE(req_->AddItem(s_, "", 0));
    EXPECT_NE(req_->Error()->Number(), 0);
    EXPECT_EQ(req_->Error()->Location(), "Requisition::AddItem ");
    EXPECT_EQ(lines(), 2);
}

KX_INSTANTIATE_ENGINE_TESTS(CatalogueLinesTest);

}  // namespace
}  // namespace kx::test
