// Lines added through the requisition facade, as a page or script adds them, become orders priced and
// addressed: whichever way a line was added (fast add, special request, favourite) and saved (the line
// page, the requisition's UpdateItem, or not at all), its order line carries the line's price unless a
// real actual price was set, and the orders-by-commodity rows total it; a line added without bill-to or
// ship-to point takes the organization's from a new line's defaults, and points the caller gives stay. A
// line's order line, and the requisition and order documents, carry the delivery date the line was given
// and none where it was given none, also for an alternate part reconciliation adds and for the zero dates
// earlier versions stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/com/VbDate.h"
#include "Server/KxUI/UIPO.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxRecPO03.h"
#include "Server/References/KxReport03.h"
#include "Server/References/KxReq03.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class FacadeLinesToOrdersTest : public RequisitionFacadeTest {
protected:
    void SetUp() override {
        RequisitionFacadeTest::SetUp();
        if (IsSkipped()) return;
        billTo_ = number("SELECT BillToID FROM Borg WHERE BorgID = ?", {Variant(root_)});
        shipTo_ = number("SELECT ShipToID FROM Borg WHERE BorgID = ?", {Variant(root_)});
    }

    // How a line is added: a new requisition of the demonstration user with that one line.
    using Adder = std::function<bool(const std::shared_ptr<IKxSession>&, Variant& req, Variant& line)>;
    // How it is saved afterwards (the line's bill-to and ship-to written, as the tour does).
    using Saver = std::function<bool(const std::shared_ptr<IKxSession>&, std::int32_t req, std::int32_t line)>;

    bool fastAdd(const std::shared_ptr<IKxSession>& s, Variant& req, Variant& line) {
        Variant form;
        return ui_->AddItemFastAdd(s, req, schmidt_, "DESK-160", "OAK", "3", "EA", line, form, custom_);
    }
    bool specialRequest(const std::shared_ptr<IKxSession>& s, Variant& req, Variant& line, std::int32_t supplier = 0) {
        Variant form;
        return ui_->AddItemSpecialRequest(s, req, supplier ? supplier : paper_, "Paper Supplies Inc.", "", "", "4",
                                          "EA", 0, "", 0, "", Variant("112.5"), "USD", "Footrest", line, form, custom_);
    }
    bool favourite(const std::shared_ptr<IKxSession>& s, Variant& req, Variant& line) {
        Variant form;
        return ui_->AddItemFavorite(s, req, 1003, "2", line, form, custom_);
    }
    bool linePage(const std::shared_ptr<IKxSession>& s, std::int32_t req, std::int32_t line) {
        return ui_->SaveItemDetails(s, req, line, billTo_, "Accounts payable", "", "", "", "", shipTo_, "Receiving", "",
                                    "", "", "", 1, 15, 2030, false, 0, 0, "", "", false, false, false, false, false,
                                    false, false, false, "", "", "", false, custom_);
    }
    // The requisition's own line write, after reading the line, as the tour saves its points. A price
    // given is set as the line's actual price first.
    bool updateItem(const std::shared_ptr<IKxSession>& s, std::int32_t req, std::int32_t line,
                    const Variant& actualPrice = Variant()) {
        const auto r = make<IRequisition>("KxReq03.Requisition");
        if (!r->GetItem(s, req, line)) return false;
        r->Item()->LetProperty("BillToID", Variant(billTo_));
        r->Item()->LetProperty("ShipToID", Variant(shipTo_));
        if (!actualPrice.isEmpty()) r->Item()->LetProperty("ActualPrice", actualPrice);
        return r->UpdateItem(s, false, false, false, false, false, false, false, false, false);
    }

    // Marks the requisition submitted and makes its orders, as submission does.
    void convert(std::int32_t req) {
        sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(req)});
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        ParamArray values{{Variant(req), Variant(demo_), Variant(root_), Variant(0)}};
        ASSERT_TRUE(data->SqlExecSpOut("PO_Ins_ReqToPo", values)) << data->Error()->Description();
    }
    std::string orderLine(const char* column, std::int32_t req) {
        return vb::CStr(scalar(std::string("SELECT ") + column + " FROM POItem WHERE ReqID = ?", {Variant(req)}));
    }
    // The amount the orders-by-commodity rows give the requisition's order line ("" without a row).
    std::string reportedAmount(std::int32_t req) {
        const std::string po = vb::CStr(scalar("SELECT PONum FROM PO WHERE ReqID = ?", {Variant(req)}));
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        const auto rows = data->SqlExecSpRs("Rpt_POByCommodity",
                                            {{Variant(std::to_string(root_)), Variant(vb::DateSerial(2000, 1, 1)),
                                              Variant(vb::DateSerial(2100, 1, 1)), Variant(""), Variant(0)}});
        if (!rows) return "no rows: " + data->Error()->Description();
        for (; !rows->Eof(); rows->MoveNext())
            if (vb::CStr(rows->Collect(Variant("PONum"))) == po)
                return vb::CStr(vb::CCur(rows->Collect(Variant("ExtendedAmt"))));
        return "";
    }

    // The order line's delivery date as stored ("Null" for none).
    std::string orderDate(std::int32_t po, std::int32_t line) {
        const Variant v =
            scalar("SELECT DeliverByDate FROM POItem WHERE POID = ? AND LineNum = ?", {Variant(po), Variant(line)});
        return v.isNull() ? std::string("Null") : vb::CStr(v);
    }
    std::int32_t orderOf(std::int32_t req) { return number("SELECT POID FROM PO WHERE ReqID = ?", {Variant(req)}); }
    // The delivery dates the requisition's and the order's documents print, line by line ("|" between).
    std::string printedDates(const std::shared_ptr<ado::Recordset>& rows, IKxFrame& report) {
        if (!rows) return "no rows: " + report.Error()->Description();
        std::string out;
        for (bool first = true; !rows->Eof(); rows->MoveNext(), first = false)
            out += (first ? "" : "|") + vb::CStr(rows->Collect(Variant("FormattedDeliverByDate")));
        return out;
    }
    std::string reqDocumentDates(std::int32_t req) {
        const auto report = make<IARReq>("KxReport03.AR_Req");
        report->setSession(demo());
        return printedDates(report->GetReqData(req), *report);
    }
    std::string orderDocumentDates(std::int32_t po) {
        const auto report = make<IARPO>("KxReport03.AR_PO");
        report->setSession(demo());
        return printedDates(report->GetPOData(po), *report);
    }
    // An alternate part for the order, added by its reconciliation with the delivery date given (none
    // when Empty), as the reconciliation page adds one.
    bool addAlternate(const std::shared_ptr<IKxSession>& s, std::int32_t po, const Variant& deliverBy) {
        sql("INSERT INTO ReconcilePO (POID) VALUES (?)", {Variant(po)});
        const auto lines = make<IPOItems>("KxPO03.POItems");
        const auto line = make<IPOItem>("KxPO03.POItem");
        for (const auto& [name, value] : {std::pair<const char*, Variant>{"SupplierID", Variant(schmidt_)},
                                          {"PartDesc", Variant("Desk, walnut")},
                                          {"OrderQty", Variant(1)},
                                          {"UnitPrice", Variant(Currency{4500000})},
                                          {"CurrencyCode", Variant("USD")},
                                          {"UOMID", Variant("EA")}})
            line->LetProperty(name, value);
        if (!deliverBy.isEmpty()) line->LetProperty("DeliverByDate", deliverBy);
        lines->Add(line, "");
        const auto reconcile = make<IReconcileOrder>("KxRecPO03.ReconcileOrder");
        const bool added = reconcile->AddItems(s, po, 0, lines);
        EXPECT_TRUE(added) << reconcile->Error()->Description();
        return added;
    }
    // The order's lines read and written back through the order's own line write.
    void saveOrderLines(const std::shared_ptr<IKxSession>& s, std::int32_t po) {
        const auto order = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
        ASSERT_TRUE(order->GetItems(s, po, 0)) << order->Error()->Description();
        ASSERT_TRUE(order->UpdateItems(s, po)) << order->Error()->Description();
    }

    std::int32_t billTo_ = 0, shipTo_ = 0;
};

