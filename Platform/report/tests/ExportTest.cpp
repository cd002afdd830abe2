// The export filters: the toy report as PDF (read back with pdftotext, page 1 compared with a
// reviewed image) and as RTF (read back as text), Japanese text in both, and how files are written.
// KX_UPDATE_REPORT_REFERENCES=1 rewrites the reference files instead of comparing; review them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/com/ComError.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/PdfExport.h"
#include "Platform/report/ReportErrors.h"
#include "Platform/report/RtfExport.h"
#include "Platform/report/tests/ReportTesting.h"
#include "Platform/report/tests/ToyReport.h"
#include "Testing/RaisedError.h"
#include "Testing/ReportReferences.h"

namespace kx::report::test {
namespace {

namespace fs = std::filesystem;
using kx::test::raisedError;

const fs::path kData = KX_REPORT_TEST_DATA;

using kx::test::readFile;

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kxreport-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::unique_ptr<ToyReport> runToy(const std::vector<Order>& orders = toyOrders()) {
        auto report = std::make_unique<ToyReport>();
        report->dataControl("dcToy").recordset = ordersRecordset(orders);
        report->Run(false);
        return report;
    }

    fs::path exportPdf(const Layout& report, const std::string& name) {
        PdfExport pdf;
        pdf.fileName = folder / name;
        pdf.creationDate = "2024-01-01T00:00:00";
        report.Export(pdf);
        return pdf.fileName;
    }

