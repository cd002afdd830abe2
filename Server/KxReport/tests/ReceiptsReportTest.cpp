// The receipts report from an order of three lines and two receipts: its rows (dates moved into the
// user's zone, quantities formatted), the printed file read back against the reviewed text and image
// (the summary on the first page, with the footer of the later pages, then each receipt on its own page), an order
// without receipts, and who may print it.
#include <gtest/gtest.h>

#include <regex>

#include "Platform/com/VbDate.h"
#include "Testing/ReportReferences.h"
#include "Testing/ReportTesting.h"
#include "Testing/ScopedClock.h"

namespace kx::test {
namespace {

// Each test starts from the same stored order, po_, with its receipts written straight into the
// tables by SetUp, and runs the report class on it through a session that carries the user, locale
// and zone. The row test compares columns of the returned recordset; the printing tests generate a
// PDF and search the text read back from it. The access test uses the base fixture's orders
// instead of po_. SetUp must create the order and its lines before any receipt, because receipt
// lines are copied from the order's lines.
class ReceiptsReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // A skip in the base SetUp ends just that function, so without this return the inserts
        // below would still run.
        if (IsSkipped()) return;
        grantReports({"rpr"});
        const std::int32_t acme =
            supplier("Acme Paper", address("Acme Paper", "9 Mill Lane", "Fresno", "93650"), "Jo Smith", "555-0100");
        po_ = newOrder(demo_, root_, "PO-700");
        sql("UPDATE PO SET SupplierID = ?, ReceiveStatusID = 2 WHERE POID = ?", {Variant(acme), Variant(po_)});
        const char* parts[] = {"Copy paper", "Toner", "Stapler"};
        for (std::int32_t line = 1; line <= 3; ++line)
            sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, SupplierPartNum, OrderQty, UnitPrice, "
                "CurrencyCode) VALUES (?, ?, ?, ?, ?, ?, 5, 'USD')",
                {Variant(po_), Variant(line), Variant(acme), Variant(std::string(parts[line - 1])),
                 Variant("SP-" + std::to_string(line)), Variant(line * 10)});
        // Half past eleven in the evening is chosen so that a zone east of the stored one moves
        // this receipt to March 5, while the second one, at eight in the morning, stays on March
        // 6.
        const std::int32_t first = receipt("Fast Freight", "FB-1", "2024-03-04 23:30:00", "PS-1", 2, "Left at dock");
        receiptLine(first, 1, 10, 10, 1, "");
        receiptLine(first, 2, 5, 5, 3, "Box torn");
        const std::int32_t second = receipt("Slow Freight", "FB-2", "2024-03-06 08:00:00", "PS-2", 1, "");
        receiptLine(second, 2, 7.5, 8, 1, "");
    }

    std::int32_t receipt(const std::string& carrier, const std::string& bill, const std::string& received,
                         const std::string& slip, std::int32_t cartons, const std::string& comments) {
        // The document number is written out here and must stay equal to the one SetUp gives the
        // order. The received time also serves as the creation time.
        sql("INSERT INTO Receipt (DocID, DocType, DocNum, Carrier, FreightBill, ReceiveDate, PackingSlip, CartonCnt, "
            "BorgID, SysUserID, Comments, CreateDate) VALUES (?, 2, 'PO-700', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Variant(po_), Variant(carrier), Variant(bill), Variant(received), Variant(slip), Variant(cartons),
             Variant(root_), Variant(demo_), Variant(comments), Variant(received)});
        // The highest id is the row just inserted as long as ids rise and nothing else adds
        // receipts in between.
        return number("SELECT MAX(ReceiptID) FROM Receipt");
    }
    void receiptLine(std::int32_t receiptId, std::int32_t line, double received, double slip, std::int32_t status,
                     const std::string& comment) {
        // Description, part number and ordered quantity come from the order line. A line number
        // the order lacks selects no row, so nothing would be inserted. The parameters follow the
        // placeholders: the selected values first, then the order and line of the WHERE clause.
        sql("INSERT INTO ReceiptItem (ReceiptID, LineNum, PartDesc, SupplierPartNum, OrderQty, ReceivedQty, "
            "PackingSlipQty, ReceiptItemStatusID, Comments) SELECT ?, LineNum, PartDesc, SupplierPartNum, OrderQty, "
            "?, ?, ?, ? FROM POItem WHERE POID = ? AND LineNum = ?",
            {Variant(receiptId), Variant(received), Variant(slip), Variant(status), Variant(comment), Variant(po_),
             Variant(line)});
    }
    std::shared_ptr<IARPOReceipts> reportFor(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARPOReceipts>("KxReport03.AR_POReceipts");
        r->setSession(s);
        return r;
    }

    std::int32_t po_ = 0;
};

