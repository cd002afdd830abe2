// The requisition report from a small requisition: its rows (amounts converted into the organization's
// currency, the running grand total), the printed file read back against the reviewed text and image,
// the file's format and paper by the user's language and country, the failures that leave no file, a
// run that dies after reserving its name, and who may print it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "Platform/com/VbDate.h"
#include "Server/KxReport/ReportUtil.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Testing/ReportReferences.h"
#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class RequisitionReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (IsSkipped()) return;
        sql("UPDATE Req SET CreateDate = '2024-03-01 09:30:00'");
        billTo_ =
            point("BillTo", root_, address("Demonstration Organization", "1 Market St", "San Francisco", "94105"));
        shipTo_ = point("ShipTo", root_, address("Warehouse 7", "40 Dock Rd", "Oakland", "94607"));
        acme_ = supplier("Acme Paper", address("Acme Paper", "9 Mill Lane", "Fresno", "93650"), "Jo Smith", "555-0100");
        req_ = printedReq({"USD", "USD", "USD"});
    }

    // A submitted requisition of the demonstration user with lines of 10, 20 and 30 in the currencies
    // given; the first line has two smart-form values and a cost distribution, the second a distribution.
    std::int32_t printedReq(const std::vector<std::string>& currencies) {
        const std::int32_t req = newReq(demo_, root_, "Office move");
        sql("UPDATE Req SET ReqNum = 'R-100', Justification = 'New office', CreateDate = '2024-03-01 09:30:00', "
            "SubmitDate = '2024-03-02 10:00:00' WHERE ReqID = ?",
            {Variant(req)});
        for (std::int32_t line = 1; line <= static_cast<std::int32_t>(currencies.size()); ++line)
            sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, SupplierID, SupplierPartNum, OrderQty, UnitPrice, "
                "SalesTaxAmt, CurrencyCode, DeliverByDate, BillToID, BillToContactName, BillToTelephone, ShipToID, "
                "ShipToContactName, ShipInstructions) VALUES (?, ?, ?, ?, ?, ?, 10, 0, ?, ?, ?, 'Ann Lee', "
                "'555-0101', ?, 'Dock 2', 'Leave at the gate')",
                {Variant(req), Variant(line), Variant("Copy paper " + std::to_string(line)), Variant(acme_),
                 Variant("CP-" + std::to_string(line)), Variant(line), Variant(currencies[line - 1]),
                 line == 3 ? Variant::null() : Variant(vb::DateSerial(2024, 3, 10 + line)), Variant(billTo_),
                 Variant(shipTo_)});
        sql("INSERT INTO SmartFormReqItem (ReqID, LineNum, SmartFormID, Name, Value) VALUES (?, 1, 1, 'Colour', "
            "'Blue'), (?, 1, 1, 'Copies', '2')",
            {Variant(req), Variant(req)});
        sql("INSERT INTO CostCenter (CostCenterID, BorgID, Description) SELECT 501, ?, 'Marketing' WHERE NOT EXISTS "
            "(SELECT 1 FROM CostCenter WHERE CostCenterID = 501)",
            {Variant(root_)});
        sql("INSERT INTO CostCenter (CostCenterID, BorgID, Description) SELECT 502, ?, 'Sales' WHERE NOT EXISTS "
            "(SELECT 1 FROM CostCenter WHERE CostCenterID = 502)",
            {Variant(root_)});
        sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, CostCenterID, DistribPct) VALUES "
            "(?, 1, 1, 501, 60), (?, 1, 2, 502, 40), (?, 2, 1, 502, 100)",
            {Variant(req), Variant(req), Variant(req)});
        return req;
    }
    std::shared_ptr<IARReq> reportFor(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARReq>("KxReport03.AR_Req");
        r->setSession(s);
        return r;
    }
    std::string location(const IARReq& r) const { return r.Error()->Location(); }

    std::int32_t billTo_ = 0, shipTo_ = 0, acme_ = 0, req_ = 0;
};

TEST_P(RequisitionReportTest, RowsCarryConvertedAmountsAndTheRunningTotal) {
    const auto s = signedInReporter(demo_, root_, "en", "US");
    const auto rows = reportFor(s)->GetReqData(req_);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(rows, "FormattedTotalAmt"), "$10.00|$20.00|$30.00");
    rows->MoveFirst();
    EXPECT_EQ(column(rows, "FormattedGrandTotal"), "$10.00|$30.00|$60.00");
    rows->MoveFirst();
    EXPECT_EQ(column(rows, "FormattedDeliverByDate"), "Mar 11, 2024|Mar 12, 2024|");
    rows->MoveFirst();
    const std::string block = "Jo Smith\r\nAcme Paper\r\n9 Mill Lane\r\nFresno, CA 93650\r\nUnited States\r\n555-0100";
    EXPECT_EQ(column(rows, "FormattedSupplier"), block + "|" + block + "|" + block)
        << "the telephone follows the block, whose blank last line leaves a line break";

    // A line in euro converts at the organization's rate of the submission date; one in a currency
    // without a rate fails the report instead of printing 0.
    const std::int32_t euro = printedReq({"USD", "EUR"});
    EXPECT_EQ(column(reportFor(s)->GetReqData(euro), "FormattedGrandTotal"), "$10.00|$31.70");
    const std::int32_t unknown = printedReq({"USD", "CHF"});
    const auto r = reportFor(s);
    EXPECT_FALSE(r->GetReqData(unknown));
    EXPECT_TRUE(location(*r).starts_with("AR_Req::LocalizeReqRS ")) << location(*r);
    const std::size_t before = reportFiles();
    EXPECT_EQ(r->GenerateReqFile(unknown), "");
    EXPECT_EQ(reportFiles(), before) << "no file for a report that cannot be localised";
}

