// No line of a requisition holds a negative tax: every writer of a line's tax rate or amount refuses one
// below zero with its own message and writes nothing, and takes zero and a positive value. A tax rate of -90
// on a taxable line of 900 desks at 250, or a tax amount of -200,000, would take the requisition's total below
// the spending limit, and its lines would become orders unapproved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Server/KxReq/ReqAccess.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

const std::string kTaxGuid = "DDDDDDDD-0000-0000-0000-000000000002";
constexpr std::int32_t kNegativeTaxRate = 11325;
constexpr std::int32_t kNegativeTaxAmount = 11326;

class NegativeTaxTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = loaded(demo_, kTaxGuid);
    }
    // A requisition of 900 desks at 250, taxable at 10 % (line 1), and two chairs at 50, not taxable (line 2).
    std::int32_t desks() {
        const std::int32_t req = newReq(demo_, root_);
        for (const auto& [line, desc, qty, price, taxable, rate, tax] :
             {std::tuple{1, "Desk", 900, 250, true, 10, 22500}, std::tuple{2, "Chair", 2, 50, false, 0, 0}})
            sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, "
                "SalesTaxAmt, CurrencyCode) VALUES (?, ?, 501, ?, ?, ?, ?, ?, ?, 'USD')",
                {Variant(req), Variant(line), Variant(desc), Variant(qty), Variant(price), Variant(taxable),
                 Variant(rate), Variant(tax)});
        return req;
    }
    // Every requisition and every line as stored.
    std::string everything() {
        return std::to_string(number("SELECT COUNT(*) FROM Req")) + " requisitions;" +
               ProductTest::stored(
                   "SELECT ReqID, LineNum, PartDesc, OrderQty, Taxable, SalesTaxPct, SalesTaxAmt FROM ReqItem "
                   "ORDER BY ReqID, LineNum");
    }
    double stored(std::int32_t req, std::int32_t line, const std::string& column) {
        return vb::CDbl(db().connect()->session().scalar(
            "SELECT " + column + " FROM ReqItem WHERE ReqID = ? AND LineNum = ?", {Variant(req), Variant(line)}));
    }
    // A new line of two at 10 from supplier 501, taxable when its rate is written.
    static void newLineInto(IReqItem& item, std::int32_t req, const std::string& field, const Variant& value) {
        const std::pair<const char*, Variant> values[] = {{"ReqID", Variant(req)},
                                                          {"SupplierID", Variant(501)},
                                                          {"PartDesc", Variant("Added")},
                                                          {"OrderQty", Variant(2)},
                                                          {"UnitPrice", Variant(10.0)},
                                                          {"CurrencyCode", Variant("USD")},
                                                          {"Taxable", Variant(field == "SalesTaxPct")}};
        for (const auto& [name, v] : values) item.LetProperty(name, v);
        item.LetProperty(field, value);
    }
    // A stored line changed as a page changes it: its description and the tax field.
    static void change(IReqItem& item, const std::string& field, const Variant& value) {
        item.LetProperty("PartDesc", Variant("Changed"));
        item.LetProperty(field, value);
    }

    std::shared_ptr<IKxSession> s_;
};

