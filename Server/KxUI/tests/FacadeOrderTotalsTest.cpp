// An order's totals are its lines' after every write: the buyer's line writes (the order service's, the
// order page's delete, a line procedure called on its own, lines written in a transaction that reads the
// header between them), reconciliation's alternate part (with a quantity or none), its deletion and its
// acceptance, and a supplier's accepted lines each leave the header's SubTotal, TotalSalesTaxAmt and TotalAmtDue
// equal to the sums of the lines. A New order sent after a line write, with no header save, is listed, listed
// under its requisition and printed with the same total.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/tests/AlternateParts.h"
#include "Server/References/KxReport03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

class FacadeOrderTotalsTest : public ReconcileTest {
protected:
    // The header's totals, "SubTotal/TotalSalesTaxAmt/TotalAmtDue".
    std::string header(std::int32_t po) {
        const auto row = db().connect()->session().query(
            "SELECT SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO WHERE POID = ?", {Variant(po)});
        const auto& r = row.rowSet->rows[0];
        return amount(r[0]) + "/" + amount(r[1]) + "/" + amount(r[2]);
    }
    // The same summed from the lines: quantity times unit price, their taxes, the two together.
    std::string lines(std::int32_t po) {
        const auto row = db().connect()->session().query(
            "SELECT COALESCE(SUM(OrderQty * UnitPrice), 0), COALESCE(SUM(SalesTaxAmt), 0) FROM POItem WHERE POID = ?",
            {Variant(po)});
        const auto& r = row.rowSet->rows[0];
        return amount(r[0]) + "/" + amount(r[1]) + "/" + vb::CStr(vb::CCur(vb::Add(r[0], r[1])));
    }
    static std::string amount(const Variant& v) { return v.isNull() ? "Null" : vb::CStr(vb::CCur(v)); }

    // A writer of the order's lines, and the totals it leaves ("SubTotal/TotalSalesTaxAmt/TotalAmtDue").
    struct Writer {
        const char* name;
        std::function<bool()> write;
        const char* totals;
    };
    // Runs the writers in turn on the order: after each, its totals are the ones given and its lines' sums.
    // `failed` tells what the facade recorded when a writer answers False.
    void expectTotalsFollowTheLines(std::int32_t po, const std::vector<Writer>& writers,
                                    const std::function<std::string()>& failed) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(w.name);
            ASSERT_TRUE(w.write()) << failed();
            EXPECT_EQ(header(po), w.totals);
            EXPECT_EQ(header(po), lines(po));
        }
    }

    std::shared_ptr<IPOItem> line(const std::vector<std::pair<const char*, Variant>>& values) {
        const auto item = make<IPOItem>("KxPO03.POItem");
        for (const auto& [name, value] : values) item->LetProperty(name, value);
        return item;
    }
    // New lines for Acme through the order service: each a quantity and a unit price in dollars.
    bool addItems(std::int32_t po, const std::vector<std::pair<int, double>>& added) {
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (const auto& [qty, price] : added)
            items->Add(line({{"SupplierID", Variant(acme_)},
                             {"PartDesc", Variant("Chair")},
                             {"OrderQty", Variant(qty)},
                             {"UnitPrice", Variant(price)},
                             {"CurrencyCode", Variant("USD")}}),
                       "");
        const auto orders = purchaseOrder();
        std::int32_t costCentre = 0;
        const bool ok = orders->AddItems(demo, items, po, costCentre);
        EXPECT_TRUE(ok) << failure(*orders);
        return ok;
    }
    // The order's lines read and saved through the order service, `change` applied to each by its number.
    bool updateItems(std::int32_t po, const std::function<void(std::int32_t line, IPOItem&)>& change) {
        const auto orders = purchaseOrder();
        EXPECT_TRUE(orders->GetItems(demo, po, 0)) << failure(*orders);
        for (std::int32_t i = 1; i <= orders->Items()->Count(); ++i) {
            const auto item = orders->Items()->Item(Variant(i));
            change(vb::CLng(item->Property("LineNum")), *item);
        }
        const bool ok = orders->UpdateItems(demo, po);
        EXPECT_TRUE(ok) << failure(*orders);
        return ok;
    }
    bool deleteItems(std::int32_t po, std::int32_t lineNum) {
        const auto items = make<IPOItems>("KxPO03.POItems");
        items->Add(line({{"LineNum", Variant(lineNum)}}), "");
        const auto orders = purchaseOrder();
        const bool ok = orders->DeleteItems(demo, items, po);
        EXPECT_TRUE(ok) << failure(*orders);
        return ok;
    }
    // "POItem_Ins"'s 27 values for a line of Acme: the order, the line's columns by name, cost centre, alias.
    VariantList insertedLine(std::int32_t po, int qty, double price) {
        const std::map<std::string, Variant> given = {{"SupplierID", Variant(acme_)},
                                                      {"PartDesc", Variant("Desk")},
                                                      {"OrderQty", Variant(qty)},
                                                      {"UnitPrice", Variant(price)},
                                                      {"CurrencyCode", Variant("USD")}};
        VariantList values{Variant(po)};
        for (const char* column : db::kPOInsertedLine) {
            const auto found = given.find(column);
            values.push_back(found == given.end() ? Variant() : found->second);
        }
        values.push_back(Variant(0));
        values.push_back(Variant(""));
        return values;
    }
    // The order's TotalAmtDue in the service's order list and in its requisition's orders, and the total its
    // document prints.
    std::string listed(std::int32_t po, std::int32_t req) {
        const auto orders = purchaseOrder();
        const auto list = orders->GetList(demo);
        const auto byRequisition = orders->GetPOsByRequisition(demo, req);
        std::string text;
        for (const auto& rows : {list, byRequisition}) {
            if (!rows) return "no list: " + failure(*orders);
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
                if (vb::CLng(rows->Collect(Variant("POID"))) == po)
                    text += amount(rows->Collect(Variant("TotalAmtDue"))) + " | ";
        }
        const auto report = make<IARPO>("KxReport03.AR_PO");
        report->setSession(demo);
        const auto printed = report->GetPOData(po);
        if (!printed) return text + "no document: " + report->Error()->Description();
        std::string grandTotal;  // each line's row carries the total up to it: the last one's is the document's
        for (; !printed->Eof(); printed->MoveNext())
            grandTotal = vb::CStr(printed->Collect(Variant("FormattedGrandTotal")));
        return text + grandTotal;
    }
};