// A supplier without an address record is named from its own record, as on the order report; the block
// used to stay empty, so the report did not say whom the lines were for.
TEST_P(RequisitionReportTest, TheSupplierIsNamedWithOrWithoutAnAddress) {
    sql("UPDATE Supplier SET AddressID = NULL WHERE SupplierID = ?", {Variant(acme_)});
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const auto rows = r->GetReqData(req_);
    ASSERT_TRUE(rows) << r->Error()->Description();
    const std::string block = "Acme Paper\r\n555-0100";
    EXPECT_EQ(column(rows, "FormattedSupplier"), block + "|" + block + "|" + block);
    const std::string file = r->GenerateReqFile(req_);
    ASSERT_NE(file, "") << r->Error()->Description();
    EXPECT_NE(printedText(file).find("Acme Paper"), std::string::npos);
}

// Each line's unit prints whole on its line, the longest seeded ones included, and the quantity beside it,
// as on the order report.
TEST_P(RequisitionReportTest, UnitsAndQuantitiesPrintWhole) {
    giveLinesLongUnits("ReqItem", "ReqID", req_);
    const auto r = reportFor(signedInReporter(demo_, root_, "en", "US"));
    const std::string file = r->GenerateReqFile(req_);
    ASSERT_NE(file, "") << r->Error()->Description();
    expectLongUnitsWhole(file);
}