// Each writer of a line's tax, each field, each sign: a negative value refused with the field's message and
// nothing written; zero and a positive value written. The rate goes to the taxable line (its tax computed from
// it), the amount to the line that is not taxable; an added line is line 3.
TEST_P(NegativeTaxTest, EveryWriterRefusesANegativeTaxAndTakesZeroOrMore) {
    // Writes the field on the requisition; the object's failure when refused, "" when written.
    using Write = std::function<std::string(std::int32_t req, std::int32_t line, const std::string& field,
                                            const Variant& value, std::int32_t& written)>;
    const std::pair<const char*, Write> writers[] = {
        {"Requisition.AddItem",
         [&](std::int32_t req, std::int32_t, const std::string& field, const Variant& value, std::int32_t& written) {
             const auto r = requisition();
             newLineInto(*r->Item(), req, field, value);
             written = 3;
             return r->AddItem(s_, "", 0) ? std::string() : failure(*r);
         }},
        {"Requisition.AddItemOffCatalog",
         [&](std::int32_t req, std::int32_t, const std::string& field, const Variant& value, std::int32_t& written) {
             const auto r = requisition();
             newLineInto(*r->Item(), req, field, value);
             written = 3;
             return r->AddItemOffCatalog(s_, "") ? std::string() : failure(*r);
         }},
        {"Requisition.UpdateItem",
         [&](std::int32_t req, std::int32_t line, const std::string& field, const Variant& value, std::int32_t&) {
             const auto r = requisition();
             if (!r->GetItem(s_, req, line)) return failure(*r);
             change(*r->Item(), field, value);
             return r->UpdateItem(s_, false, false, false, false, false, false, false, false, false) ? std::string()
                                                                                                     : failure(*r);
         }},
        {"Requisition.UpdateItems",
         [&](std::int32_t req, std::int32_t line, const std::string& field, const Variant& value, std::int32_t&) {
             const auto r = requisition();
             if (!r->GetItems(s_, req, 0)) return failure(*r);
             change(*r->Items()->Item(Variant(line)), field, value);
             return r->UpdateItems(s_) ? std::string() : failure(*r);
         }},
        {"Requisition.UpdateItemSpecialRequest",
         [&](std::int32_t req, std::int32_t line, const std::string& field, const Variant& value, std::int32_t&) {
             const auto r = requisition();
             if (!r->GetItem(s_, req, line)) return failure(*r);
             change(*r->Item(), field, value);
             return r->UpdateItemSpecialRequest(s_) ? std::string() : failure(*r);
         }},
        // Submission's tax step, on the requisition approved: the amount and rate a tax component worked out.
        {"ReqAccess.UpdateApprovedTaxes",
         [&](std::int32_t req, std::int32_t line, const std::string& field, const Variant& value, std::int32_t&) {
             const auto r = requisition();
             if (!r->GetItems(s_, req, 0)) return failure(*r);
             r->Items()->Item(Variant(line))->LetProperty(field, value);
             sql("UPDATE Req SET ReqStatusID = 5 WHERE ReqID = ?", {Variant(req)});
             req::ReqAccess data;
             return data.UpdateApprovedTaxes(s_, r->Items()) ? std::string() : failure(data);
         }},
    };
    struct Field {
        const char* column;
        std::int32_t line;     // the line written, when an existing one
        std::int32_t refusal;  // the message of a negative value
        double negative, tiny, positive;
    };
    const Field fields[] = {{"SalesTaxPct", 1, kNegativeTaxRate, -90, -0.5, 7.5},
                            {"SalesTaxAmt", 2, kNegativeTaxAmount, -200000, -0.0001, 12.5}};
    for (const auto& [writer, write] : writers) {
        for (const Field& f : fields) {
            for (const double value : {f.negative, f.tiny, 0.0, f.positive}) {
                SCOPED_TRACE(std::string(writer) + " " + f.column + " " + std::to_string(value));
                const std::int32_t req = desks();
                const std::string before = everything();
                std::int32_t written = f.line;
                const std::string refused = write(req, f.line, f.column, Variant(value), written);
                if (value < 0) {
                    EXPECT_EQ(refused.substr(0, 6), std::to_string(f.refusal) + " ") << refused;
                    EXPECT_EQ(everything(), before) << "nothing written";
                } else {
                    EXPECT_EQ(refused, "");
                    // The rate stays as given; the amount may be worked out afresh by the tax pass after a write.
                    if (f.line == 1) {
                        EXPECT_DOUBLE_EQ(stored(req, written, f.column), value);
                    } else {
                        EXPECT_GE(stored(req, written, f.column), 0.0);
                    }
                }
            }
        }
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(NegativeTaxTest);

}  // namespace kx::test
