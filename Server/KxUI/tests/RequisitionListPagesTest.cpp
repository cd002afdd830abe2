// The requisition facade's list pages: the requisitions a user may read and the templates of a kind,
// one page at a time with the five paging values, dates in the user's zone; an empty list is an
// empty page (requisitions) or False with Error untouched (templates); refusals with the facade's
// location in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbDate.h"
#include "Server/KxReq/Templates.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class RequisitionListPagesTest : public RequisitionFacadeTest {
protected:
    std::shared_ptr<ado::Recordset> listPage(const std::shared_ptr<IKxSession>& s, std::int32_t page,
                                             const std::string& sortBy = "ReqID") {
        return ui_->GetListPage(s, "", "", sortBy, "", page, custom_);
    }
};

// "<first> - <last> of <total> page <current>: <rows>" with the paging values of every row checked
// to be the same as the first row's.
std::string pageText(ado::Recordset& rows, const char* key) {
    if (rows.Bof() && rows.Eof()) return "empty";
    const std::string paging = text(rows, "UIDisplay_StartRecord") + " - " + text(rows, "UIDisplay_EndRecord") +
                               " of " + text(rows, "UIDisplay_TotalRecords") + " page " +
                               text(rows, "UIDisplay_CurrentPage") + " size " + text(rows, "UIDisplay_PageSize");
    std::string keys;
    for (; !rows.Eof(); rows.MoveNext()) {
        const std::string mine = text(rows, "UIDisplay_StartRecord") + " - " + text(rows, "UIDisplay_EndRecord") +
                                 " of " + text(rows, "UIDisplay_TotalRecords") + " page " +
                                 text(rows, "UIDisplay_CurrentPage") + " size " + text(rows, "UIDisplay_PageSize");
        if (mine != paging) return "row " + text(rows, key) + " has other paging values: " + mine;
        keys += (keys.empty() ? "" : ",") + text(rows, key);
    }
    return paging + ": " + keys;
}

// Every field's name, type and defined size, in order.
std::vector<std::string> shape(ado::Recordset& rows) {
    std::vector<std::string> columns;
    const auto fields = rows.Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) {
        const auto f = fields->Item(Variant(i));
        columns.push_back(f->Name() + " " + std::to_string(f->Type()) + " " + std::to_string(f->DefinedSize()));
    }
    return columns;
}

TEST_P(RequisitionListPagesTest, PagesFollowTheWindowOfTheWholeList) {
    std::vector<std::int32_t> ids;
    for (int i = 1; i <= 45; ++i) ids.push_back(newReq(demo_, root_, "R" + std::to_string(i)));
    const std::string first = std::to_string(ids[0]);
    const auto nth = [&](int from, int to) {
        std::string keys;
        for (int i = from; i <= to; ++i) keys += (keys.empty() ? "" : ",") + std::to_string(ids[i - 1]);
        return keys;
    };
    struct Case {
        std::int32_t page;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "1 - 20 of 45 page 1 size 20: " + nth(1, 20)},    {1, "1 - 20 of 45 page 1 size 20: " + nth(1, 20)},
        {2, "21 - 40 of 45 page 2 size 20: " + nth(21, 40)},  {3, "41 - 45 of 45 page 3 size 20: " + nth(41, 45)},
        {4, "41 - 45 of 45 page 3 size 20: " + nth(41, 45)},  {99, "41 - 45 of 45 page 3 size 20: " + nth(41, 45)},
        {-1, "41 - 45 of 45 page 3 size 20: " + nth(41, 45)}, {-3, "41 - 45 of 45 page 3 size 20: " + nth(41, 45)},
    };
    const auto s = demo();
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        const auto rows = listPage(s, c.page);
        ASSERT_NE(rows, nullptr) << failureOf();
        EXPECT_EQ(pageText(*rows, "ReqID"), c.expected);
    }
    EXPECT_FALSE(ui_->Success()) << "the list pages leave Success alone";
}

// Stored dates are in zone 15: a user there sees the stored day, a user two hours ahead the next day
// for a requisition made at 23:30. A draft's missing submission date shows as nothing.
TEST_P(RequisitionListPagesTest, DatesShowInTheUsersZoneAndADraftHasNoSubmissionDate) {
    const Date lateEvening{vb::DateSerial(2026, 1, 10).value + 23.5 / 24};
    const std::int32_t req = newReq(demo_, root_, "Late", -1, Variant(lateEvening));
    sql("UPDATE Req SET SubmitDate = ? WHERE ReqID = ?", {Variant(Date{lateEvening.value + 1}), Variant(req)});
    const std::int32_t draft = newReq(demo_, root_, "Draft", -1, Variant(lateEvening));
    struct Case {
        std::int32_t zone;
        const char* created;
        const char* submitted;
    };
    for (const Case& c : {Case{15, "Jan 10, 2026", "Jan 11, 2026"}, Case{19, "Jan 11, 2026", "Jan 12, 2026"}}) {
        SCOPED_TRACE("zone " + std::to_string(c.zone));
        const auto rows = listPage(as(demo_, root_, 1033, c.zone), 0);
        ASSERT_NE(rows, nullptr) << failureOf();
        EXPECT_EQ(text(*rows, "ReqID"), std::to_string(req));
        EXPECT_EQ(text(*rows, "UIDisplay_CreateDate"), c.created);
        EXPECT_EQ(text(*rows, "UIDisplay_SubmitDate"), c.submitted);
        rows->MoveNext();
        EXPECT_EQ(text(*rows, "ReqID"), std::to_string(draft));
        EXPECT_EQ(text(*rows, "SubmitDate"), "Null");
        EXPECT_EQ(text(*rows, "UIDisplay_SubmitDate"), "");
    }
}

