// A value a requisition line cannot be worked out with is refused before anything is written, with a message of
// its own: every writer of a line's rate, quantity or price, and a refusal leaves every row as it was. A tax rate
// of 1E+30 used to be stored by the line write and only then fail the tax pass after it (a bare overflow, 6), and
// a quantity raised past what the line's tax can reach likewise.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

const std::string kRangeGuid = "DDDDDDDD-0000-0000-0000-000000000003";
constexpr std::int32_t kItemTotalTooLarge = 11297;
constexpr std::int32_t kQuantityTooLarge = 11324;
constexpr std::int32_t kTaxBeyondRange = 11350;
constexpr std::int32_t kPriceTooLarge = 11351;

class ValuesOutOfRangeTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = loaded(demo_, kRangeGuid);
    }
    // A requisition of 900 desks at 250, taxable at 150 % (line 1), and two chairs at 50, not taxable (line 2).
    std::int32_t desks() {
        const std::int32_t req = newReq(demo_, root_);
        sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, "
            "SalesTaxAmt, CurrencyCode) VALUES (?, 1, 501, 'Desk', 900, 250, ?, 150, 337500, 'USD'), "
            "(?, 2, 501, 'Chair', 2, 50, ?, 0, 0, 'USD')",
            {Variant(req), Variant(true), Variant(req), Variant(false)});
        return req;
    }
    // Every requisition's status and count of line writes, and every line as stored.
    std::string everything() {
        return stored("SELECT ReqID, ReqStatusID, LinesVersion FROM Req ORDER BY ReqID") +
               stored(
                   "SELECT ReqID, LineNum, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, SalesTaxAmt FROM "
                   "ReqItem ORDER BY ReqID, LineNum");
    }
    // A new line like the desks, with the field given.
    static void newLineInto(IReqItem& item, std::int32_t req, const std::string& field, const Variant& value) {
        const std::pair<const char*, Variant> values[] = {
            {"ReqID", Variant(req)},    {"SupplierID", Variant(501)},   {"PartDesc", Variant("Added")},
            {"OrderQty", Variant(900)}, {"UnitPrice", Variant(250.0)},  {"CurrencyCode", Variant("USD")},
            {"Taxable", Variant(true)}, {"SalesTaxPct", Variant(150.0)}};
        for (const auto& [name, v] : values) item.LetProperty(name, v);
        item.LetProperty(field, value);
    }
    // Writes one field on line 1 (or a new line) of the requisition: the object's failure when refused, "" when
    // written.
    using Write = std::function<std::string(std::int32_t req, const std::string& field, const Variant& value)>;
    struct Writer {
        const char* name;
        std::vector<std::string> fields;  // the fields it writes
        Write write;
    };
    std::vector<Writer> writers() {
        const std::vector<std::string> line = {"SalesTaxPct", "OrderQty", "UnitPrice"};
        const auto updated = [this](const std::function<bool(IRequisition&)>& call) {
            return [this, call](std::int32_t req, const std::string& field, const Variant& value) {
                const auto r = requisition();
                if (!r->GetItems(s_, req, 0)) return failure(*r);
                if (!r->GetItem(s_, req, 1)) return failure(*r);
                r->Item()->LetProperty(field, value);
                r->Items()->Item(Variant(1))->LetProperty(field, value);
                return call(*r) ? std::string() : failure(*r);
            };
        };
        return {
            {"Requisition.AddItem", line,
             [this](std::int32_t req, const std::string& field, const Variant& value) {
                 const auto r = requisition();
                 newLineInto(*r->Item(), req, field, value);
                 return r->AddItem(s_, "", 0) ? std::string() : failure(*r);
             }},
            {"Requisition.AddItemOffCatalog", line,
             [this](std::int32_t req, const std::string& field, const Variant& value) {
                 const auto r = requisition();
                 newLineInto(*r->Item(), req, field, value);
                 return r->AddItemOffCatalog(s_, "") ? std::string() : failure(*r);
             }},
            {"Requisition.UpdateItem", line, updated([this](IRequisition& r) {
                 return r.UpdateItem(s_, false, false, false, false, false, false, false, false, false);
             })},
            {"Requisition.UpdateItems", line, updated([this](IRequisition& r) { return r.UpdateItems(s_); })},
            {"Requisition.UpdateItemSpecialRequest", line,
             updated([this](IRequisition& r) { return r.UpdateItemSpecialRequest(s_); })},
            {"Requisition.UpdateItemsQtys",
             {"OrderQty"},
             [this](std::int32_t req, const std::string&, const Variant& value) {
                 const auto r = requisition();
                 return r->UpdateItemsQtys(s_, req, Variant(1), value, ";") ? std::string() : failure(*r);
             }},
            {"Requisition.UpdateItemsPrices",
             {"UnitPrice"},
             [this](std::int32_t req, const std::string&, const Variant& value) {
                 const auto r = requisition();
                 return r->UpdateItemsPrices(s_, req, Variant(SafeArray::ofVariants({Variant(1)})),
                                             Variant(SafeArray::ofVariants({value})))
                            ? std::string()
                            : failure(*r);
             }},
        };
    }

    std::shared_ptr<IKxSession> s_;
};

