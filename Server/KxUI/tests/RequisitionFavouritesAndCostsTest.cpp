// The requisition facade's favourites and cost distributions: the favourites page with its prices as
// currency texts, which members raise a business refusal and which answer False or Nothing with Error
// untouched, and the cost split of another user's requisition by the privilege's scope.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Server/KxReq/FavoriteItems.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class RequisitionFavouritesAndCostsTest : public RequisitionFacadeTest {};

// 21 favourites priced 1, 2, ... in euros; or, when failing, every member refused.
class ListedFavourites : public req::FavoriteItems {
public:
    // Static because the facade creates its own instance by class name and the test never holds
    // it. The value outlives a test.
    static inline bool failing = false;

    bool AddNew(const std::shared_ptr<IKxSession>& s, const Variant& custom = Variant::missing()) override {
        return failing ? refuse("AddNew") : req::FavoriteItems::AddNew(s, custom);
    }
    bool Delete(const std::shared_ptr<IKxSession>& s, std::int32_t part,
                const Variant& custom = Variant::missing()) override {
        return failing ? refuse("Delete") : req::FavoriteItems::Delete(s, part, custom);
    }
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>&,
                                            const Variant& = Variant::missing()) override {
        if (failing) {
            refuse("GetList");
            return nullptr;
        }
        // An in-memory recordset: the columns must be appended before Open, which gets no source
        // or connection.
        auto rows = std::make_shared<ado::Recordset>();
        rows->setCursorLocation(ado::adUseClient);
        rows->Fields()->Append("PartBaseID", ado::adInteger, 0, ado::adFldIsNullable);
        rows->Fields()->Append("DisplayUnitPrice", ado::adCurrency, 0, ado::adFldIsNullable);
        rows->Fields()->Append("DisplayCurrencyCode", ado::adVarWChar, 3, ado::adFldIsNullable);
        rows->Open(Variant::missing(), Variant::missing(), ado::adOpenStatic, ado::adLockOptimistic,
                   ado::adCmdUnspecified);
        for (int i = 1; i <= 21; ++i) {
            rows->AddNew();
            // Columns are addressed by position, in the order they were appended above; reordering
            // the Append calls would put values in the wrong fields.
            rows->setFieldValue(0, Variant(1000 + i));
            // Currency holds a whole number of ten-thousandths, so row 21 stores 210000, which
            // reads as 21.00.
            rows->setFieldValue(1, Variant(Currency{i * 10000LL}));
            rows->setFieldValue(2, Variant("EUR"));
            rows->Update();
        }
        // Adding rows leaves the cursor on the last one; the reader must start at 1001.
        rows->MoveFirst();
        setSuccess(true);
        return rows;
    }

private:
    // Records the error and clears the success flag, then returns False so that AddNew and Delete
    // can pass it straight on. GetList drops the result and returns Nothing instead.
    bool refuse(const std::string& member) {
        SetError("FavoriteItems::" + member, vbObjectError + 11202, "Unable to generate Favorite Item list.", "");
        setSuccess(false);
        return false;
    }
};

TEST_P(RequisitionFavouritesAndCostsTest, FavouritePagesShowPricesAsCurrencyTexts) {
    // The refusals test leaves the switch on, so it is reset here whatever the order of the tests.
    ListedFavourites::failing = false;
    {
        // Registered for the inner block only; the calls after it reach the real catalogue again.
        const ScopedClass listed = ScopedClass::of<ListedFavourites>("KxReq03.FavoriteItems");
        const auto s = as(demo_, root_, 1031, 15);
        struct Case {
            std::int32_t page;
            const char* first;
            const char* last;
            const char* price;
            const char* current;
            const char* start;
        };
        // The 21 rows make two pages of 20. Page 0 shows as page 1 with 1001 to 1020, page 2
        // starts at record 21 and holds only 1021, and page 5, past the end, falls back to page 2.
        for (const Case& c : {Case{0, "1001", "1020", "1,00\u00a0\u20ac", "1", "1"},
                              Case{2, "1021", "1021", "21,00\u00a0\u20ac", "2", "21"},
                              Case{5, "1021", "1021", "21,00\u00a0\u20ac", "2", "21"}}) {
            SCOPED_TRACE("page " + std::to_string(c.page));
            const auto rows = ui_->GetFavoriteListPage(s, c.page, custom_);
            ASSERT_NE(rows, nullptr) << failureOf();
            EXPECT_EQ(text(*rows, "PartBaseID"), c.first);
            EXPECT_EQ(text(*rows, "UIDisplay_UnitPrice"), c.price);
            EXPECT_EQ(text(*rows, "UIDisplay_CurrentPage"), c.current);
            EXPECT_EQ(text(*rows, "UIDisplay_StartRecord"), c.start);
            // Moves the cursor off the first row, so it has to follow the checks of that row.
            rows->MoveLast();
            EXPECT_EQ(text(*rows, "PartBaseID"), c.last);
        }
    }

    // The real catalogue: the demonstration user's favourite in dollars, a clerk without favourites an
    // empty page.
    const auto rows = ui_->GetFavoriteListPage(as(demo_, root_, 1033, 15), 0, custom_);
    ASSERT_NE(rows, nullptr) << failureOf();
    ASSERT_FALSE(rows->Eof());
    // The expected text is built from the row's own raw price and currency code, so the test does
    // not depend on what the favourite costs.
    const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    EXPECT_EQ(text(*rows, "UIDisplay_UnitPrice"),
              formatter->FormatCurrency(1033, vb::Trim(text(*rows, "DisplayCurrencyCode")),
                                        vb::CDbl(rows->Collect(Variant("DisplayUnitPrice")))));
    EXPECT_EQ(text(*rows, "UIDisplay_TotalRecords"), std::to_string(rows->RecordCount()));
    const auto none = ui_->GetFavoriteListPage(as(clerk_, root_), 0, custom_);
    ASSERT_NE(none, nullptr) << failureOf();
    // Bof and Eof both true mean no rows; the display column must exist even then.
    EXPECT_TRUE(none->Bof() && none->Eof());
    EXPECT_EQ(none->Fields()->Item(Variant("UIDisplay_UnitPrice"))->Name(), "UIDisplay_UnitPrice");
}

