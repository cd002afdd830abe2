// The purchase-order object on converted orders: reading the header and lines, saving what was read
// without losing what the read brings back, the privilege's scope against the order's own
// organization and purchaser, the line writes that are all or nothing, and deleting.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Testing/OrderTesting.h"

namespace kx::test {
namespace {

const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";

class PurchaseOrderTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        acme_po_ = acmeOrder(demo_, req_);
        demo = signedIn(demo_, kGuidA);
    }
    std::int32_t req_ = 0, acme_po_ = 0;
    std::shared_ptr<IKxSession> demo;
};

TEST_P(PurchaseOrderTest, ReadsTheHeaderAndTheLines) {
    const auto po = purchaseOrder();
    EXPECT_EQ(po->DLLName(), "KxPO03");
    ASSERT_TRUE(po->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*po);
    IPOHeader& h = *po->Header();
    EXPECT_EQ(vb::CLng(h.Property("POID")), acme_po_);
    EXPECT_EQ(vb::CLng(h.Property("BorgID")), root_);
    EXPECT_EQ(vb::CStr(h.Property("SupplierName")), "Acme Paper");
    EXPECT_EQ(vb::CStr(h.Property("POStatusDesc")), "New");
    EXPECT_EQ(vb::CStr(h.Property("TotalAmtDue")), "12.4");
    EXPECT_FALSE(vb::CBool(h.Property("ReadOnly")));

    ASSERT_EQ(po->Items()->Count(), 2);
    IPOItem& second = *po->Items()->Item(Variant("2"));
    EXPECT_EQ(second.Property("OrderQty").vt(), vtDecimal);
    EXPECT_EQ(vb::CDbl(second.Property("OrderQty")), 10.0);
    EXPECT_EQ(vb::CStr(second.Property("SupplierPartNum")), "SP-3");

    // A second read appends nothing: the keys are taken.
    EXPECT_TRUE(po->GetItems(demo, acme_po_, 0));
    EXPECT_EQ(po->Items()->Count(), 2);

    EXPECT_FALSE(po->GetHeader(demo, 99999, false));
    EXPECT_EQ(failure(*po), "10604 at [PurchaseOrder::GetHeader ]");
}

// A header and lines read, changed and saved keep the reference and invoice numbers and the supplier's
// part numbers the database holds.
TEST_P(PurchaseOrderTest, SavingWhatWasReadKeepsWhatTheReadBrought) {
    sql("UPDATE PO SET RefNum = 'REF-1', InvoiceNum = 'INV-9' WHERE POID = ?", {Variant(acme_po_)});
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*po);
    po->Header()->LetProperty("POName", Variant("Renamed"));
    ASSERT_TRUE(po->UpdateHeader(demo, acme_po_)) << failure(*po);
    po->Items()->Item(Variant(1))->LetProperty("OrderQty", Variant(std::string("3")));
    ASSERT_TRUE(po->UpdateItems(demo, acme_po_)) << failure(*po);

    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POName = 'Renamed'"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE RefNum = 'REF-1' AND InvoiceNum = 'INV-9'"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND SupplierPartNum LIKE 'SP-%'", {Variant(acme_po_)}),
              2);
    EXPECT_EQ(
        number("SELECT CAST(OrderQty AS INTEGER) FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(acme_po_)}), 3);
}

// A header never read holds no order: saving it is refused before the database, the order left as it
// was, whatever the caller wrote into it.
TEST_P(PurchaseOrderTest, AHeaderNeverReadIsNotSaved) {
    struct Case {
        const char* property;
        Variant value;
    };
    for (const Case& c : {Case{"", Variant()}, Case{"POStatusID", Variant(2)}, Case{"PONum", Variant("PO-X")}}) {
        SCOPED_TRACE(c.property);
        const auto po = purchaseOrder();
        if (*c.property) po->Header()->LetProperty(c.property, c.value);
        EXPECT_FALSE(po->UpdateHeader(demo, acme_po_));
        EXPECT_EQ(failure(*po), "10641 at [PurchaseOrder::UpdateHeader ]");
        EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(acme_po_)}), 1);
    }
}

// The tax rate a caller writes keeps a Single's precision, through the save; what the order holds
// comes back rounded to four places.
TEST_P(PurchaseOrderTest, TheTaxRateWrittenKeepsItsPrecision) {
    for (const float rate : {1.23456789f, 7.123456f, 0.00005f}) {
        SCOPED_TRACE(rate);
        const auto po = purchaseOrder();
        ASSERT_TRUE(po->GetHeader(demo, acme_po_, false)) << failure(*po);
        po->Header()->LetProperty("SalesTaxPct", Variant(rate));
        EXPECT_EQ(vb::CSng(po->Header()->Property("SalesTaxPct")), rate);
        ASSERT_TRUE(po->UpdateHeader(demo, acme_po_)) << failure(*po);
        ASSERT_TRUE(po->GetHeader(demo, acme_po_, false)) << failure(*po);
        const float rounded = vb::CSng(Variant(vb::CCur(Variant(rate))));
        EXPECT_EQ(vb::CSng(po->Header()->Property("SalesTaxPct")), rounded) << "read back from the order";
    }
}

