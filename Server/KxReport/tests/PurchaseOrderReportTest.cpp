// The purchase-order report from a small order: its rows (amounts in the order's currency, the running
// total written in it, the euro line in French form when both currencies are opted in), the printed file read back
// against the reviewed text and image, a line that cannot be localised, and who may print it.
#include <gtest/gtest.h>

#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbDate.h"
#include "Testing/ReportReferences.h"
#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class PurchaseOrderReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (IsSkipped()) return;
        const std::int32_t billTo =
            point("BillTo", root_, address("Demonstration Organization", "1 Market St", "San Francisco", "94105"));
        const std::int32_t shipTo = point("ShipTo", root_, address("Warehouse 7", "40 Dock Rd", "Oakland", "94607"));
        acme_ = supplier("Acme Paper", address("Acme Paper", "9 Mill Lane", "Fresno", "93650"), "Jo Smith", "555-0100");
        po_ = newOrder(demo_, root_, "PO-900");
        sql("UPDATE PO SET POName = 'Paper order', CreateDate = '2024-03-01 09:30:00', SupplierID = ?, BillToID = ?, "
            "ShipToID = ?, BillToContactName = 'Ann Lee', ShipToContactName = 'Dock 2', SubmitterName = "
            "'Demonstration User', CurrencyCode = 'USD', AcctNum = 'A-77' WHERE POID = ?",
            {Variant(acme_), Variant(billTo), Variant(shipTo), Variant(po_)});
        const char* prices[] = {"10", "10", "30.5"};
        for (std::int32_t line = 1; line <= 3; ++line)
            sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, SupplierPartNum, OrderQty, UnitPrice, "
                "SalesTaxAmt, CurrencyCode, DeliverByDate, ShipInstructions) VALUES (?, ?, ?, ?, ?, ?, "
                "CAST(? AS NUMERIC(19,4)), 0, 'USD', ?, 'Leave at the gate')",
                {Variant(po_), Variant(line), Variant(acme_), Variant("Copy paper " + std::to_string(line)),
                 Variant("CP-" + std::to_string(line)), Variant(line == 2 ? 2 : 1), Variant(prices[line - 1]),
                 Variant(vb::DateSerial(2024, 3, 10 + line))});
        sql("INSERT INTO SmartFormPOItem (POID, LineNum, SmartFormID, Name, Value) VALUES (?, 2, 1, 'Colour', 'Red'), "
            "(?, 2, 1, 'Copies', '3'), (?, 2, 1, 'Finish', 'Matte')",
            {Variant(po_), Variant(po_), Variant(po_)});
        sql("INSERT INTO ExchangeRate (BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Rate) VALUES "
            "(?, 'FRF', 'EUR', '2024-01-01 00:00:00', 0.152449)",
            {Variant(root_)});
    }
    std::shared_ptr<IARPO> reportFor(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARPO>("KxReport03.AR_PO");
        r->setSession(s);
        return r;
    }
    // The order printed on a fixed day by the demonstration user: the PDF and the text pdftotext reads out of it.
    std::pair<fs::path, std::string> printedOrder() {
        ScopedClock clock(vb::DateSerial(2024, 3, 5));
        const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
        const std::string name = r->GeneratePOFile(po_);
        EXPECT_TRUE(name.ends_with(".pdf")) << name << " " << r->Error()->Location();
        const fs::path pdf = reports() / name;
        return {pdf, output("pdftotext -layout " + quoted(pdf) + " -")};
    }

    std::int32_t po_ = 0;
    std::int32_t acme_ = 0;
};