// Every way of adding crossed with every way of saving: the line page's date (January 15, 2030, in the
// user's zone, the stored one here) reaches the order line and both documents; a line saved without one
// through `UpdateItem`, or never saved, has none on the order line and prints none.
TEST_P(FacadeLinesToOrdersTest, OrderLinesCarryOnlyTheDeliveryDateTheLineWasGiven) {
    struct Add {
        const char* what;
        Adder add;
    };
    struct Save {
        const char* what;
        Saver save;
        const char* stored;   // the order line's date
        const char* printed;  // on both documents
    };
    const std::vector<Add> adds = {
        {"fast add", [&](auto& s, Variant& r, Variant& l) { return fastAdd(s, r, l); }},
        {"special request", [&](auto& s, Variant& r, Variant& l) { return specialRequest(s, r, l); }},
        {"favourite", [&](auto& s, Variant& r, Variant& l) { return favourite(s, r, l); }},
    };
    const std::vector<Save> saves = {
        {"line page", [&](auto& s, std::int32_t r, std::int32_t l) { return linePage(s, r, l); }, "1/15/2030",
         "Jan 15, 2030"},
        {"UpdateItem", [&](auto& s, std::int32_t r, std::int32_t l) { return updateItem(s, r, l); }, "Null", ""},
        {"not saved", [](auto&, std::int32_t, std::int32_t) { return true; }, "Null", ""},
    };
    const auto s = demo();
    for (const Add& a : adds)
        for (const Save& v : saves) {
            SCOPED_TRACE(std::string(a.what) + ", " + v.what);
            Variant req, line;
            ASSERT_TRUE(a.add(s, req, line)) << failureOf();
            ASSERT_TRUE(v.save(s, vb::CLng(req), vb::CLng(line))) << failureOf();
            EXPECT_EQ(reqDocumentDates(vb::CLng(req)), v.printed);
            convert(vb::CLng(req));
            const std::int32_t po = orderOf(vb::CLng(req));
            EXPECT_EQ(orderDate(po, 1), v.stored);
            EXPECT_EQ(orderDocumentDates(po), v.printed);
        }
}