// The supplier check's status is written with the lines' unless the order has the kept one, which it then
// keeps; New, the order maker's, is never written over another status; an order that does not exist fails.
TEST_P(PurchaseOrderTest, AStatusWrittenUnlessTheOrderHasTheKeptOne) {
    const utility::EngineHandOver check(*demo, utility::documents::kSupplierStatusCheck, acme_po_);
    struct Case {
        std::int32_t current, written, kept, stored;
    } cases[] = {{2, 23, 9, 23}, {9, 23, 9, 9}, {23, 23, 9, 23}, {2, 1, 1, 2}, {66, 1, 1, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.written));
        sql("UPDATE PO SET POStatusID = ? WHERE POID = ?", {Variant(c.current), Variant(acme_po_)});
        sql("UPDATE POItem SET POStatusID = ? WHERE POID = ?", {Variant(c.current), Variant(acme_po_)});
        const auto po = purchaseOrder();
        EXPECT_TRUE(po->UpdatePOStatusUnless(demo, acme_po_, c.written, c.kept)) << failure(*po);
        EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(acme_po_)}), c.stored);
        EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID <> ?",
                         {Variant(acme_po_), Variant(c.stored)}),
                  0)
            << "the lines with the order";
    }
    sql("DELETE FROM POItem WHERE POID = ?", {Variant(acme_po_)});
    sql("DELETE FROM PO WHERE POID = ?", {Variant(acme_po_)});
    const auto po = purchaseOrder();
    EXPECT_FALSE(po->UpdatePOStatusUnless(demo, acme_po_, 23, 9));
}

// The clerk's privileges cover only the clerk's own orders: another's order of the same organization
// is refused before anything is read or written, whatever the operation.
TEST_P(PurchaseOrderTest, ScopeIsCheckedAgainstTheOrdersOwner) {
    const auto clerk = signedIn(clerk_, kGuidC);
    const auto po = purchaseOrder();
    std::int32_t newReq = 0, total = 0, copied = 0, costCentre = 0;
    const auto items = make<IPOItems>("KxPO03.POItems");
    EXPECT_FALSE(po->GetHeader(clerk, acme_po_, true));
    EXPECT_EQ(failure(*po), "10638 at [PurchaseOrder::GetHeader PurchaseOrder::GetHeader]");
    EXPECT_FALSE(po->UpdatePOStatus(clerk, acme_po_, 9));
    EXPECT_EQ(failure(*po), "10642 at [PurchaseOrder::UpdatePOStatus PurchaseOrder::UpdatePOstatus]");
    EXPECT_FALSE(po->UpdatePOStatusUnless(clerk, acme_po_, 9, 23));
    EXPECT_EQ(failure(*po), "10642 at [PurchaseOrder::UpdatePOStatusUnless PurchaseOrder::UpdatePOStatusUnless]");
    EXPECT_FALSE(po->Copy(clerk, acme_po_, "Mine", newReq, total, copied));
    EXPECT_EQ(failure(*po), "10633 at [PurchaseOrder::Copy PurchaseOrder::Copy]");
    EXPECT_FALSE(po->AddItems(clerk, items, acme_po_, costCentre));
    EXPECT_EQ(failure(*po), "10632 at [PurchaseOrder::AddItems PurchaseOrder::AddItems]");
    EXPECT_EQ(po->GetPOsByRequisition(clerk, req_), nullptr);
    EXPECT_EQ(failure(*po), "10649 at [PurchaseOrder:GetPOsByRequisition PurchaseOrder::GetPOsByRequisition]");
    EXPECT_EQ(number("SELECT LockUserID FROM PO WHERE POID = ?", {Variant(acme_po_)}), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqName = 'Mine'"), 0);

    // The clerk's own order is the clerk's to read.
    const std::int32_t own = twoSupplierReq(clerk_);
    std::int32_t orders = 0;
    ASSERT_TRUE(convert(own, orders));
    EXPECT_TRUE(po->GetHeader(clerk, orderOf(own, acme_), true)) << failure(*po);
}

// A new line takes the number after the order's last one (not after its count), 1 on an order without
// lines; the lines of one call number on from one another.
TEST_P(PurchaseOrderTest, NewLinesNumberOnFromTheLastLine) {
    const struct {
        const char* kept;  // the order's lines left before the call (it has 1 and 2)
        const char* expected;
    } cases[] = {{"1, 2", "1,2,3,4"}, {"2", "2,3,4"}, {"0", "1,2"}};
    const auto po = purchaseOrder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        std::int32_t req = 0;
        const std::int32_t order = acmeOrder(demo_, req);
        sql("DELETE FROM POItem WHERE POID = ? AND LineNum NOT IN (" + std::string(c.kept) + ")", {Variant(order)});
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (const char* part : {"First", "Second"}) {
            const auto line = make<IPOItem>("KxPO03.POItem");
            line->LetProperty("SupplierID", Variant(acme_));
            line->LetProperty("PartDesc", Variant(std::string(part)));
            items->Add(line, "");
        }
        std::int32_t costCentre = 7;
        ASSERT_TRUE(po->AddItems(demo, items, order, costCentre)) << failure(*po);
        std::string numbers;
        for (std::int32_t n = 1; n <= 4; ++n)
            if (number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND LineNum = ?", {Variant(order), Variant(n)}))
                numbers += (numbers.empty() ? "" : ",") + std::to_string(n);
        EXPECT_EQ(numbers, c.expected);
    }
}

TEST_P(PurchaseOrderTest, LineWritesAreAllOrNothing) {
    const auto po = purchaseOrder();
    const auto items = make<IPOItems>("KxPO03.POItems");
    for (std::int32_t supplier : {acme_, 0}) {
        const auto line = make<IPOItem>("KxPO03.POItem");
        line->LetProperty("SupplierID", Variant(supplier));
        line->LetProperty("PartDesc", Variant(std::string("Extra")));
        items->Add(line, "");
    }
    std::int32_t costCentre = 7;
    EXPECT_FALSE(po->AddItems(demo, items, acme_po_, costCentre));
    EXPECT_EQ(failure(*po), "10602 at [PurchaseOrder::AddItems ]");
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(acme_po_)}), 2);

    items->Remove(Variant(2));
    ASSERT_TRUE(po->AddItems(demo, items, acme_po_, costCentre)) << failure(*po);
    EXPECT_EQ(number("SELECT CostCenterID FROM POItem WHERE POID = ? AND LineNum = 3", {Variant(acme_po_)}), 7);

    items->Item(Variant(1))->LetProperty("LineNum", Variant(3));
    ASSERT_TRUE(po->DeleteItems(demo, items, acme_po_)) << failure(*po);
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(acme_po_)}), 2);

    EXPECT_FALSE(po->DeleteItems(demo, nullptr, acme_po_));
    EXPECT_EQ(failure(*po), "10603 at [PurchaseOrder::DeleteItems ]");
    po->setItems(nullptr);
    EXPECT_FALSE(po->UpdateItems(demo, acme_po_));
    EXPECT_EQ(failure(*po), "10644 at [PurchaseOrder::UpdateItems ]");
}