// The buyer's writers one after the other on the New order of Acme (2 x 4.50 with a tax of 0.90, 10 x 0.25):
// after each, the header is its lines' sums, and the totals moved as the lines did.
TEST_P(FacadeOrderTotalsTest, EveryLineWriterLeavesTheOrdersTotalsItsLines) {
    const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
    Variant custom = Variant::missing();
    const std::vector<Writer> writers = {
        {"AddItems: 3 desks at 250 and 4 chairs at 12.50",
         [&] {
             return addItems(po_, {{3, 250}, {4, 12.5}});
         },
         "811.5/0.9/812.4"},
        {"UpdateItems: line 1 to 20 with a tax of 9, line 3 at 200",
         [&] {
             return updateItems(po_, [](std::int32_t n, IPOItem& item) {
                 if (n == 1) item.LetProperty("OrderQty", Variant(20));
                 if (n == 1) item.LetProperty("SalesTaxAmt", Variant(9));
                 if (n == 3) item.LetProperty("UnitPrice", Variant(200));
             });
         },
         "742.5/9/751.5"},
        {"DeleteItems: line 2", [&] { return deleteItems(po_, 2); }, "740/9/749"},
        {"the order page's DeleteItem: line 4", [&] { return ui->DeleteItem(demo, po_, 4, custom); }, "690/9/699"},
        {"\"POItem_Del\" called on its own: line 1",
         [&] {
             return run("POItem_Del", {{Variant(po_), Variant(1)}}).empty();
         },
         "600/0/600"},
        {"two lines added in one transaction, the orders listed between them",
         [&] {
             const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
             utility::openConnection(*data, db().connectionString());
             data->BeginTrans();
             EXPECT_TRUE(data->SqlExecSp("POItem_Ins", {insertedLine(po_, 5, 10)})) << data->Error()->Description();
             const auto listed = data->SqlExecSpRs("ReqPO_Sel_POs", {{Variant(req_)}});
             while (!listed->Eof() && vb::CLng(listed->Collect(Variant("POID"))) != po_) listed->MoveNext();
             EXPECT_EQ(amount(listed->Collect(Variant("SubTotal"))), "650") << "the list in the transaction";
             EXPECT_TRUE(data->SqlExecSp("POItem_Ins", {insertedLine(po_, 1, 50)})) << data->Error()->Description();
             data->CommitTrans();
             return data->Success();
         },
         "700/0/700"},
    };
    EXPECT_EQ(header(po_), "11.5/0.9/12.4");
    expectTotalsFollowTheLines(po_, writers, [&] { return recorded(ui->Error()); });
}

// The reconciliation's writers and a supplier's accepted lines, on the order under reconciliation: an
// alternate part (nothing ordered yet), the supplier's back orders, then the acceptance, which orders what
// was shipped at the accepted prices.
TEST_P(FacadeOrderTotalsTest, ReconciliationAndResponsesLeaveTheOrdersTotalsItsLines) {
    const auto ui = facade<ui::UIReconPO>("KxUI03.UIReconPO");
    Variant custom = Variant::missing();
    const auto alternates = alternateParts(1, acme_);
    alternates->setCollect(Variant("ActualCurrencyCode"), Variant("USD"));
    alternates->Update();
    const std::vector<Writer> writers = {
        {"an alternate part added",
         [&] {
             return vb::CBool(call(
                 ui, "AddAltItem",
                 {Variant(ObjectPtr(demo)), Variant(po_), Variant(1), Variant(1), Variant(ObjectPtr(alternates))}));
         },
         "11.5/0.9/12.4"},
        {"the supplier's accepted lines",
         [&] {
             return run("POItem_Upd_OrderAccepted_Set",
                        {{Variant(po_), Variant(1), Variant(2), Variant(1), Variant(2), Variant(10), Variant(4)}})
                 .empty();
         },
         "11.5/0.9/12.4"},
        {"shipped quantities typed and the reconciliation accepted",
         [&] {
             Variant lineNums("1,2,3"), shipped("4,10,6"), backOrdered("0,0,0");
             return ui->UpdateItemsQtys(demo, po_, lineNums, shipped, backOrdered, custom) &&
                    ui->SubmitRecPO(demo, po_, custom);
         },
         "26.5/1.8/28.3"},
    };
    expectTotalsFollowTheLines(po_, writers, [&] { return recorded(ui->Error()); });
}