// A user without a requisition to see gets the empty page, with every column a list page has; a user
// without the privilege gets Nothing and the requisition's refusal, with an empty source.
TEST_P(RequisitionListPagesTest, AnEmptyListIsAnEmptyPageAndARefusalIsNothing) {
    newReq(demo_, root_, "Someone else's");
    const auto full = listPage(demo(), 0);
    ASSERT_NE(full, nullptr) << failureOf();
    const auto empty = listPage(as(clerk_, root_), 0);
    ASSERT_NE(empty, nullptr) << failureOf();
    EXPECT_TRUE(empty->Bof() && empty->Eof());
    EXPECT_EQ(shape(*empty), shape(*full));
    EXPECT_EQ(failureOf(), "0 at [] ") << "an empty list records nothing";

    EXPECT_EQ(listPage(as(nobody_, root_), 0), nullptr);
    EXPECT_EQ(messageOf(), "11259 at [UIReq::GetListPage ]");
    EXPECT_EQ(listPage(demo(), 0, "ReqName; DROP TABLE Req"), nullptr);
    EXPECT_NE(ui_->Error()->Number(), 0);
    EXPECT_EQ(count("Req"), 1);
}

TEST_P(RequisitionListPagesTest, TemplatePagesAndNoTemplates) {
    for (int i = 1; i <= 25; ++i) newReq(demo_, root_, (i < 10 ? "T0" : "T") + std::to_string(i), -99);
    const auto names = [](int from, int to) {
        std::string keys;
        for (int i = from; i <= to; ++i)
            keys += (keys.empty() ? "" : ",") + std::string(i < 10 ? "T0" : "T") + std::to_string(i);
        return keys;
    };
    struct Case {
        std::int32_t page;
        std::string expected;
    };
    const std::vector<Case> cases = {{0, "1 - 20 of 25 page 1 size 20: " + names(1, 20)},
                                     {1, "1 - 20 of 25 page 1 size 20: " + names(1, 20)},
                                     {2, "21 - 25 of 25 page 2 size 20: " + names(21, 25)},
                                     {9, "21 - 25 of 25 page 2 size 20: " + names(21, 25)},
                                     {-3, "21 - 25 of 25 page 2 size 20: " + names(21, 25)}};
    const auto s = demo();
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        Variant page;
        ASSERT_TRUE(ui_->GetTemplateList(s, -99, c.page, page, custom_)) << failureOf();
        const auto rows = std::dynamic_pointer_cast<ado::Recordset>(page.rawObject());
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(pageText(*rows, "ReqName"), c.expected);
    }

    // No global template: False, the page's variable as it was, Error as it was.
    ui_->GetListPage(as(nobody_, root_), "", "", "ReqID", "", 0, custom_);
    const std::string before = failureOf();
    Variant untouched("as the page passed it");
    EXPECT_FALSE(ui_->GetTemplateList(s, -98, 0, untouched, custom_));
    EXPECT_EQ(vb::CStr(untouched), "as the page passed it");
    EXPECT_EQ(failureOf(), before);
}

// A template list that fails reaches the page with the templates' own error.
class FailingTemplates : public req::Templates {
public:
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>&, std::int32_t,
                                            const Variant& = Variant::missing()) override {
        return run("GetList", []() -> std::shared_ptr<ado::Recordset> {
            raiseError(vbObjectError + 11299, "FavoriteTemplates_Lst", "The list failed");
        });
    }
};

TEST_P(RequisitionListPagesTest, AFailingTemplateListFailsThePage) {
    const ScopedClass failing = ScopedClass::of<FailingTemplates>("KxReq03.Templates");
    Variant page("kept");
    EXPECT_FALSE(ui_->GetTemplateList(demo(), -99, 0, page, custom_));
    EXPECT_EQ(vb::CStr(page), "kept");
    EXPECT_EQ(messageOf(), "11299 at [UIReq::GetTemplateList Templates::GetList FavoriteTemplates_Lst]");
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionListPagesTest);

}  // namespace
}  // namespace kx::test
