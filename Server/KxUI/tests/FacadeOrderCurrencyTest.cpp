// An order is in one currency. A requisition whose lines for one supplier are in several currencies,
// however its lines were added or changed through the facade, becomes one order per supplier and
// currency when submitted: every order line is in its order's currency, each order's total is its lines',
// the orders' totals, each converted as the approval converts the requisition's lines, add up to the
// approval's total, and each order's document prints its total in the order's currency.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbMath.h"
#include "Server/References/KxReport03.h"
#include "Server/References/KxReq03.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class FacadeOrderCurrencyTest : public RequisitionFacadeTest {
protected:
    // A special request, as the page adds one: supplier, quantity, unit price and currency.
    struct Request {
        std::int32_t supplier;
        const char* qty;
        const char* price;
        const char* currency;
    };
    // A line's currency changed through the line page afterwards, its other values kept.
    struct Change {
        std::int32_t line;
        Request now;
    };
    struct Case {
        const char* what;
        bool desk;  // the catalogue's desk (SCHMIDT, USD 250) added first through fast add
        std::vector<Request> requests;
        std::vector<Change> changes;
        // Each order as made, in order: currency, its lines' requisition line numbers ("1 3"), and the
        // total its document prints.
        struct Order {
            const char* currency;
            const char* lines;
            const char* printed;
        };
        std::vector<Order> orders;
    };

    bool addRequest(const std::shared_ptr<IKxSession>& s, Variant& req, const Request& r) {
        Variant line, form;
        const bool added = ui_->AddItemSpecialRequest(s, req, r.supplier, "", "", "", r.qty, "EA", 0, "", 0, "",
                                                      Variant(r.price), r.currency, "Desk", line, form, custom_);
        EXPECT_TRUE(added) << failureOf();
        return added;
    }
    bool change(const std::shared_ptr<IKxSession>& s, const Variant& req, const Change& c) {
        Variant id = req, line(c.line);
        const bool changed =
            ui_->UpdateSpecialRequestItem(s, id, line, Variant(c.now.qty), "EA", c.now.supplier, "", "", 0, "", 0,
                                          Variant(c.now.price), c.now.currency, "Desk", custom_);
        EXPECT_TRUE(changed) << failureOf();
        return changed;
    }

    // The amount in dollars as the approval converts a line's: at the requisition's date, by the
    // organization's rates.
    Currency inDollars(const std::string& currency, Currency amount, Date rateDate) {
        if (currency == "USD") return amount;
        const auto converter = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
        double converted = 0;
        EXPECT_EQ(converter->ConvertToCurrency(db().connectionString(), root_, currency, "USD", rateDate,
                                               static_cast<double>(amount.scaled) / 10000.0, converted),
                  0)
            << currency;
        return vb::CCur(Variant(converted));
    }
    std::string printedTotal(const std::shared_ptr<IKxSession>& s, std::int32_t po) {
        const auto report = make<IARPO>("KxReport03.AR_PO");
        report->setSession(s);
        const auto rows = report->GetPOData(po);
        if (!rows) return "no rows: " + report->Error()->Description();
        std::string total;
        for (; !rows->Eof(); rows->MoveNext()) total = vb::CStr(rows->Collect(Variant("FormattedGrandTotal")));
        return total;
    }
};