// An alternate part added through the reconciliation service with a quantity (the page adds its alternates with
// none) moves the order's totals by its amount, and they stay its lines' once the reconciliation is deleted, the
// alternate left on the order.
TEST_P(FacadeOrderTotalsTest, AnAlternateWithAQuantityMovesTheOrdersTotals) {
    const auto reconcile = make<IReconcileOrder>("KxRecPO03.ReconcileOrder");
    const std::vector<Writer> writers = {
        {"3 alternates at 4 dollars added",
         [&] {
             const auto items = make<IPOItems>("KxPO03.POItems");
             items->Add(line({{"SupplierID", Variant(acme_)},
                              {"PartDesc", Variant("Ream of recycled paper")},
                              {"OrderQty", Variant(3)},
                              {"UnitPrice", Variant(4.0)},
                              {"ActualPrice", Variant(4.0)},
                              {"CurrencyCode", Variant("USD")}}),
                        "");
             return reconcile->AddItems(demo, po_, 0, items);
         },
         "23.5/0.9/24.4"},
        {"the reconciliation deleted", [&] { return reconcile->Delete(demo, po_); }, "23.5/0.9/24.4"},
    };
    expectTotalsFollowTheLines(po_, writers, [&] { return failure(*reconcile); });
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po_)}), 3);
}

// A New order whose line is raised to 1,000 chairs at 180 and which is then sent, with no header save in
// between: the order list, the requisition's orders and the document the supplier gets show one total.
TEST_P(FacadeOrderTotalsTest, AnOrderSentAfterALineWriteIsListedAndPrintedAlike) {
    std::int32_t req = 0;
    const std::int32_t po = acmeOrder(demo_, req);
    ASSERT_TRUE(updateItems(po, [](std::int32_t n, IPOItem& item) {
        if (n != 1) return;
        item.LetProperty("OrderQty", Variant(1000));
        item.LetProperty("UnitPrice", Variant(180));
    }));
    const auto orders = purchaseOrder();
    ASSERT_TRUE(orders->UpdatePOStatus(demo, po, 2)) << failure(*orders);
    EXPECT_EQ(header(po), "180002.5/0.9/180003.4");
    EXPECT_EQ(header(po), lines(po));
    EXPECT_EQ(listed(po, req), "180003.4 | 180003.4 | $180,003.40");
}

// A line whose amount would take the order's total past what an order amount holds is refused with the
// order's own message, added or changed, and the order stays as it was, lines and totals.
TEST_P(FacadeOrderTotalsTest, ALineBeyondWhatTheTotalsHoldIsRefusedAndNothingWritten) {
    // A line's own amount that Currency holds (so the line check lets it by), which the order's other
    // lines take past the largest amount.
    constexpr double kAlmostTheLargestAmount = 922337203685477.0;
    const std::string before = header(po_) + " " + lines(po_);
    const struct Refused {
        const char* name;
        std::function<std::shared_ptr<IPurchaseOrder>()> write;
    } writers[] = {
        {"AddItems",
         [&] {
             const auto items = make<IPOItems>("KxPO03.POItems");
             items->Add(line({{"SupplierID", Variant(acme_)},
                              {"OrderQty", Variant(1)},
                              {"UnitPrice", Variant(kAlmostTheLargestAmount)},
                              {"CurrencyCode", Variant("USD")}}),
                        "");
             const auto orders = purchaseOrder();
             std::int32_t costCentre = 0;
             EXPECT_FALSE(orders->AddItems(demo, items, po_, costCentre));
             return orders;
         }},
        {"UpdateItems",
         [&] {
             const auto orders = purchaseOrder();
             EXPECT_TRUE(orders->GetItems(demo, po_, 0)) << failure(*orders);
             orders->Items()->Item(Variant(2))->LetProperty("OrderQty", Variant(1));
             orders->Items()->Item(Variant(2))->LetProperty("UnitPrice", Variant(kAlmostTheLargestAmount));
             EXPECT_FALSE(orders->UpdateItems(demo, po_));
             return orders;
         }},
    };
    for (const Refused& w : writers) {
        SCOPED_TRACE(w.name);
        const auto orders = w.write();
        EXPECT_EQ(orders->Error()->Number(), vbObjectError + 10668) << failure(*orders);
        EXPECT_EQ(header(po_) + " " + lines(po_), before);
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(FacadeOrderTotalsTest);

}  // namespace kx::test