TEST_P(PurchaseOrderReportTest, TheTotalRunsAndGainsItsEuroLine) {
    const auto s = signedInReporter(demo_, root_, "en", "US");
    struct Case {
        const char* what;
        const char* organization;  // the report's BorgCurrencyCode
        const char* order;         // the order's currency
        const char* totals;
    };
    // The total is written in the order's currency (a no-break space after a code the locale has no sign for).
    const Case table[] = {
        {"dollars: no euro line", "USD", "USD", "$10.00|$30.00|$60.50"},
        {"yen, whatever the organization's currency", "USD", "JPY", "¥10|¥30|¥60.5"},
        {"no currency code: the plain amount", "USD", "", "10.00|30.00|60.50"},
        {"both opted in: converted, written as in France", "EUR", "FRF",
         "FRF\u00a010.00\r\nEUR 1,5245|FRF\u00a030.00\r\nEUR 4,5735|FRF\u00a060.50\r\nEUR 9,2232"},
        {"an order in euro repeats its total", "EUR", "EUR", "€10.00\r\nEUR 10|€30.00\r\nEUR 30|€60.50\r\nEUR 60,5"},
        {"a refused conversion leaves the extra out", "EUR", "DEM", "DEM\u00a010.00|DEM\u00a030.00|DEM\u00a060.50"},
        {"the organization's currency not opted in", "USD", "EUR", "€10.00|€30.00|€60.50"},
    };
    for (const Case& c : table) {
        sql("UPDATE PO SET CurrencyCode = ? WHERE POID = ?", {Variant(c.order), Variant(po_)});
        const auto r = reportFor(s);
        r->setBorgCurrencyCode(c.organization);
        const auto rows = r->GetPOData(po_);
        ASSERT_TRUE(rows) << c.what << ": " << r->Error()->Location();
        EXPECT_EQ(column(rows, "FormattedGrandTotal"), c.totals) << c.what;
    }
    const auto rows = reportFor(s)->GetPOData(po_);
    EXPECT_EQ(column(rows, "FormattedTotalAmt"), "10.00|20.00|30.50");
}

