// The price and availability check of a requisition's lines: one question per line with the line's
// values and the organization's name at the supplier, the answers in vQCValues column by line position,
// prices converted into the organization's currency, the supplier's prices (and nothing else of the lines)
// saved only on the answered lines of a requisition still being made.
#include <gtest/gtest.h>

#include "Server/KxUI/tests/SupplierChecksTesting.h"

namespace kx::test {
namespace {

class QuickCheckReqTest : public SupplierChecksTest {
protected:
    bool check(const std::shared_ptr<IKxSession>& s, std::int32_t req) {
        return tools_->QuickCheckReq(s, req, values_, custom_);
    }
    Variant values_;
};

TEST_P(QuickCheckReqTest, AsksLineByLineAndSavesTheAnsweredLinesPrices) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "A4-500");
    partLine(req, 2, paper_, "NO-SUCH-PART");
    partLine(req, 3, paper_, "NOTE_A5");
    ASSERT_TRUE(check(demo(), req)) << toolsFailure();

    ASSERT_TRUE(values_.isArray());
    const SafeArray& a = values_.array();
    EXPECT_EQ(a.ubound(1), 3);
    EXPECT_EQ(a.ubound(2), 3) << "n + 1 columns";
    EXPECT_EQ(column(values_, 0), "5.25 900 True");
    EXPECT_EQ(column(values_, 1), "0 0 False");
    EXPECT_EQ(column(values_, 2), "2.95 350 True");
    EXPECT_TRUE(a.at(0, 3).isEmpty() && a.at(3, 0).isEmpty()) << "row 3 and column n are never set";
    EXPECT_EQ(prices(req, 1), "5.25/5.25");
    EXPECT_EQ(prices(req, 2), "4.5/4.5");
    EXPECT_EQ(prices(req, 3), "2.95/2.95");

    const std::string tenant = "1 " + std::to_string(root_) + " " + std::to_string(paper_);
    const std::vector<std::string> expected = {
        "QueryPriceAvailability " + tenant + " Demonstration Organization Inc. USD 1",
        "LineRequest 1 A4-500 01 Velmora EA 2",
        "QueryPriceAvailability " + tenant + " Demonstration Organization Inc. USD 1",
        "LineRequest 2 NO-SUCH-PART 01 Velmora EA 2",
        "QueryPriceAvailability " + tenant + " Demonstration Organization Inc. USD 1",
        "LineRequest 3 NOTE_A5 01 Velmora EA 2"};
    EXPECT_EQ(asked(), expected);
}

TEST_P(QuickCheckReqTest, NothingAnsweredNothingSavedAndNoLinesNothingAsked) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "NO-SUCH-PART");
    partLine(req, 2, schmidt_, "A4-500");  // the other supplier does not sell it
    ASSERT_TRUE(check(demo(), req)) << toolsFailure();
    EXPECT_EQ(column(values_, 0), "0 0 False");
    EXPECT_EQ(column(values_, 1), "0 0 False");
    EXPECT_EQ(prices(req, 1), "4.5/4.5");
    EXPECT_EQ(prices(req, 2), "4.5/4.5");

    supplier::ConnectorRecord().Clear();
    values_ = Variant();
    const std::int32_t empty = newReq(demo_, root_, "Empty");
    EXPECT_TRUE(check(demo(), empty));
    EXPECT_TRUE(values_.isEmpty()) << "left as passed";
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(tools_->Error()->Number(), 0);
}

// Row 0 is in the organization's currency (dollars); the line keeps the supplier's price in its own. A
// code that differs only in case or blanks is converted too (at 1:1); a currency without a rate fails the
// check with 11607, the columns before it converted and the rest not.
TEST_P(QuickCheckReqTest, ConvertsPricesIntoTheOrganizationsCurrency) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "A4-500", "EUR");
    partLine(req, 2, paper_, "NOTE_A5", "usd");
    ASSERT_TRUE(check(demo(), req)) << toolsFailure();
    EXPECT_NEAR(vb::CDbl(values_.array().at(0, 0)), 5.6962, 1e-9);  // 5.25 at 1.085, to four places
    EXPECT_NEAR(vb::CDbl(values_.array().at(0, 1)), 2.95, 1e-9);
    EXPECT_EQ(prices(req, 1), "5.25/5.25");

    const std::int32_t failing = newReq(demo_, root_, "Failing");
    partLine(failing, 1, paper_, "A4-500", "EUR");
    partLine(failing, 2, paper_, "NOTE_A5", "XXX");
    partLine(failing, 3, paper_, "A4-500", "EUR");
    values_ = Variant();
    EXPECT_FALSE(check(demo(), failing));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 11607);
    EXPECT_EQ(tools_->Error()->Location(), "UITools::QuickCheckReq ");
    EXPECT_EQ(tools_->Error()->Description(), "Unable to convert unit price to local currency.");
    EXPECT_NEAR(vb::CDbl(values_.array().at(0, 0)), 5.6962, 1e-9);  // 5.25 at 1.085, to four places
    EXPECT_EQ(column(values_, 1), "2.95 350 True");
    EXPECT_EQ(column(values_, 2), "5.25 900 True");
    EXPECT_EQ(prices(failing, 2), "2.95/2.95") << "saved before the conversion";
}