// Each writer of a line's rate, quantity or price, each value: one whose tax at the line's 150 % (or whose total)
// Currency cannot carry is refused with its message and nothing is written; one that can is written.
TEST_P(ValuesOutOfRangeTest, EveryLineWriterRefusesAValueItsLineCannotBeWorkedOutWith) {
    struct Case {
        const char* field;
        double value;
        std::int32_t refusal;  // 0: written
    };
    const Case cases[] = {
        {"SalesTaxPct", 1E+30, kTaxBeyondRange},   // beyond what a decimal holds
        {"SalesTaxPct", -1E+30, kTaxBeyondRange},  //
        {"SalesTaxPct", 1E+20, kTaxBeyondRange},   // a decimal, but its tax is beyond Currency
        {"OrderQty", 3E+12, kTaxBeyondRange},      // 7.5E+14 fits Currency, its tax at 150 % does not
        {"OrderQty", 1E+13, kItemTotalTooLarge},   //
        {"UnitPrice", 1E+12, kTaxBeyondRange},     // 9E+14 fits, its tax does not
        {"UnitPrice", 1E+13, kItemTotalTooLarge},  //
        {"SalesTaxPct", 1E+6, 0},                  // large, but its tax is an amount
        {"OrderQty", 2E+12, 0},                    //
        {"UnitPrice", 5E+11, 0},                   //
    };
    for (const Writer& writer : writers()) {
        for (const Case& c : cases) {
            if (std::find(writer.fields.begin(), writer.fields.end(), c.field) == writer.fields.end()) continue;
            SCOPED_TRACE(std::string(writer.name) + " " + c.field + " " + std::to_string(c.value));
            const std::int32_t req = desks();
            const std::string before = everything();
            const std::string refused = writer.write(req, c.field, Variant(c.value));
            if (c.refusal == 0) {
                EXPECT_EQ(refused, "");
                EXPECT_NE(everything(), before);
                continue;
            }
            EXPECT_EQ(refused.substr(0, 6), std::to_string(c.refusal) + " ") << refused;
            EXPECT_EQ(everything(), before) << "nothing written";
        }
    }
}

// The list writers take numbers no line column holds: each is refused with its own message, not the conversion's
// overflow, and nothing is written.
TEST_P(ValuesOutOfRangeTest, AListWritersValueBeyondItsTypeIsRefusedWithItsOwnMessage) {
    struct Case {
        const char* writer;
        Variant value;
        std::int32_t refusal;
    };
    const Case cases[] = {
        {"Requisition.UpdateItemsQtys", Variant(1E+30), kQuantityTooLarge},
        {"Requisition.UpdateItemsQtys", Variant(-1E+30), kQuantityTooLarge},
        {"Requisition.UpdateItemsQtys", Variant("1" + std::string(30, '0')), kQuantityTooLarge},
        {"Requisition.UpdateItemsPrices", Variant(1E+16), kPriceTooLarge},
        {"Requisition.UpdateItemsPrices", Variant(-1E+30), kPriceTooLarge},
    };
    const auto all = writers();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + vb::CStr(c.value));
        const auto writer =
            std::find_if(all.begin(), all.end(), [&](const Writer& w) { return std::string(w.name) == c.writer; });
        ASSERT_NE(writer, all.end());
        const std::int32_t req = desks();
        const std::string before = everything();
        const std::string refused = writer->write(req, writer->fields.front(), c.value);
        EXPECT_EQ(refused.substr(0, 6), std::to_string(c.refusal) + " ") << refused;
        EXPECT_EQ(everything(), before) << "nothing written";
    }
}

// A price write still in its transaction when a quantity write comes: each alone leaves a tax Currency carries,
// the two together do not. The quantity write reads the line's price and rate under the requisition's key lock,
// which the price write holds, so it sees the new price and refuses instead of storing a line no tax pass can
// work out.
TEST_P(ValuesOutOfRangeTest, AQuantityIsCheckedAgainstAPriceWrittenMeanwhile) {
    const std::int32_t req = desks();
    const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, db().connectionString());
    data->BeginTrans();
    ParamArray raised{{Variant(req), Variant(1), Variant(310.0), Variant(310.0), Variant(false)}};
    ASSERT_TRUE(data->SqlExecSpOut("ReqItem_Upd_Prices", raised)) << data->Error()->Description();
    const auto r = requisition();
    bool written = true;
    std::thread quantity([&] { written = r->UpdateItemsQtys(s_, req, Variant(1), Variant(2E+12), ";"); });
    // Time for the quantity write to reach the line; if it comes later, it reads the new price all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    data->CommitTrans();
    quantity.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(failure(*r).substr(0, 6), std::to_string(kTaxBeyondRange) + " ") << failure(*r);
    EXPECT_EQ(number("SELECT OrderQty FROM ReqItem WHERE ReqID = ? AND LineNum = 1", {Variant(req)}), 900);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ValuesOutOfRangeTest);

}  // namespace kx::test