// Which members raise a refusal (and with which source), and which answer False or Nothing leaving
// Error as it was.
TEST_P(RequisitionFavouritesAndCostsTest, RefusalsReachThePageAsEachMemberReportsThem) {
    ListedFavourites::failing = true;
    const ScopedClass refusing = ScopedClass::of<ListedFavourites>("KxReq03.FavoriteItems");
    const std::int32_t mine = newReq(demo_, root_);
    newLine(mine, 1);
    const std::int32_t foreign = newReq(foreigner_, europe_);
    const auto s = demo();
    const auto c = as(clerk_, root_);
    struct Case {
        const char* member;
        // Held as a callable so that the member runs inside the loop, after Error has been given
        // its known contents.
        std::function<bool()> answered;  // True when the member gave its success result
        const char* recorded;            // "" when Error must stay as it was
    };
    // The first three report failure by their result alone; the last three also replace Error with
    // their own number and source.
    const std::vector<Case> cases = {
        {"FavoriteAdd", [&] { return ui_->FavoriteAdd(s, 1001, custom_); }, ""},
        {"FavoriteDelete", [&] { return ui_->FavoriteDelete(s, 1001, custom_); }, ""},
        {"GetListCostCenter", [&] { return ui_->GetListCostCenter(c, foreign, custom_) != nullptr; }, ""},
        {"GetFavoriteListPage", [&] { return ui_->GetFavoriteListPage(s, 0, custom_) != nullptr; },
         "11202 at [UIReq::GetFavoriteListPage ]"},
        {"GetListCostDistribs", [&] { return ui_->GetListCostDistribs(s, mine, 1, custom_) != nullptr; },
         "11226 at [UIReq::GetListCostDistribs ReqCostDistribs:GetList ReqCostDistribs::GetList]"},
        {"SaveCostDistribs",
         [&] { return ui_->SaveCostDistribs(s, mine, 1, Variant(true), Variant(true), ";", custom_); },
         "11235 at [UIReq::SaveCostDistribs ReqCostDistribs:SaveCostCenters ReqCostDistribs::SaveCostCenters]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member);
        // Known contents to compare with: a member that leaves Error alone must still give "1 at
        // [before]".
        ui_->Error()->setNumber(vbObjectError + 1);
        ui_->Error()->setLocation("before");
        EXPECT_FALSE(k.answered());
        EXPECT_EQ(messageOf(), std::string(*k.recorded ? k.recorded : "1 at [before]"));
    }
    EXPECT_FALSE(ui_->Success());
}

// The cost split of a requisition: the clerk (scope 0) may not split the demonstration user's, and may
// once the scope covers the organization; a refusal writes nothing. Two cost centres as texts split at
// ";" when the page leaves the delimiter out.
TEST_P(RequisitionFavouritesAndCostsTest, CostSplitsOfAnotherUsersRequisitionFollowTheScope) {
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    // Counts the stored rows directly in the table, so the check does not rely on the facade's own
    // reading.
    const auto distributions = [&] {
        return number("SELECT COUNT(*) FROM ReqCostDistrib WHERE ReqID = ? AND LineNum = 1", {Variant(req)});
    };
    const auto clerk = as(clerk_, root_);
    Variant centres("1001;1002"), shares("60%;40%");
    // Called by name with five arguments, which leaves out the delimiter and the last argument;
    // the direct calls pass both.
    EXPECT_FALSE(vb::CBool(
        call(ui_, "SaveCostDistribs", {Variant(ObjectPtr(clerk)), Variant(req), Variant(1), centres, shares})));
    EXPECT_EQ(messageOf(),
              "11233 at [UIReq::SaveCostDistribs ReqCostDistribs:SaveCostCenters ReqCostDistribs::SaveCostCenters]");
    EXPECT_EQ(distributions(), 0);
    EXPECT_EQ(ui_->GetListCostCenter(clerk, req, custom_), nullptr);

    // The clerk's session was made before these grants and is used again below, so the wider scope
    // has to take effect without a new session.
    grants().grant(clerk_, root_, "ree", 2);
    grants().grant(clerk_, root_, "req", 2);
    EXPECT_TRUE(vb::CBool(
        call(ui_, "SaveCostDistribs", {Variant(ObjectPtr(clerk)), Variant(req), Variant(1), centres, shares})))
        << failureOf();
    // One row for each centre, which shows that the text was split at ";" without a delimiter
    // being passed.
    EXPECT_EQ(distributions(), 2);
    const auto split = ui_->GetListCostDistribs(clerk, req, 1, custom_);
    ASSERT_NE(split, nullptr) << failureOf();
    EXPECT_EQ(rowsOf(*split), 2);
    const auto centresListed = ui_->GetListCostCenter(clerk, req, custom_);
    ASSERT_NE(centresListed, nullptr);
    EXPECT_EQ(rowsOf(*centresListed), 3);
}

// TEST_P only defines test patterns; they run once the suite is instantiated.
KX_INSTANTIATE_ENGINE_TESTS(RequisitionFavouritesAndCostsTest);

}  // namespace
}  // namespace kx::test