// An alternate part reconciliation adds to an order keeps the date it was given, or none, also when the
// order's own line write saves the order's lines again (its line record reads a missing date as the zero
// date too).
TEST_P(FacadeLinesToOrdersTest, AnAlternatePartCarriesOnlyTheDeliveryDateItWasGiven) {
    struct Case {
        const char* what;
        Variant deliverBy;
        bool savedAgain;
        const char* stored;
        const char* printed;  // the order line made from the requisition, then the alternate
    };
    const std::vector<Case> cases = {
        {"no date", Variant(), false, "Null", "|"},
        {"no date, saved again", Variant(), true, "Null", "|"},
        {"a date", Variant(vb::DateSerial(2030, 3, 1)), false, "3/1/2030", "|Mar 1, 2030"},
        {"a date, saved again", Variant(vb::DateSerial(2030, 3, 1)), true, "3/1/2030", "|Mar 1, 2030"},
    };
    const auto s = demo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant req, line;
        ASSERT_TRUE(fastAdd(s, req, line)) << failureOf();
        convert(vb::CLng(req));
        const std::int32_t po = orderOf(vb::CLng(req));
        ASSERT_TRUE(addAlternate(s, po, c.deliverBy));
        if (c.savedAgain) saveOrderLines(s, po);
        EXPECT_EQ(orderDate(po, 1), "Null");
        EXPECT_EQ(orderDate(po, 2), c.stored);
        EXPECT_EQ(orderDocumentDates(po), c.printed);
    }
}