// A line quantity its column cannot hold as stored (a Double is received as a Decimal of 15 digits, 1E15
// here) is refused by the line writes with 10654, on both engines alike, and nothing is written: a line
// added before it, or updated before it, rolls back.
TEST_P(PurchaseOrderTest, ALineQuantityItsColumnCannotHoldWritesNothing) {
    const Variant rounded(999999999999999.9);
    std::int32_t costCentre = 7;
    for (const char* column : {"OrderQty", "BackOrderQty"}) {
        SCOPED_TRACE(column);
        const auto po = purchaseOrder();
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (std::int32_t n = 0; n < 2; ++n) {
            const auto line = make<IPOItem>("KxPO03.POItem");
            line->LetProperty("SupplierID", Variant(acme_));
            line->LetProperty("PartDesc", Variant(std::string("Extra")));
            if (n == 1) line->LetProperty(column, rounded);
            items->Add(line, "");
        }
        EXPECT_FALSE(po->AddItems(demo, items, acme_po_, costCentre));
        EXPECT_EQ(po->Error()->Number(), vbObjectError + 10654) << failure(*po);
        EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(acme_po_)}), 2);

        const auto read = purchaseOrder();
        ASSERT_TRUE(read->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*read);
        read->Items()->Item(Variant(1))->LetProperty("OrderQty", Variant(std::string("3")));
        read->Items()->Item(Variant(2))->LetProperty(column, rounded);
        EXPECT_FALSE(read->UpdateItems(demo, acme_po_));
        EXPECT_EQ(read->Error()->Number(), vbObjectError + 10654) << failure(*read);
        EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND OrderQty = 3", {Variant(acme_po_)}), 0);
    }
}

