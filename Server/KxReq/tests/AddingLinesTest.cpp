// The data layer's two line inserts: a line that opens a new requisition, the numbers the database
// answers written into the record, the amount check before any database call, and two sessions
// adding lines to one requisition at once.
#include <gtest/gtest.h>

#include <thread>

#include "Server/KxReq/ReqAccess.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Gives the tests a signed-in demonstration user and a line builder; the requisitions are made by
// the tests themselves.
class AddingLinesTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this test the
        // session would be opened with no database prepared.
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
    }
    // Builds an unsaved line of 2 at 3.50, an amount of 7.00. A requisition number of 0 asks the
    // insert to open a new requisition, and LineNum is left unset because the insert fills it in.
    std::shared_ptr<IReqItem> line(std::int32_t req, const std::string& desc) {
        auto item = make<IReqItem>("KxReq03.ReqItem");
        item->LetProperty("ReqID", Variant(req));
        item->LetProperty("PartDesc", Variant(desc));
        item->LetProperty("OrderQty", Variant(2));
        item->LetProperty("UnitPrice", Variant(vb::CCur(Variant(3.5))));
        return item;
    }
    std::shared_ptr<IKxSession> s_;
};

TEST_P(AddingLinesTest, AFirstLineOpensARequisition) {
    req::ReqAccess data;
    const auto first = line(0, "Stapler");
    first->LetProperty("Taxable", Variant(true));
    first->LetProperty("SalesTaxPct", Variant(8.25f));
    bool tax = false;
    ASSERT_TRUE(data.AddItem(s_, first, "New cart", 77, tax)) << failure(data);
    // The record went in with ReqID 0, so a positive number here can only have been written back
    // by the insert.
    const std::int32_t req = vb::CLng(first->Property("ReqID"));
    EXPECT_GT(req, 0);
    EXPECT_EQ(vb::CLng(first->Property("LineNum")), 1);
    EXPECT_TRUE(tax) << "a taxable line with a rate asks for its tax";
    EXPECT_EQ(number("SELECT RequisitionerID FROM Req WHERE ReqID = ? AND ReqName = 'New cart'", {Variant(req)}),
              demo_);
    EXPECT_EQ(number("SELECT CostCenterID FROM ReqItem WHERE ReqID = ?", {Variant(req)}), 77);

    const auto second = line(req, "Paper clips");
    // Set to true beforehand so that the false expected below proves the call writes the flag, and
    // does not merely leave it alone.
    tax = true;
    ASSERT_TRUE(data.AddItemSpecialRequest(s_, second, "ignored", tax)) << failure(data);
    EXPECT_EQ(vb::CLng(second->Property("LineNum")), 2);
    EXPECT_FALSE(tax);
    // Still one requisition: the second line joined the first one's, and the name passed with it
    // opened nothing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req"), 1);

    const auto missing = line(4242, "Nowhere");
    // A recognizable number is planted so that a failed insert that overwrote it would show.
    // Requisition 4242 does not exist, as only one has been made.
    missing->LetProperty("LineNum", Variant(9));
    EXPECT_FALSE(data.AddItemSpecialRequest(s_, missing, "", tax));
    EXPECT_EQ(vb::CLng(missing->Property("LineNum")), 9) << "a failed insert leaves the record's numbers";
}

TEST_P(AddingLinesTest, RefusalsBeforeTheDatabase) {
    req::ReqAccess data;
    bool tax = false;
    EXPECT_FALSE(data.AddItem(s_, nullptr, "", 0, tax));
    EXPECT_EQ(failure(data), "11203 at [ReqAccess::AddItem ]");
    EXPECT_FALSE(data.AddItemSpecialRequest(s_, nullptr, "", tax));
    EXPECT_EQ(failure(data), "11204 at [ReqAccess::AddItemSpecialRequest ]");

    // The price of 1e12 fits a Currency, but times 1e6 it gives 1e18, far beyond the Currency
    // limit of about 9.22e14. It is the amount that is refused, not either factor.
    const auto huge = line(0, "Too much");
    huge->LetProperty("UnitPrice", Variant(vb::CCur(Variant(1e12))));
    huge->LetProperty("OrderQty", Variant(1e6));
    EXPECT_FALSE(data.AddItemSpecialRequest(s_, huge, "", tax));
    EXPECT_EQ(failure(data), "11297 at [ReqAccess::AddItemSpecialRequest ]");
    const auto negative = line(0, "Credit note");
    negative->LetProperty("UnitPrice", Variant(vb::CCur(Variant(-5))));
    negative->LetProperty("OrderQty", Variant(1));
    EXPECT_FALSE(data.AddItemSpecialRequest(s_, negative, "", tax));
    EXPECT_EQ(failure(data), "11318 at [ReqAccess::AddItemSpecialRequest ]");
    // The same record goes through the other insert, which must refuse it with the same number
    // under its own location.
    EXPECT_FALSE(data.AddItem(s_, negative, "", 0, tax));
    EXPECT_EQ(failure(data), "11318 at [ReqAccess::AddItem ]");
    // Zero is the boundary of the negative check: 1e6 pieces at 0 amount to 0 and are accepted.
    const auto free = line(0, "Free sample");
    free->LetProperty("UnitPrice", Variant(Currency{}));
    free->LetProperty("OrderQty", Variant(1e6));
    EXPECT_TRUE(data.AddItemSpecialRequest(s_, free, "", tax)) << failure(data);
    // The one stored line is the free sample, so the refused calls before it left no rows behind.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem"), 1);
}

// Each new line takes the requisition's next number: two sessions adding at once never share one.
TEST_P(AddingLinesTest, TwoSessionsAddingAtOnceGetDistinctNumbers) {
    const std::int32_t req = newReq(demo_, root_);
    constexpr int kEach = 10;
    // Each thread builds its own ReqAccess and gets its own session, so the requisition's rows in
    // the database are what the two contend for.
    auto adder = [&](std::shared_ptr<IKxSession> session) {
        req::ReqAccess data;
        bool tax = false;
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(data.AddItemSpecialRequest(session, line(req, "x"), "", tax)) << failure(data);
    };
    std::thread first(adder, sessionOf(demo_, "")), second(adder, sessionOf(demo_, ""));
    first.join();
    second.join();
    EXPECT_EQ(number("SELECT COUNT(DISTINCT LineNum) FROM ReqItem WHERE ReqID = ?", {Variant(req)}), 2 * kEach);
    // The two counts work together: 20 distinct numbers with a highest of 20 mean that 1 to 20
    // were handed out without a gap or a repeat.
    EXPECT_EQ(number("SELECT MAX(LineNum) FROM ReqItem WHERE ReqID = ?", {Variant(req)}), 2 * kEach);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(AddingLinesTest);

}  // namespace kx::test