// A zero date an earlier version stored shows as no date on the line and order pages and on both
// documents, and a requisition line still holding one makes an order line without a date.
TEST_P(FacadeLinesToOrdersTest, AZeroDateStoredEarlierShowsAsNone) {
    const auto s = demo();
    Variant req, line;
    ASSERT_TRUE(fastAdd(s, req, line)) << failureOf();
    const Variant zero(Date{});
    sql("UPDATE ReqItem SET DeliverByDate = ? WHERE ReqID = ?", {zero, req});
    const auto lines = ui_->GetItemsRs(s, vb::CLng(req), 0, false, custom_);
    ASSERT_TRUE(lines) << failureOf();
    EXPECT_EQ(text(*lines, "UIDisplay_DeliverByDate"), "");
    EXPECT_EQ(reqDocumentDates(vb::CLng(req)), "");

    convert(vb::CLng(req));
    const std::int32_t po = orderOf(vb::CLng(req));
    EXPECT_EQ(orderDate(po, 1), "Null");
    sql("UPDATE POItem SET DeliverByDate = ? WHERE POID = ?", {zero, Variant(po)});
    const auto orderLines = facade<ui::UIPO>("KxUI03.UIPO")->GetItemsRs(s, po, 0, custom_);
    ASSERT_TRUE(orderLines);
    EXPECT_EQ(text(*orderLines, "UIDisplay_DeliverByDate"), "");
    EXPECT_EQ(orderDocumentDates(po), "");
}

// Every way of adding crossed with every way of saving: the order line is priced with the line's unit
// price, never 0. Catalogue lines are in the orders-by-commodity rows with that price times the quantity.
TEST_P(FacadeLinesToOrdersTest, OrderLinesArePricedHoweverTheLineWasAddedAndSaved) {
    struct Add {
        const char* what;
        Adder add;
        bool catalogued;
    };
    struct Save {
        const char* what;
        Saver save;
    };
    const std::vector<Add> adds = {
        {"fast add", [&](auto& s, Variant& r, Variant& l) { return fastAdd(s, r, l); }, true},
        {"special request", [&](auto& s, Variant& r, Variant& l) { return specialRequest(s, r, l); }, false},
        {"favourite", [&](auto& s, Variant& r, Variant& l) { return favourite(s, r, l); }, true},
    };
    const std::vector<Save> saves = {
        {"line page", [&](auto& s, std::int32_t r, std::int32_t l) { return linePage(s, r, l); }},
        {"UpdateItem", [&](auto& s, std::int32_t r, std::int32_t l) { return updateItem(s, r, l); }},
        {"not saved", [](auto&, std::int32_t, std::int32_t) { return true; }},
    };
    const auto s = demo();
    for (const Add& a : adds)
        for (const Save& v : saves) {
            SCOPED_TRACE(std::string(a.what) + ", " + v.what);
            Variant req, line;
            ASSERT_TRUE(a.add(s, req, line)) << failureOf();
            ASSERT_TRUE(v.save(s, vb::CLng(req), vb::CLng(line))) << failureOf();
            const std::string price = vb::CStr(scalar("SELECT UnitPrice FROM ReqItem WHERE ReqID = ?", {req}));
            const std::string qty = vb::CStr(scalar("SELECT OrderQty FROM ReqItem WHERE ReqID = ?", {req}));
            ASSERT_NE(price, "0");
            convert(vb::CLng(req));
            EXPECT_EQ(orderLine("ActualPrice", vb::CLng(req)), price);
            if (a.catalogued) {
                EXPECT_EQ(reportedAmount(vb::CLng(req)), vb::CStr(vb::CCur(vb::CDbl(price) * vb::CDbl(qty))));
            }
        }
}

// A real actual price set on the line goes to the order line as it was set.
TEST_P(FacadeLinesToOrdersTest, AnActualPriceSetOnTheLineStays) {
    const auto s = demo();
    Variant req, line;
    ASSERT_TRUE(specialRequest(s, req, line)) << failureOf();
    ASSERT_TRUE(updateItem(s, vb::CLng(req), vb::CLng(line), Variant(Currency{1000250}))) << failureOf();
    convert(vb::CLng(req));
    EXPECT_EQ(orderLine("ActualPrice", vb::CLng(req)), "100.025");
    EXPECT_EQ(orderLine("UnitPrice", vb::CLng(req)), "112.5");
}