// An order's totals are summed from its lines: a line whose amount with its tax Currency cannot carry is refused by
// the line writes with 10671 before anything is written (the line saved beside it stays as it was), and a header
// save whose totals Currency cannot carry with 10672, its header as it was; amounts that fit are written.
TEST_P(PurchaseOrderTest, AnAmountTheOrdersTotalsCannotCarryWritesNothing) {
    const auto everything = [&] {
        return stored("SELECT POName, SubTotal, TotalAmtDue FROM PO WHERE POID = ?", {Variant(acme_po_)}) +
               stored("SELECT LineNum, OrderQty, UnitPrice, SalesTaxAmt FROM POItem WHERE POID = ? ORDER BY LineNum",
                      {Variant(acme_po_)});
    };
    struct Case {
        const char* what;
        const char* qty;
        const char* price;
        const char* tax;
        bool refused;
    };
    const Case cases[] = {
        {"a quantity", "10000000000000", "100", "0", true},
        {"a price", "2", "900000000000000", "0", true},
        {"a tax beside an amount that fits", "1", "900000000000000", "90000000000000", true},
        {"large amounts that fit, the order's total too", "2", "100000000000000", "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = everything();
        const auto fill = [&](IPOItem& line) {
            line.LetProperty("OrderQty", Variant(vb::CDec(Variant(std::string(c.qty)))));
            line.LetProperty("UnitPrice", Variant(vb::CCur(Variant(std::string(c.price)))));
            line.LetProperty("SalesTaxAmt", Variant(vb::CCur(Variant(std::string(c.tax)))));
        };
        const auto added = purchaseOrder();
        const auto items = make<IPOItems>("KxPO03.POItems");
        const auto line = make<IPOItem>("KxPO03.POItem");
        line->LetProperty("SupplierID", Variant(acme_));
        line->LetProperty("PartDesc", Variant(std::string("Extra")));
        fill(*line);
        items->Add(line, "");
        std::int32_t costCentre = 0;
        const bool add = added->AddItems(demo, items, acme_po_, costCentre);

        const auto saved = purchaseOrder();
        ASSERT_TRUE(saved->GetDetails(demo, acme_po_, Variant(false), 1)) << failure(*saved);
        saved->Items()->Item(Variant(1))->LetProperty("PartDesc", Variant(std::string("Changed")));
        ASSERT_TRUE(saved->GetItems(demo, acme_po_, 2)) << failure(*saved);
        fill(*saved->Items()->Item(Variant(2)));
        const bool update = saved->UpdateItems(demo, acme_po_);
        if (!c.refused) {
            EXPECT_TRUE(add) << failure(*added);
            EXPECT_TRUE(update) << failure(*saved);
            continue;
        }
        EXPECT_FALSE(add);
        EXPECT_EQ(failure(*added).substr(0, 6), "10671 ") << failure(*added);
        EXPECT_FALSE(update);
        EXPECT_EQ(failure(*saved).substr(0, 6), "10671 ") << failure(*saved);
        EXPECT_EQ(everything(), before) << "nothing written";
    }

    // Two lines that fit each, whose sum does not: the header save is refused and writes nothing.
    sql("UPDATE POItem SET OrderQty = 1, UnitPrice = 500000000000000, SalesTaxAmt = 0 WHERE POID = ?",
        {Variant(acme_po_)});
    const std::string before = everything();
    const auto header = purchaseOrder();
    ASSERT_TRUE(header->GetHeader(demo, acme_po_, false)) << failure(*header);
    header->Header()->LetProperty("POName", Variant(std::string("Renamed")));
    EXPECT_FALSE(header->UpdateHeader(demo, acme_po_));
    EXPECT_EQ(failure(*header).substr(0, 6), "10672 ") << failure(*header);
    EXPECT_EQ(
        header->Error()->Description(),
        "The purchase order total exceeds the maximum amount allowed. Lower the quantities or prices of its lines, "
        "or delete a line.");
    EXPECT_EQ(everything(), before) << "nothing written";
}

// An order line's tax amount is never below zero: a save of the lines with one refuses them all with 10658
// and writes nothing (line 1 changed beside it stays as it was); zero and a positive amount are stored.
TEST_P(PurchaseOrderTest, ALineTaxBelowZeroIsRefused) {
    const auto lines = [&] {
        return std::to_string(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND OrderQty = 2 AND "
                                     "SalesTaxAmt = 0.9",
                                     {Variant(acme_po_)})) +
               " " +
               vb::CStr(db().connect()->session().scalar(
                   "SELECT SalesTaxAmt FROM POItem WHERE POID = ? AND LineNum = 2", {Variant(acme_po_)}));
    };
    for (const double amount : {-200000.0, -0.0001, 0.0, 3.25}) {
        SCOPED_TRACE(amount);
        const std::string before = lines();
        const auto po = purchaseOrder();
        ASSERT_TRUE(po->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*po);
        po->Items()->Item(Variant(1))->LetProperty("OrderQty", Variant(std::string("3")));
        po->Items()->Item(Variant(2))->LetProperty("SalesTaxAmt", Variant(vb::CCur(Variant(amount))));
        if (amount < 0) {
            EXPECT_FALSE(po->UpdateItems(demo, acme_po_));
            EXPECT_EQ(po->Error()->Number(), vbObjectError + 10658) << failure(*po);
            EXPECT_EQ(po->Error()->Description(), "A negative tax amount is not allowed.");
            EXPECT_EQ(lines(), before);
        } else {
            ASSERT_TRUE(po->UpdateItems(demo, acme_po_)) << failure(*po);
            EXPECT_EQ(vb::CDbl(db().connect()->session().scalar(
                          "SELECT SalesTaxAmt FROM POItem WHERE POID = ? AND LineNum = 2", {Variant(acme_po_)})),
                      amount);
            sql("UPDATE POItem SET OrderQty = 2 WHERE POID = ? AND LineNum = 1", {Variant(acme_po_)});
        }
    }
}