TEST_P(PurchaseOrderReportTest, PrintsAsReviewed) {
    const auto [pdf, text] = printedOrder();
    for (const char* expected : {"Purchase Order", "PO-900", "Prepared By:", "60.50", "B/O Qty.", "A-77"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("ADDITIONAL INFORMATION"), text.rfind("ADDITIONAL INFORMATION")) << "only line 2 has values";
    EXPECT_NE(text.find("Matte"), std::string::npos);
    expectAsReviewed(pdf, text, "po", KX_REPORT_REFERENCE_DATA, home());
}

// A line's price, tax and amount take the decimals of the order's currency, as its total does: a yen order's lines
// print 250 beside ¥225,000, not 250.00; an order without a currency code prints them as prices.
TEST_P(PurchaseOrderReportTest, TheLinesTakeTheDecimalsOfTheOrdersCurrency) {
    sql("UPDATE POItem SET SalesTaxAmt = 1.5 WHERE POID = ?", {Variant(po_)});
    const auto s = signedInReporter(demo_, root_, "en", "US");
    struct Case {
        const char* order;
        const char* prices;
        const char* taxes;
        const char* amounts;
    };
    const Case table[] = {
        {"USD", "10.00|10.00|30.50", "1.50|1.50|1.50", "11.50|21.50|32.00"},
        {"JPY", "10|10|30.5", "1.5|1.5|1.5", "11.5|21.5|32"},
        {"BHD", "10.000|10.000|30.500", "1.500|1.500|1.500", "11.500|21.500|32.000"},
        {"", "10.00|10.00|30.50", "1.50|1.50|1.50", "11.50|21.50|32.00"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.order);
        sql("UPDATE PO SET CurrencyCode = ? WHERE POID = ?", {Variant(c.order), Variant(po_)});
        const auto r = reportFor(s);
        for (const auto& [name, wanted] :
             {std::pair{"FormattedPrice", c.prices}, std::pair{"FormattedSalesTaxAmt", c.taxes},
              std::pair{"FormattedTotalAmt", c.amounts}}) {
            const auto rows = r->GetPOData(po_);
            ASSERT_TRUE(rows) << r->Error()->Location();
            EXPECT_EQ(column(rows, name), wanted) << name;
        }
    }
}

// The yen order on paper: 900 desks at 250 and their lines in whole yen beside the total in yen.
TEST_P(PurchaseOrderReportTest, AYenOrderPrintsAsReviewed) {
    sql("UPDATE PO SET CurrencyCode = 'JPY' WHERE POID = ?", {Variant(po_)});
    sql("UPDATE POItem SET CurrencyCode = 'JPY', OrderQty = 900, UnitPrice = 250, SalesTaxAmt = 22500 WHERE POID = ?",
        {Variant(po_)});
    const auto [pdf, text] = printedOrder();
    EXPECT_NE(text.find("¥742,500"), std::string::npos) << text;
    EXPECT_EQ(text.find("250.00"), std::string::npos) << text;
    expectAsReviewed(pdf, text, "po-yen", KX_REPORT_REFERENCE_DATA, home());
}

// A line without a requested delivery date prints with none; the other lines keep theirs.
TEST_P(PurchaseOrderReportTest, ALineWithoutDeliveryDatePrintsNone) {
    sql("UPDATE POItem SET DeliverByDate = NULL WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const auto rows = r->GetPOData(po_);
    ASSERT_TRUE(rows) << r->Error()->Description();
    EXPECT_EQ(column(rows, "FormattedDeliverByDate"), "Mar 11, 2024||Mar 13, 2024");
    const std::string file = r->GeneratePOFile(po_);
    ASSERT_NE(file, "") << r->Error()->Description();
    EXPECT_NE(printedText(file).find("Copy paper 2"), std::string::npos);
}

// The supplier block is the supplier's address with its contact and telephone; a supplier without an
// address record is named from its own record (the block used to stay empty).
TEST_P(PurchaseOrderReportTest, TheSupplierIsNamedWithOrWithoutAnAddress) {
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    auto rows = r->GetPOData(po_);
    ASSERT_TRUE(rows) << r->Error()->Description();
    const std::string withAddress = column(rows, "FormattedSupplier");
    EXPECT_NE(withAddress.find("9 Mill Lane"), std::string::npos) << withAddress;
    sql("UPDATE Supplier SET AddressID = NULL WHERE SupplierID = ?", {Variant(acme_)});
    rows = r->GetPOData(po_);
    ASSERT_TRUE(rows) << r->Error()->Description();
    const std::string block = "Acme Paper\r\n555-0100";
    EXPECT_EQ(column(rows, "FormattedSupplier"), block + "|" + block + "|" + block);
}

// The order is read from the database the privilege questions were asked in: a ConnString let naming
// another database (another tenant's, where the same id is someone else's order) does not move the read.
TEST_P(PurchaseOrderReportTest, TheOrderIsReadWhereItsPrivilegeWasAsked) {
    TestDatabase other(GetParam(), databaseTemplate());
    other.connect()->session().execute(
        "INSERT INTO PO (POID, BorgID, PONum, POStatusID, CreateDate, CurrencyCode) "
        "SELECT ?, BorgID, 'OTHER-TENANT', 2, '2024-03-01 09:30:00', 'USD' FROM Borg WHERE BorgName = "
        "'Demonstration Organization'",
        {Variant(po_)});
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    r->setConnString(other.connectionString());
    const auto rows = r->GetPOData(po_);
    ASSERT_TRUE(rows && !rows->Eof()) << r->Error()->Description();
    EXPECT_EQ(vb::CStr(rows->Collect(Variant("PONum"))), "PO-900");
}

// Each line's unit prints whole on its line, the longest seeded ones included ("Each" broke as "Ea" over
// "ch" in a unit column too narrow for it), and the quantity beside it.
TEST_P(PurchaseOrderReportTest, UnitsAndQuantitiesPrintWhole) {
    giveLinesLongUnits("POItem", "POID", po_);
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const std::string file = r->GeneratePOFile(po_);
    ASSERT_NE(file, "") << r->Error()->Description();
    expectLongUnitsWhole(file);
}

TEST_P(PurchaseOrderReportTest, OnlyReadersOfTheOrderPrintIt) {
    sql("UPDATE PO SET CreateDate = '2024-03-01 09:30:00', CurrencyCode = 'USD'");
    sql("UPDATE POItem SET DeliverByDate = '2024-03-10 00:00:00', OrderQty = 1, UnitPrice = 1");
    for (const Who& who : accessTable()) {
        const auto r = reportFor(signedInReporter(who.user, who.borg, "en", "US"));
        const std::size_t before = reportFiles();
        const std::string name = r->GeneratePOFile(who.eastDoc ? eastPO_ : rootPO_);
        EXPECT_EQ(!name.empty(), who.allowed) << who.name << ": " << r->Error()->Location();
        EXPECT_EQ(reportFiles(), before + (who.allowed ? 1 : 0)) << who.name;
        if (who.allowed) continue;
        EXPECT_EQ(r->Error()->Number(), vbObjectError + (who.user == nobody_ ? 11190 : 11193)) << who.name;
    }
}

KX_INSTANTIATE_ENGINE_TESTS(PurchaseOrderReportTest);

}  // namespace
}  // namespace kx::test