// A line added without points takes the bill-to and ship-to a new line's defaults give; points the
// caller gives stay; a supplier the defaults do not know gives none. The order takes the line's.
TEST_P(FacadeLinesToOrdersTest, ALineAddedWithoutPointsTakesTheDefaultOnes) {
    sql("INSERT INTO BillTo (BorgID, AddressID) SELECT BorgID, (SELECT MIN(AddressID) FROM Address) FROM Borg "
        "WHERE BorgID = ?",
        {Variant(root_)});
    sql("INSERT INTO ShipTo (BorgID, AddressID) SELECT BorgID, (SELECT MIN(AddressID) FROM Address) FROM Borg "
        "WHERE BorgID = ?",
        {Variant(root_)});
    const std::int32_t otherBill = number("SELECT MAX(BillToID) FROM BillTo");
    const std::int32_t otherShip = number("SELECT MAX(ShipToID) FROM ShipTo");
    const auto s = demo();
    // The requisition's catalogue add with the points its caller set (0: none).
    const auto addItem = [&](Variant& req, Variant& line, std::int32_t bill, std::int32_t ship) {
        const auto r = make<IRequisition>("KxReq03.Requisition");
        const auto item = r->Item();
        for (const auto& [name, value] : {std::pair<const char*, Variant>{"SupplierID", Variant(paper_)},
                                          {"PartDesc", Variant("Copy paper")},
                                          {"OrderQty", Variant(5)},
                                          {"UnitPrice", Variant(Currency{45000})},
                                          {"CurrencyCode", Variant("USD")},
                                          {"UOMID", Variant("BOX")},
                                          {"BillToID", Variant(bill)},
                                          {"ShipToID", Variant(ship)}})
            item->LetProperty(name, value);
        const bool added = r->AddItem(s, "Paper", 0);
        req = item->Property("ReqID");
        line = item->Property("LineNum");
        return added;
    };
    const std::string bill = std::to_string(billTo_), ship = std::to_string(shipTo_);
    struct Case {
        const char* what;
        std::function<bool(Variant&, Variant&)> add;
        std::string billTo, shipTo;  // "Null": none
    };
    const std::vector<Case> cases = {
        {"fast add", [&](Variant& r, Variant& l) { return fastAdd(s, r, l); }, bill, ship},
        {"special request", [&](Variant& r, Variant& l) { return specialRequest(s, r, l); }, bill, ship},
        {"favourite", [&](Variant& r, Variant& l) { return favourite(s, r, l); }, bill, ship},
        {"catalogue add without points", [&](Variant& r, Variant& l) { return addItem(r, l, 0, 0); }, bill, ship},
        {"catalogue add with both points", [&](Variant& r, Variant& l) { return addItem(r, l, otherBill, otherShip); },
         std::to_string(otherBill), std::to_string(otherShip)},
        {"catalogue add with a ship-to only", [&](Variant& r, Variant& l) { return addItem(r, l, 0, otherShip); }, bill,
         std::to_string(otherShip)},
        {"special request to a supplier without row",
         [&](Variant& r, Variant& l) { return specialRequest(s, r, l, 987654); }, "Null", "Null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant req, line;
        ASSERT_TRUE(c.add(req, line)) << failureOf();
        const VariantList key{Variant(vb::CLng(req)), Variant(vb::CLng(line))};
        const auto point = [&](const char* column) {
            const Variant v =
                scalar(std::string("SELECT ") + column + " FROM ReqItem WHERE ReqID = ? AND LineNum = ?", key);
            return v.isNull() ? std::string("Null") : vb::CStr(v);
        };
        EXPECT_EQ(point("BillToID"), c.billTo);
        EXPECT_EQ(point("ShipToID"), c.shipTo);
        if (c.billTo == "Null") continue;
        convert(vb::CLng(req));
        EXPECT_EQ(vb::CStr(scalar("SELECT BillToID FROM PO WHERE ReqID = ?", {key[0]})), c.billTo);
        EXPECT_EQ(vb::CStr(scalar("SELECT ShipToID FROM PO WHERE ReqID = ?", {key[0]})), c.shipTo);
    }
}

KX_INSTANTIATE_ENGINE_TESTS(FacadeLinesToOrdersTest);

}  // namespace
}  // namespace kx::test