// Without a name at the supplier the question goes with an empty account, the failure stays in Error and
// the check goes on.
TEST_P(QuickCheckReqTest, WithoutACustomerNameAsksWithAnEmptyAccount) {
    struct Case {
        const char* name;
        const char* change;
        std::int32_t number;
    } cases[] = {{"a Null name", "UPDATE Cat_BorgAccount SET CustomerName = NULL", 94},
                 {"no account", "DELETE FROM Cat_BorgAccount WHERE SupplierID = ?", 91}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string change = c.change;
        if (change.find('?') == std::string::npos) sql(change);
        else sql(change, {Variant(paper_)});
        supplier::ConnectorRecord().Clear();
        const std::int32_t req = newReq(demo_, root_);
        partLine(req, 1, paper_, "A4-500");
        values_ = Variant();
        EXPECT_TRUE(check(demo(), req));
        EXPECT_EQ(column(values_, 0), "5.25 900 True");
        EXPECT_EQ(tools_->Error()->Number(), c.number);
        EXPECT_TRUE(tools_->Error()->Location().starts_with("UITools::GetCustName ")) << toolsFailure();
        ASSERT_FALSE(asked().empty());
        EXPECT_EQ(asked()[0],
                  "QueryPriceAvailability 1 " + std::to_string(root_) + " " + std::to_string(paper_) + "  USD 1");
    }
}

// A requisition awaiting approval (2), approved (5) or ordered (6) keeps the prices its approvers saw:
// the supplier is asked and answers, nothing is saved.
TEST_P(QuickCheckReqTest, SavesOnlyWhileTheRequisitionIsBeingMade) {
    struct Case {
        std::int32_t status;
        const char* stored;
    } cases[] = {{-1, "5.25/5.25"}, {4, "5.25/5.25"}, {2, "4.5/4.5"}, {5, "4.5/4.5"}, {6, "4.5/4.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::int32_t req = newReq(demo_, root_, "Office", c.status);
        partLine(req, 1, paper_, "A4-500");
        values_ = Variant();
        EXPECT_TRUE(check(demo(), req)) << toolsFailure();
        EXPECT_EQ(column(values_, 0), "5.25 900 True");
        EXPECT_EQ(prices(req, 1), c.stored);
    }
}

// What another session saves while the supplier is being asked stays: only the two prices of the answered
// lines are written; an unanswered line is not written.
TEST_P(QuickCheckReqTest, ALineChangedDuringTheQuestionsKeepsTheChange) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "A4-500");
    partLine(req, 2, paper_, "NO-SUCH-PART");
    const auto connector = std::make_shared<ConnectorWithInterruption>();
    int questions = 0;
    connector->during = [&] {
        ++questions;
        sql("UPDATE ReqItem SET OrderQty = OrderQty + 5, PartDesc = ? WHERE ReqID = ? AND LineNum = ?",
            {Variant("Changed " + std::to_string(questions)), Variant(req), Variant(questions)});
    };
    const auto scoped = ScopedClass::instance("KxSupplier03.SupplierConnector", connector);
    ASSERT_TRUE(check(demo(), req)) << toolsFailure();
    EXPECT_EQ(prices(req, 1), "5.25/5.25");
    for (const std::int32_t line : {1, 2}) {
        EXPECT_EQ(vb::CStr(scalar("SELECT PartDesc FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                                  {Variant(req), Variant(line)})),
                  "Changed " + std::to_string(line));
        EXPECT_EQ(vb::CDbl(scalar("SELECT OrderQty FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                                  {Variant(req), Variant(line)})),
                  7);
    }
}

// Another session saves a line while the check is writing the prices: the check waits for it and writes the
// two prices alone, so the other session's values stay beside the supplier's price.
TEST_P(QuickCheckReqTest, ALineSavedByAnotherSessionAtTheSameTimeKeepsItsValues) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "A4-500");
    const bool checked = whileAnotherSessionWrites(
        "UPDATE ReqItem SET OrderQty = 7, PartDesc = 'Saved meanwhile' WHERE ReqID = ? AND LineNum = 1", {Variant(req)},
        [&] { return check(demo(), req); });
    EXPECT_TRUE(checked) << toolsFailure();
    EXPECT_EQ(prices(req, 1), "5.25/5.25");
    EXPECT_EQ(vb::CStr(scalar("SELECT PartDesc FROM ReqItem WHERE ReqID = ? AND LineNum = 1", {Variant(req)})),
              "Saved meanwhile");
    EXPECT_EQ(vb::CDbl(scalar("SELECT OrderQty FROM ReqItem WHERE ReqID = ? AND LineNum = 1", {Variant(req)})), 7);
}

// Who may have a requisition's lines checked: whoever may read them; the prices are saved only for whoever
// may edit them. A user who may not read them gets True with nothing asked, as for a requisition whose
// lines cannot be read.
TEST_P(QuickCheckReqTest, AccessTable) {
    const std::int32_t peer = addUser("peer", "Pia Peer", root_, {"req"}, 1);
    struct Case {
        const char* who;
        std::int32_t user, borg;
        bool asked;
        const char* stored;
    } cases[] = {{"owner", demo_, root_, true, "5.25/5.25"},
                 {"peer who may only read", peer, root_, true, "4.5/4.5"},
                 {"clerk with scope 0", clerk_, root_, false, "4.5/4.5"},
                 {"other organization", foreigner_, europe_, false, "4.5/4.5"},
                 {"no privilege", nobody_, root_, false, "4.5/4.5"},
                 {"approver (bac)", approver_, root_, false, "4.5/4.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const std::int32_t req = newReq(demo_, root_);
        partLine(req, 1, paper_, "A4-500");
        supplier::ConnectorRecord().Clear();
        values_ = Variant();
        EXPECT_TRUE(check(as(c.user, c.borg), req));
        EXPECT_EQ(!asked().empty(), c.asked);
        EXPECT_EQ(values_.isArray(), c.asked);
        EXPECT_EQ(prices(req, 1), c.stored);
    }
}

KX_INSTANTIATE_ENGINE_TESTS(QuickCheckReqTest);

}  // namespace
}  // namespace kx::test