// An order's lines are all in its currency: a line added or saved in another is refused and nothing is
// written; the order's own currency (in any case) and no currency at all are taken.
TEST_P(PurchaseOrderTest, ALineIsInItsOrdersCurrency) {
    const auto text = [&](const std::string& query) {
        return vb::CStr(db().connect()->session().scalar(query, {Variant(acme_po_)}));
    };
    const auto lines = [&] {
        return text(
            "SELECT COUNT(*) || ' ' || MIN(COALESCE(CurrencyCode, '-')) || ' ' || "
            "MAX(COALESCE(CurrencyCode, '-')) FROM POItem WHERE POID = ?");
    };
    const struct {
        const char* currency;
        bool taken;
    } cases[] = {{"JPY", false}, {"EUR", false}, {"usd", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        const std::string before = lines();
        const auto po = purchaseOrder();
        const auto items = make<IPOItems>("KxPO03.POItems");
        const auto line = make<IPOItem>("KxPO03.POItem");
        line->LetProperty("SupplierID", Variant(acme_));
        line->LetProperty("CurrencyCode", Variant(c.currency));
        items->Add(line, "");
        std::int32_t costCentre = 0;
        EXPECT_EQ(po->AddItems(demo, items, acme_po_, costCentre), c.taken) << failure(*po);
        if (!c.taken) {
            EXPECT_EQ(po->Error()->Number(), vbObjectError + 10663) << failure(*po);
            EXPECT_EQ(lines(), before);
        }

        const auto saved = purchaseOrder();
        ASSERT_TRUE(saved->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*saved);
        saved->Items()->Item(Variant(1))->LetProperty("OrderQty", Variant(std::string("3")));
        saved->Items()->Item(Variant(2))->LetProperty("CurrencyCode", Variant(c.currency));
        const std::string firstQty = "SELECT CAST(OrderQty AS INTEGER) FROM POItem WHERE POID = ? AND LineNum = 1";
        const std::string beforeSave = lines() + " " + text(firstQty);
        EXPECT_EQ(saved->UpdateItems(demo, acme_po_), c.taken) << failure(*saved);
        if (c.taken) continue;
        EXPECT_EQ(saved->Error()->Number(), vbObjectError + 10663) << failure(*saved);
        EXPECT_EQ(lines() + " " + text(firstQty), beforeSave);
    }
}

// An order's currency is its lines': once it has lines, a header saved with another currency, or none, is refused
// (10664) and nothing of the header is written, by the order object and by the header procedure itself; the same
// currency in another letter case is taken and the stored code stays as it was. An order without lines takes the
// header's. The same for a New order and one To Be Adjusted, a dollar order and a yen one.
TEST_P(PurchaseOrderTest, AHeaderKeepsTheCurrencyOfTheOrdersLines) {
    const std::int32_t empty = orderOf(req_, bolt_);
    sql("DELETE FROM POItem WHERE POID = ?", {Variant(empty)});
    // The header's writers, each renaming the order and naming a currency.
    using Writer = std::function<std::int32_t(std::int32_t po, const std::string& currency)>;
    const std::vector<std::pair<const char*, Writer>> writers = {
        {"PurchaseOrder.UpdateHeader",
         [&](std::int32_t po, const std::string& currency) {
             const auto order = purchaseOrder();
             EXPECT_TRUE(order->GetHeader(demo, po, false)) << failure(*order);
             order->Header()->LetProperty("POName", Variant("Renamed"));
             order->Header()->LetProperty("CurrencyCode", Variant(currency));
             return order->UpdateHeader(demo, po) ? 0 : order->Error()->Number() - vbObjectError;
         }},
        {"\"PO_Upd\"", [&](std::int32_t po, const std::string& currency) {
             const auto row = db().connect()->session().query(
                 "SELECT " +
                     vb::Join(
                         std::vector<std::string>(std::begin(db::kPOUpdatedHeader), std::end(db::kPOUpdatedHeader)),
                         ", ") +
                     " FROM PO WHERE POID = ?",
                 {Variant(po)});
             ParamArray values{{Variant(po)}};
             for (std::size_t i = 0; i < std::size(db::kPOUpdatedHeader); ++i) {
                 const std::string_view column = db::kPOUpdatedHeader[i];
                 values.items.push_back(column == "POName"         ? Variant("Renamed")
                                        : column == "CurrencyCode" ? Variant(currency)
                                                                   : row.rowSet->rows[0][i]);
             }
             const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
             data->setConnString(db().connectionString());
             return data->SqlExecSp("PO_Upd", values) ? 0 : data->Error()->Number() - vbObjectError;
         }}};
    const auto header = [&](std::int32_t po) {
        return vb::CStr(db().connect()->session().scalar(
            "SELECT POName || '/' || COALESCE(CurrencyCode, '-') FROM PO WHERE POID = ?", {Variant(po)}));
    };
    const struct State {
        const char* name;
        std::int32_t status;
        bool lines;
    } states[] = {
        {"new", db::kPONew, true}, {"to be adjusted", db::kPOAdjust, true}, {"new without lines", db::kPONew, false}};
    for (const auto& [currency, other] : {std::pair<std::string, std::string>{"USD", "JPY"}, {"JPY", "USD"}})
        for (const State& state : states) {
            const std::int32_t po = state.lines ? acme_po_ : empty;
            const struct Change {
                std::string given;
                bool kept;
            } changes[] = {{currency, true}, {vb::LCase(currency), true}, {other, false}, {"", false}};
            for (const Change& change : changes)
                for (const auto& [writer, write] : writers) {
                    SCOPED_TRACE(currency + " " + state.name + " to '" + change.given + "' by " + writer);
                    sql("UPDATE PO SET POName = 'Supplies', CurrencyCode = ?, POStatusID = ? WHERE POID = ?",
                        {Variant(currency), Variant(state.status), Variant(po)});
                    sql("UPDATE POItem SET CurrencyCode = ?, POStatusID = ? WHERE POID = ?",
                        {Variant(currency), Variant(state.status), Variant(po)});
                    if (!state.lines) {
                        EXPECT_EQ(write(po, change.given), 0);
                        EXPECT_EQ(header(po), "Renamed/" + change.given);
                    } else if (change.kept) {
                        EXPECT_EQ(write(po, change.given), 0);
                        EXPECT_EQ(header(po), "Renamed/" + currency) << "the stored code stays";
                    } else {
                        EXPECT_EQ(write(po, change.given), 10664);
                        EXPECT_EQ(header(po), "Supplies/" + currency);
                    }
                }
        }

    sql("UPDATE PO SET CurrencyCode = 'USD', POStatusID = 1 WHERE POID = ?", {Variant(acme_po_)});
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetHeader(demo, acme_po_, false)) << failure(*po);
    for (const auto& [given, named] : {std::pair<const char*, const char*>{"JPY", "JPY"}, {" ", "none"}}) {
        po->Header()->LetProperty("CurrencyCode", Variant(given));
        EXPECT_FALSE(po->UpdateHeader(demo, acme_po_));
        EXPECT_EQ(po->Error()->Description(), std::string("This purchase order's currency is that of its lines, USD, "
                                                          "and a header save does not change it to ") +
                                                  named + ".");
    }

    // The order emptied of its lines, its header saved with no currency or another one, then lines added call by
    // call: the lines are in the header's currency, and an order that names none takes its first line's (a first
    // line naming none is refused, 10681). A refused call, of one line or of several, leaves no line behind and
    // the order's currency as it was.
    const auto addLines = [&](const std::vector<const char*>& currencies) {
        const auto order = purchaseOrder();
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (const char* currency : currencies) {
            const auto line = make<IPOItem>("KxPO03.POItem");
            line->LetProperty("SupplierID", Variant(bolt_));
            line->LetProperty("OrderQty", Variant(2));
            line->LetProperty("UnitPrice", Variant(250.0));
            line->LetProperty("CurrencyCode", Variant(currency));
            items->Add(line, "");
        }
        std::int32_t costCentre = 0;
        const bool added = order->AddItems(demo, items, empty, costCentre);
        return added ? 0 : order->Error()->Number() - vbObjectError;
    };
    // The order's currency and subtotal, then each line's currency ("-" for none).
    const auto emptiedOrder = [&] {
        return stored(
                   "SELECT COALESCE(NULLIF(CurrencyCode, ''), '-'), CAST(SubTotal AS INTEGER) FROM PO WHERE POID = ?",
                   {Variant(empty)}) +
               stored("SELECT COALESCE(NULLIF(CurrencyCode, ''), '-') FROM POItem WHERE POID = ? ORDER BY LineNum",
                      {Variant(empty)});
    };
    const struct Emptied {
        const char* header;
        std::vector<std::pair<std::vector<const char*>, std::int32_t>> calls;  // each call's lines, its refusal
        const char* ends;
    } emptiedCases[] = {
        {"", {{{"JPY", "USD"}, 10663}, {{"JPY"}, 0}, {{"USD"}, 10663}, {{""}, 0}}, "JPY|1000|;JPY|;-|;"},
        {"", {{{""}, 10681}, {{"", "USD"}, 10681}, {{"usd", "USD"}, 0}}, "usd|1000|;usd|;USD|;"},
        {"JPY", {{{"USD"}, 10663}, {{"", "jpy"}, 0}}, "JPY|1000|;-|;jpy|;"},
    };
    for (const Emptied& c : emptiedCases) {
        SCOPED_TRACE(std::string("emptied, header '") + c.header + "'");
        sql("DELETE FROM POItem WHERE POID = ?", {Variant(empty)});
        sql("UPDATE PO SET CurrencyCode = 'USD', POStatusID = 1 WHERE POID = ?", {Variant(empty)});
        const auto order = purchaseOrder();
        ASSERT_TRUE(order->GetHeader(demo, empty, false)) << failure(*order);
        order->Header()->LetProperty("CurrencyCode", Variant(c.header));
        ASSERT_TRUE(order->UpdateHeader(demo, empty)) << failure(*order);
        for (const auto& [lines, refusal] : c.calls) {
            SCOPED_TRACE(vb::Join(std::vector<std::string>(lines.begin(), lines.end()), ","));
            const std::string before = emptiedOrder();
            EXPECT_EQ(addLines(lines), refusal);
            if (refusal != 0) {
                EXPECT_EQ(emptiedOrder(), before) << "nothing written";
            }
        }
        EXPECT_EQ(emptiedOrder(), c.ends);
    }
    sql("DELETE FROM POItem WHERE POID = ?", {Variant(empty)});
    sql("UPDATE PO SET CurrencyCode = '' WHERE POID = ?", {Variant(empty)});
    const auto first = purchaseOrder();
    const auto items = make<IPOItems>("KxPO03.POItems");
    items->Add(make<IPOItem>("KxPO03.POItem"), "");
    items->Item(Variant(1))->LetProperty("SupplierID", Variant(bolt_));
    std::int32_t costCentre = 0;
    EXPECT_FALSE(first->AddItems(demo, items, empty, costCentre));
    EXPECT_EQ(first->Error()->Description(),
              "This purchase order names no currency yet, and neither does its first line: give the line the currency "
              "it is priced in, and the order takes it.");
}