// A receipt line's row: the receipt's dates in the user's zone, the quantities in the user's locale.
TEST_P(ReceiptsReportTest, RowsCarryTheUsersDatesAndQuantities) {
    struct Case {
        const char* what;
        std::int32_t zone, locale;
        const char* received;
        const char* quantities;
    };
    // Three rows are expected, one per receipt line: the first receipt's date appears twice for
    // its two lines, then the second's once.
    const Case table[] = {
        {"the stored zone: not moved", 15, 1033, "Mar 4, 2024|Mar 4, 2024|Mar 6, 2024", "10|5|7.5"},
        {"UTC+05:30 moves a late evening into the next day", 23, 1033, "Mar 5, 2024|Mar 5, 2024|Mar 6, 2024",
         "10|5|7.5"},
        {"a German user", 17, 1031, "05.03.2024|05.03.2024|06.03.2024", "10|5|7,5"},
    };
    for (const Case& c : table) {
        const auto r = reportFor(signedInReporter(demo_, root_, "en", "US", c.locale, c.zone));
        const auto rows = r->GetPOReceiptsData(po_);
        ASSERT_TRUE(rows) << c.what << ": " << r->Error()->Location();
        EXPECT_EQ(column(rows, "FormattedReceiveDate"), c.received) << c.what;
        // column() leaves the recordset at its end; without the rewind the second column would
        // read as an empty string.
        rows->MoveFirst();
        EXPECT_EQ(column(rows, "FormattedReceivedQty"), c.quantities) << c.what;
    }
}

TEST_P(ReceiptsReportTest, PrintsTheSummaryThenEachReceiptAsReviewed) {
    // The fixed day gives the print date checked below and keeps the text and image equal to their
    // references on whatever day the test runs.
    ScopedClock clock(vb::DateSerial(2024, 3, 7));
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const std::string name = r->GeneratePOReceiptsFile(po_);
    ASSERT_TRUE(name.ends_with(".pdf")) << name << " " << r->Error()->Location();
    const std::string text = printedText(name);
    const std::size_t summary = text.find("Summary of Purchase Order Receipts");
    const std::size_t firstReceipt = text.find("Fast Freight");
    const std::size_t secondReceipt = text.find("Slow Freight");
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_LT(summary, firstReceipt);
    EXPECT_LT(firstReceipt, secondReceipt);
    // pdftotext ends each page with a form feed, so the text before the first one is the summary
    // page.
    const std::string cover = text.substr(0, text.find('\f'));
    for (const char* expected : {"Acme Paper", "Partially Received", "Stapler", "Print Date: Mar 7, 2024"})
        EXPECT_NE(cover.find(expected), std::string::npos) << expected << "\n" << cover;
    // The cover's footer reads as the later pages' footers, with the page count, inside the right margin
    // (it was drawn by hand: "Page: 1" alone, and a print date running off the page's right edge).
    EXPECT_TRUE(std::regex_search(cover, std::regex("Page: +1 +of +3"))) << cover;
    EXPECT_LE(rightmostWord(name), 558.0);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << "the summary and two receipts, a page each";
    EXPECT_NE(text.find("Box torn"), std::string::npos);
    expectAsReviewed(reports() / name, text, "receipts", KX_REPORT_REFERENCE_DATA, home());
}

TEST_P(ReceiptsReportTest, AnOrderWithoutReceiptsPrintsItsSummary) {
    // Receipt lines refer to their receipt by id, so they are deleted first.
    sql("DELETE FROM ReceiptItem");
    sql("DELETE FROM Receipt");
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const std::string name = r->GeneratePOReceiptsFile(po_);
    ASSERT_FALSE(name.empty()) << r->Error()->Location() << " " << r->Error()->Description();
    const std::string text = printedText(name);
    EXPECT_NE(text.find("Summary of Purchase Order Receipts"), std::string::npos) << text;
    // With the receipt lines gone, this name can come just from the order's own lines.
    EXPECT_NE(text.find("Toner"), std::string::npos);
}

TEST_P(ReceiptsReportTest, OnlyReadersOfTheOrderPrintIt) {
    for (const Who& who : accessTable()) {
        const auto r = reportFor(signedInReporter(who.user, who.borg, "en", "US"));
        // Counting files around the call shows that a refusal leaves nothing behind and a
        // permitted print adds exactly one file.
        const std::size_t before = reportFiles();
        const std::string name = r->GeneratePOReceiptsFile(who.eastDoc ? eastPO_ : rootPO_);
        EXPECT_EQ(!name.empty(), who.allowed) << who.name << ": " << r->Error()->Location();
        EXPECT_EQ(reportFiles(), before + (who.allowed ? 1 : 0)) << who.name;
        if (who.allowed) continue;
        // The user nobody_ is refused with a different number from the other refused users, so the
        // two kinds of refusal stay distinguishable.
        EXPECT_EQ(r->Error()->Number(), vbObjectError + (who.user == nobody_ ? 11190 : 11193)) << who.name;
    }
}

// Parameterized tests run only when instantiated, so the suite needs this line.
KX_INSTANTIATE_ENGINE_TESTS(ReceiptsReportTest);

}  // namespace
}  // namespace kx::test