    fs::path folder;
};

std::vector<Order> japaneseOrders() {
    return {{"東京", "山田商事", "ボルト", 3, 120.00, 1}, {"東京", "山田商事", "ナット", 4, 80.00, 2}};
}

TEST_F(ExportTest, ToyReportAsPdfReadsBackAsExpected) {
    const fs::path pdf = exportPdf(*runToy(), "toy.pdf");
    const std::string text = runProgram("pdftotext -layout " + quoted(pdf) + " -");
    const fs::path expected = kData / "toy.expected.txt";
    if (kx::test::updatingReportReferences()) {
        std::ofstream(expected, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << expected;
    }
    EXPECT_EQ(text, readFile(expected));
}

// Page 1 at 50 dpi against the reviewed image: at most 0.5% of the pixels may differ visibly.
TEST_F(ExportTest, ToyReportPageOneLooksAsReviewed) {
    const fs::path pdf = exportPdf(*runToy(), "toy.pdf");
    runProgram("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + quoted(pdf) + " " + quoted(folder / "page1"));
    const fs::path reference = kData / "toy-page1.png";
    if (kx::test::updatingReportReferences()) {
        fs::copy_file(folder / "page1.png", reference, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    long total = 0;
    const long differing = kx::test::differingPixels(folder / "page1.png", reference, total);
    ASSERT_GE(differing, 0) << "the page image cannot be compared with " << reference;
    EXPECT_LE(differing, total / 200) << differing << " pixels differ";
}

TEST_F(ExportTest, JapaneseTextComesBackOutOfThePdf) {
    auto report = std::make_unique<ToyReport>();
    applyReportFont(*report, "ＭＳ ゴシック");
    report->dataControl("dcToy").recordset = ordersRecordset(japaneseOrders());
    report->Run();
    const std::string text = runProgram("pdftotext " + quoted(exportPdf(*report, "ja.pdf")) + " -");
    for (const char* japanese : {"東京", "山田商事", "ボルト", "ナット"})
        EXPECT_NE(text.find(japanese), std::string::npos) << japanese;
    const std::string fonts = runProgram("pdffonts " + quoted(folder / "ja.pdf"));
    EXPECT_NE(fonts.find("CJK"), std::string::npos) << "Japanese falls back to the CJK family:\n" << fonts;
}

TEST_F(ExportTest, ArialResolvesToAMetricCompatibleFont) {
    const std::string fonts = runProgram("pdffonts " + quoted(exportPdf(*runToy(), "toy.pdf")));
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
}

TEST_F(ExportTest, TheSameReportGivesTheSameBytes) {
    const auto report = runToy();
    EXPECT_EQ(readFile(exportPdf(*report, "one.pdf")), readFile(exportPdf(*report, "two.pdf")));
    const std::string bytes = readFile(folder / "one.pdf");
    EXPECT_NE(bytes.find("/CreationDate (20240101000000)"), std::string::npos);
}

TEST_F(ExportTest, ToyReportAsRtfReadsBack) {
    auto report = std::make_unique<ToyReport>();
    applyReportFont(*report, "ＭＳ ゴシック");
    auto orders = toyOrders();
    orders.push_back(japaneseOrders()[0]);
    report->dataControl("dcToy").recordset = ordersRecordset(orders);
    report->Run();
    RtfExport rtf;
    rtf.fileName = folder / "toy.rtf";
    report->Export(rtf);
    const std::string text = readFile(rtf.fileName);

    EXPECT_TRUE(text.starts_with("{\\rtf1")) << text.substr(0, 40);
    EXPECT_NE(text.find("\\paperw11906\\paperh16838"), std::string::npos) << "A4 in twips";
    // ＭＳ ゴシック: full-width letters and katakana as \u escapes, with character set 128.
    EXPECT_NE(text.find("\\fcharset128 \\u-211?\\u-205? \\u12468?\\u12471?\\u12483?\\u12463?;"), std::string::npos)
        << text.substr(0, 300);
    EXPECT_NE(text.find("\\fcharset0 Arial;"), std::string::npos) << "controls of other names keep Arial";
    EXPECT_NE(text.find("\\u26481?\\u20140?"), std::string::npos) << "東京";
    EXPECT_NE(text.find("\\u12508?\\u12523?\\u12488?"), std::string::npos) << "ボルト";
    for (unsigned char c : text) EXPECT_LT(c, 0x80) << "nothing but ASCII in the file";
    EXPECT_NE(text.find("Subtotal for Acme:"), std::string::npos);
    EXPECT_NE(text.find("Grand Total:"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}'));
    std::size_t pages = 0;
    for (std::size_t at = text.find("\\page\n"); at != std::string::npos; at = text.find("\\page\n", at + 1)) ++pages;
    EXPECT_EQ(pages + 1, report->pageCount()) << "a break between pages";
    EXPECT_NE(text.find("Page}\\cell"), std::string::npos);
    EXPECT_NE(text.find("\\posx1080\\posy16138"), std::string::npos) << "the canvas text at its place on the page";
}

TEST_F(ExportTest, AFileIsWrittenWholeForItsOwnerOnly) {
    const fs::path pdf = exportPdf(*runToy(), "owner.pdf");
    struct stat status {};
    ASSERT_EQ(::stat(pdf.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left";

    PdfExport nowhere;
    nowhere.fileName = folder / "missing" / "x.pdf";
    EXPECT_EQ(raisedError([&] { runToy()->Export(nowhere); }), vbErrPathNotFound);
    PdfExport unnamed;
    EXPECT_EQ(raisedError([&] { runToy()->Export(unnamed); }), rptErrNoFileName);
}

// As the report classes run it: a run that fails after an Error event whose display is cancelled
// leaves no file.
TEST_F(ExportTest, AnErrorWithCancelDisplayEndsTheRunWithoutAFile) {
    auto report = std::make_unique<ToyReport>();
    report->dataControl("dcToy").recordset = ordersRecordset(toyOrders());
    bool cancelled = false;
    report->onError = [&](ErrorEvent& e) { cancelled = e.cancelDisplay = true; };
    report->section("Detail").onFormat = [] { raiseVbError(vbErrTypeMismatch, "arToy"); };
    PdfExport pdf;
    pdf.fileName = folder / "failed.pdf";
    EXPECT_EQ(raisedError([&] {
                  report->Run(false);
                  report->Export(pdf);
              }),
              vbErrTypeMismatch);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(fs::exists(pdf.fileName));
    EXPECT_EQ(raisedError([&] { report->Export(pdf); }), rptErrNothingToExport);
    EXPECT_FALSE(fs::exists(pdf.fileName));
}

}  // namespace
}  // namespace kx::report::test