// A line's currency changes only with its price. A line priced in yen on a dollar order (stored before its order
// kept one currency, or an alternate part offered in yen) saved as a dollar line, or a line of none (the order's),
// while a price it holds stays as it was, is refused (10680) and nothing of the save is written (line 1 changed
// beside it stays as it was); renamed with both its prices, it is taken. A line of none saved in the order's
// currency, or one of the order's saved with none, changes no currency and is taken.
TEST_P(PurchaseOrderTest, ALinesCurrencyChangesOnlyWithItsPrice) {
    const auto order = [&] {
        return stored("SELECT SubTotal, TotalAmtDue FROM PO WHERE POID = ?", {Variant(acme_po_)}) +
               stored(
                   "SELECT LineNum, OrderQty, UnitPrice, ActualPrice, CurrencyCode FROM POItem WHERE POID = ? "
                   "ORDER BY LineNum",
                   {Variant(acme_po_)});
    };
    const struct Case {
        const char* name;
        const char* stored;  // line 2's currency before the save
        const char* saved;   // the currency it is saved with
        double unitPrice, actualPrice;
        bool taken;
    } cases[] = {
        {"yen renamed dollars", "JPY", "USD", 37500, 37500, false},
        {"yen renamed none, the order's", "JPY", "", 37500, 37500, false},
        {"yen renamed dollars, the unit price changed alone", "JPY", "USD", 300, 37500, false},
        {"yen renamed dollars, the actual price changed alone", "JPY", "USD", 37500, 300, false},
        {"yen renamed dollars with both prices", "JPY", "USD", 300, 310, true},
        {"none saved as the order's", "", "usd", 37500, 37500, true},
        {"the order's saved as none", "USD", "", 37500, 37500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE POItem SET CurrencyCode = ?, UnitPrice = 37500, ActualPrice = 37500 WHERE POID = ? AND LineNum = 2",
            {Variant(c.stored), Variant(acme_po_)});
        const std::string before = order();
        const auto po = purchaseOrder();
        ASSERT_TRUE(po->GetDetails(demo, acme_po_, Variant(false), 0)) << failure(*po);
        po->Items()->Item(Variant(1))->LetProperty("OrderQty", Variant(std::string("3")));
        IPOItem& second = *po->Items()->Item(Variant(2));
        second.LetProperty("CurrencyCode", Variant(c.saved));
        second.LetProperty("UnitPrice", Variant(vb::CCur(Variant(c.unitPrice))));
        second.LetProperty("ActualPrice", Variant(vb::CCur(Variant(c.actualPrice))));
        EXPECT_EQ(po->UpdateItems(demo, acme_po_), c.taken) << failure(*po);
        sql("UPDATE POItem SET OrderQty = 2 WHERE POID = ? AND LineNum = 1", {Variant(acme_po_)});
        if (c.taken) continue;
        EXPECT_EQ(po->Error()->Number(), vbObjectError + 10680) << failure(*po);
        EXPECT_EQ(po->Error()->Description(),
                  std::string("Line 2 of this purchase order is priced in JPY, and its currency is not changed to "
                              "USD without its price: write its price in USD with it, or delete the line and add it "
                              "priced in USD."));
        EXPECT_EQ(order(), before) << "nothing written";
    }
}