// The file as the page gets it, read back with pdftotext against the reviewed text, and page 1 against the
// reviewed image; KX_UPDATE_REPORT_REFERENCES=1 rewrites both for review.
TEST_P(RequisitionReportTest, PrintsAsReviewed) {
    ScopedClock clock(vb::DateSerial(2024, 3, 5));
    const auto s = signedInReporter(demo_, root_, "en", "US");
    const auto r = reportFor(s);
    const std::string name = r->GenerateReqFile(req_);
    ASSERT_FALSE(name.empty()) << r->Error()->Description() << " at " << location(*r);
    EXPECT_TRUE(name.starts_with("rpt_" + utility::ReportFiles::sessionToken(s->SessionGUID()) + "~~")) << name;
    ASSERT_TRUE(name.ends_with(".pdf")) << name;
    const fs::path pdf = reports() / name;
    const std::string text = output("pdftotext -layout " + quoted(pdf) + " -");
    for (const char* expected : {"Purchase Requisition", "R-100", "Total:", "$60.00",
                                 "Requested By:", "Demonstration User", "Mar 5, 2024", "Page:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("ADDITIONAL INFORMATION"), 1u) << "only the first line has smart-form values";
    EXPECT_EQ(count("COST DISTRIBUTION"), 2u) << "the first two lines have a distribution";
    EXPECT_EQ(count("Marketing"), 1u);

    expectAsReviewed(pdf, text, "requisition", KX_REPORT_REFERENCE_DATA, home());
}

TEST_P(RequisitionReportTest, FormatAndPaperFollowTheUser) {
    struct Case {
        const char* language;
        const char* country;
        const char* extension;
        const char* paper;  // pdfinfo's page size, or the RTF paper in twips
    };
    const Case table[] = {
        {"en", "US", ".pdf", "(letter)"},
        {"fr", "FR", ".pdf", "(A4)"},
        {"de", "", ".pdf", "(letter)"},
        {"JA", "JP", ".rtf", "\\paperw11906\\paperh16838"},
        {"Zh", "US", ".rtf", "\\paperw12240\\paperh15840"},
        {"ko", "KR", ".rtf", "\\paperw11906\\paperh16838"},
    };
    for (const Case& c : table) {
        const auto r = reportFor(signedInReporter(demo_, root_, c.language, c.country));
        const std::string name = r->GenerateReqFile(req_);
        ASSERT_TRUE(name.ends_with(c.extension)) << c.language << ": " << name << " " << location(*r);
        const fs::path file = reports() / name;
        const std::string described =
            std::string(c.extension) == ".pdf" ? output("pdfinfo " + quoted(file)) : readFile(file);
        EXPECT_NE(described.find(c.paper), std::string::npos) << c.language << " " << c.country;
        if (std::string(c.extension) == ".rtf") {
            EXPECT_NE(described.find("Purchase Requisition"), std::string::npos) << "the RTF reads back";
        }
    }
}

TEST_P(RequisitionReportTest, OnlyReadersOfTheRequisitionPrintIt) {
    sql("UPDATE Req SET CreateDate = '2024-03-01 09:30:00'");
    for (const Who& who : accessTable()) {
        // The approve privilege ("bac") lets its holder print the requisitions it covers: the approver's
        // scope reaches the organization, the demonstration user's its child organizations too.
        const bool allowed =
            who.allowed || (who.user == approver_ && !who.eastDoc) || (who.user == demo_ && who.eastDoc);
        const auto r = reportFor(signedInReporter(who.user, who.borg, "en", "US"));
        const std::size_t before = reportFiles();
        const std::string name = r->GenerateReqFile(who.eastDoc ? eastReq_ : rootReq_);
        EXPECT_EQ(!name.empty(), allowed) << who.name << ": " << location(*r);
        EXPECT_EQ(reportFiles(), before + (allowed ? 1 : 0)) << who.name;
        if (allowed) continue;
        const std::int32_t refusal = who.user == nobody_ ? 11190 : 11191;
        EXPECT_EQ(r->Error()->Number(), vbObjectError + refusal) << who.name;
        EXPECT_TRUE(location(*r).starts_with("AR_Req::GenerateReqFile") ||
                    location(*r).starts_with("AR_Req::GetReqData"))
            << who.name << ": " << location(*r);
    }
}

TEST_P(RequisitionReportTest, SignOutRemovesTheSessionsFilesOnly) {
    const auto leaving = signedInReporter(demo_, root_, "en", "US");
    const auto japanese = reportFor(leaving);
    const std::string pdf = reportFor(leaving)->GenerateReqFile(req_);
    sql("UPDATE SysUser SET LanguageCode = 'ja' WHERE SysUserID = ?", {Variant(demo_)});
    const auto again = session();
    ASSERT_TRUE(again->GetCurrentSession(leaving->SessionGUID(), 1, root_));
    const std::string rtf = reportFor(again)->GenerateReqFile(req_);
    const std::string other = reportFor(signedInReporter(clerk_, root_, "en", "US"))->GenerateReqFile(0);
    ASSERT_TRUE(pdf.ends_with(".pdf") && rtf.ends_with(".rtf") && !other.empty()) << pdf << " " << rtf << " " << other;
    EXPECT_TRUE(again->EndCurrentSession(leaving->SessionGUID(), 1)) << again->Error()->Description();
    EXPECT_FALSE(fs::exists(reports() / pdf));
    EXPECT_FALSE(fs::exists(reports() / rtf));
    EXPECT_TRUE(fs::exists(reports() / other));
}

// A run that dies after reserving its name (here: reserved and never written) leaves no report file
// under that name, only the draft that holds it; the next report removes such leftovers of any session
// once they are older than the longest run, and keeps younger ones and whatever else the folder holds.
TEST_P(RequisitionReportTest, ADeadRunLeavesNoReportFileAndItsLeftoversGoLater) {
    const auto s = signedInReporter(demo_, root_, "en", "US");
    const std::string folder = reports().string();
    const fs::path dead = reports() / (reports::ReportUtil::MakeUniqueReportFileName(s, folder, ".pdf") + ".pdf");
    const fs::path young = reports() / (reports::ReportUtil::MakeUniqueReportFileName(s, folder, ".pdf") + ".pdf");
    EXPECT_FALSE(fs::exists(dead)) << "a reserved name is no report file before the report is written";
    const fs::path deadDraft = utility::ReportFiles::draftOf(dead);
    ASSERT_TRUE(fs::exists(deadDraft));
    const fs::path deadWriter = reports() / ("." + dead.filename().string() + ".Xy12Zw");
    const fs::path unrelated = reports() / "rpt_notes.txt";
    for (const fs::path& p : {deadWriter, unrelated}) std::ofstream(p) << "x";
    const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const fs::path& p : {deadDraft, deadWriter, unrelated}) fs::last_write_time(p, twoHoursAgo);

    const std::string name = reportFor(s)->GenerateReqFile(req_);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(fs::file_size(reports() / name) > 0);
    EXPECT_FALSE(fs::exists(utility::ReportFiles::draftOf(reports() / name))) << "a written report holds no draft";
    EXPECT_FALSE(fs::exists(deadDraft));
    EXPECT_FALSE(fs::exists(deadWriter));
    EXPECT_TRUE(fs::exists(utility::ReportFiles::draftOf(young))) << "a run that may still go on keeps its name";
    EXPECT_TRUE(fs::exists(unrelated));
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionReportTest);

}  // namespace
}  // namespace kx::test