TEST_P(FacadeOrderCurrencyTest, OneOrderPerSupplierAndCurrencyAddingUpToTheApprovedTotal) {
    const std::int32_t s = schmidt_, p = paper_;
    const std::vector<Case> table = {
        {"one currency", false, {{s, "2", "4.5", "USD"}, {s, "3", "10", "USD"}}, {}, {{"USD", "1 2", "$39.00"}}},
        {"two currencies: a desk in dollars and 900 desks in yen (added to it)",
         true,
         {{s, "900", "250", "JPY"}},
         {},
         {{"USD", "1", "$250.00"}, {"JPY", "2", "¥225,000"}}},
        {"three currencies, a supplier's first currency back on a later line",
         false,
         {{s, "2", "100", "EUR"}, {s, "1", "250", "USD"}, {s, "10", "1000", "JPY"}, {s, "1", "50.5", "EUR"}},
         {},
         {{"EUR", "1 4", "€250.50"}, {"USD", "2", "$250.00"}, {"JPY", "3", "¥10,000"}}},
        {"a line added for another supplier in a currency already ordered",
         false,
         {{s, "2", "100", "EUR"}, {s, "4", "12.25", "GBP"}, {p, "3", "20", "EUR"}},
         {},
         {{"EUR", "1", "€200.00"}, {"GBP", "2", "£49.00"}, {"EUR", "3", "€60.00"}}},
        {"a line's currency changed into another",
         false,
         {{s, "2", "4.5", "USD"}, {s, "3", "10", "USD"}},
         {{2, {s, "900", "250", "JPY"}}},
         {{"USD", "1", "$9.00"}, {"JPY", "2", "¥225,000"}}},
        {"a line's currency changed back into the others'",
         false,
         {{s, "2", "4.5", "USD"}, {s, "900", "250", "JPY"}},
         {{2, {s, "3", "10", "USD"}}},
         {{"USD", "1 2", "$39.00"}}},
    };
    sql("UPDATE BorgUser SET SpendingLimit = 100000000 WHERE SysUserID = ? AND BorgID = ?",
        {Variant(demo_), Variant(root_)});
    const auto session = demo();
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Variant req(0);
        if (c.desk) {
            Variant line, form;
            ASSERT_TRUE(ui_->AddItemFastAdd(session, req, schmidt_, "DESK-160", "OAK", "1", "EA", line, form, custom_))
                << failureOf();
        }
        for (const Request& r : c.requests) ASSERT_TRUE(addRequest(session, req, r));
        for (const Change& change : c.changes) ASSERT_TRUE(this->change(session, req, change));

        // The approval's total: every line converted into dollars.
        const std::int32_t id = vb::CLng(req);
        Currency approved{}, subTotal{}, tax{};
        std::int32_t count = 0;
        const auto requisition = make<IRequisition>("KxReq03.Requisition");
        ASSERT_TRUE(requisition->GetTotals(session, id, approved, subTotal, tax, count, "USD"))
            << requisition->Error()->Description();

        std::int32_t made = -1;
        ASSERT_TRUE(ui_->SubmitReq(session, id, false, made, custom_)) << failureOf();
        EXPECT_EQ(made, static_cast<std::int32_t>(c.orders.size()));

        const Date rateDate = vb::CDate(scalar("SELECT CreateDate FROM Req WHERE ReqID = ?", {Variant(id)}));
        const auto orders = db().connect()->session().query(
            "SELECT POID, CurrencyCode, TotalAmtDue, SubTotal FROM PO WHERE ReqID = ? ORDER BY POID", {Variant(id)});
        ASSERT_EQ(orders.rowSet->rows.size(), c.orders.size());
        Currency ordered{};
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            const auto& row = orders.rowSet->rows[i];
            const Variant po = row[0];
            const std::string currency = vb::CStr(row[1]);
            EXPECT_EQ(currency, c.orders[i].currency) << "order " << i + 1;
            // Every line in the order's currency, numbered from 1 in the requisition's order, and the
            // order's totals its lines'.
            const auto lines = db().connect()->session().query(
                "SELECT LineNum, ReqLineNum, CurrencyCode FROM POItem WHERE POID = ? ORDER BY LineNum", {po});
            std::string origins;
            for (std::size_t n = 0; n < lines.rowSet->rows.size(); ++n) {
                const auto& line = lines.rowSet->rows[n];
                EXPECT_EQ(vb::CLng(line[0]), static_cast<std::int32_t>(n + 1));
                EXPECT_EQ(vb::CStr(line[2]), currency) << "line " << vb::CLng(line[0]) << " of order " << i + 1;
                origins += (origins.empty() ? "" : " ") + vb::CStr(line[1]);
            }
            EXPECT_EQ(origins, c.orders[i].lines) << "order " << i + 1;
            EXPECT_EQ(vb::CStr(vb::CCur(row[3])),
                      vb::CStr(vb::CCur(scalar("SELECT SUM(OrderQty * UnitPrice) FROM POItem WHERE POID = ?", {po}))))
                << "order " << i + 1;
            ordered = vb::CCur(vb::Add(Variant(ordered), Variant(inDollars(currency, vb::CCur(row[2]), rateDate))));
            EXPECT_EQ(printedTotal(session, vb::CLng(po)), c.orders[i].printed) << "order " << i + 1;
        }
        EXPECT_EQ(vb::CStr(Variant(ordered)), vb::CStr(Variant(approved))) << "the orders add up to the approval";
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(FacadeOrderCurrencyTest);

}  // namespace kx::test