// Two sessions add lines to the same order at once: every line gets a number of its own.
TEST_P(PurchaseOrderTest, TwoSessionsAddingLinesAtOnceGetDistinctNumbers) {
    constexpr int kCalls = 5;
    const auto other = signedIn(demo_, "AAAAAAAA-0000-0000-0000-000000000009");
    std::atomic<int> ready{0}, added{0};
    auto contender = [&](std::shared_ptr<IKxSession> s) {
        const auto po = purchaseOrder();
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (int i = 0; i < 2; ++i) {
            const auto line = make<IPOItem>("KxPO03.POItem");
            line->LetProperty("SupplierID", Variant(acme_));
            items->Add(line, "");
        }
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kCalls; ++i) {
            std::int32_t costCentre = 0;
            if (po->AddItems(s, items, acme_po_, costCentre)) ++added;
            else ADD_FAILURE() << failure(*po);
        }
    };
    std::thread first(contender, demo), second(contender, other);
    first.join();
    second.join();
    EXPECT_EQ(added, 2 * kCalls);
    EXPECT_EQ(number("SELECT COUNT(DISTINCT LineNum) FROM POItem WHERE POID = ?", {Variant(acme_po_)}), 2 + 4 * kCalls);
}

// A call that writes many lines writes the order's row once, for the totals, however many lines it writes:
// a write per line kept a row version per line on PostgreSQL, which every later line of the call walked. A
// trigger counts the row's writes.
TEST_P(PurchaseOrderTest, ACallOfManyLinesWritesTheOrdersRowOnce) {
    sql("CREATE TABLE RowWrites (N INTEGER NOT NULL)");
    sql("INSERT INTO RowWrites VALUES (0)");
    if (engine() == Engine::SQLite) {
        sql("CREATE TRIGGER OrderRowCounted AFTER UPDATE ON PO BEGIN UPDATE RowWrites SET N = N + 1; END");
    } else {
        sql("CREATE FUNCTION OrderRowCounted() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN UPDATE RowWrites SET N = N + 1; RETURN NEW; END $$");
        sql("CREATE TRIGGER OrderRowCounted AFTER UPDATE ON PO FOR EACH ROW EXECUTE FUNCTION OrderRowCounted()");
    }
    const auto items = make<IPOItems>("KxPO03.POItems");
    for (int i = 0; i < 3; ++i) {
        const auto line = make<IPOItem>("KxPO03.POItem");
        line->LetProperty("SupplierID", Variant(acme_));
        line->LetProperty("OrderQty", Variant(1));
        line->LetProperty("UnitPrice", Variant(2.0));
        items->Add(line, "");
    }
    const auto po = purchaseOrder();
    const std::function<bool()> calls[] = {
        [&] {
            std::int32_t costCentre = 0;
            return po->AddItems(demo, items, acme_po_, costCentre);
        },
        [&] {
            if (!po->GetItems(demo, acme_po_, 0)) return false;
            for (std::int32_t i = 1; i <= po->Items()->Count(); ++i)
                po->Items()->Item(Variant(i))->LetProperty("OrderQty", Variant(7));
            return po->UpdateItems(demo, acme_po_);
        },
        [&] { return po->DeleteItems(demo, po->Items(), acme_po_); },
    };
    for (const auto& call : calls) {
        sql("UPDATE RowWrites SET N = 0");
        ASSERT_TRUE(call()) << failure(*po);
        EXPECT_EQ(number("SELECT N FROM RowWrites"), 1);
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(acme_po_)}), 0);
    // An order that does not exist still takes no line.
    std::int32_t costCentre = 0;
    EXPECT_FALSE(po->AddItems(demo, items, 99999, costCentre));
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = 99999"), 0);
}

TEST_P(PurchaseOrderTest, DeletesAndLogs) {
    const auto po = purchaseOrder();
    const auto log = po->POLog();
    log->LetProperty("Source", Variant(std::string("Order status check")));
    log->LetProperty("Category", Variant(std::string("ErrorCategory")));
    log->LetProperty("Comment", Variant(std::string(300, 'x')));
    ASSERT_TRUE(log->Add(demo, acme_po_)) << failure(*log);
    const auto entries = po->GetPOLog(demo, acme_po_, "ErrorCategoryMore");
    ASSERT_NE(entries, nullptr) << failure(*po);
    EXPECT_EQ(vb::CStr(entries->Collect(Variant("Comment"))).size(), 255u);
    EXPECT_EQ(vb::CStr(entries->Collect(Variant("Source"))), "Order status check");

    ASSERT_TRUE(po->Delete(demo, acme_po_)) << failure(*po);
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(acme_po_)}), 0);
    EXPECT_FALSE(po->Delete(demo, acme_po_));
    EXPECT_EQ(po->Error()->Location().rfind("PurchaseOrder::Delete POAccess::Delete", 0), 0u) << failure(*po);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(PurchaseOrderTest);

}  // namespace kx::test
