#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Platform/print/Printer.h"
#include "Platform/process/Process.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

using namespace std::chrono_literals;
using kx::print::Printer;
using kx::print::PrintSettings;
using kx::test::raisedError;
namespace fs = std::filesystem;

namespace {

class PrinterTest : public kx::test::TempHome {
protected:
    static std::string pdfText(const fs::path& pdf) {
        const auto r = kx::process::Process::run({"pdftotext", pdf.string(), "-"});
        return r.output;
    }
    std::size_t printedFiles() const {
        std::error_code ec;
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_ / "print", ec)) ++n;
        return n;
    }
};

TEST_F(PrinterTest, HtmlBecomesAPdfThatShowsItsText) {
    const Printer printer;
    const fs::path pdf = printer.printHtml(
        "<html><body><h1>Purchase Order 4711</h1><p>Ship to Dock 3</p>"
        "<img src=\"http://192.0.2.1/logo.png\"><img src=\"file:///etc/hostname\"></body></html>",
        60s);
    EXPECT_EQ(pdf.parent_path(), root_ / "print");
    EXPECT_EQ(pdf.extension(), ".pdf");
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Purchase Order 4711"), std::string::npos) << text;
    EXPECT_NE(text.find("Ship to Dock 3"), std::string::npos);
}

TEST_F(PrinterTest, LocalFilesByPathOrUrl) {
    const fs::path reports = root_ / "reports";
    fs::create_directories(reports);
    writeFile(reports / "order.htm", "<p>Order from a file</p>");
    writeFile(reports / "order.xml", "<order><id>4711</id></order>");
    writeFile(reports / "ready.pdf", "%PDF-1.4 as it is");
    const Printer printer;
    EXPECT_NE(pdfText(printer.printFile((reports / "order.htm").string(), 60s)).find("Order from a file"),
              std::string::npos);
    EXPECT_NE(pdfText(printer.printFile("file://" + (reports / "order.xml").string(), 60s)).find("<id>4711</id>"),
              std::string::npos);
    EXPECT_EQ(readFile(printer.printFile((reports / "ready.pdf").string(), 60s)), "%PDF-1.4 as it is");
    EXPECT_EQ(raisedError([&] { printer.printFile("http://192.0.2.1/order.htm", 60s); }), kx::vbErrInvalidCall);
    EXPECT_EQ(raisedError([&] { printer.printFile((reports / "missing.htm").string(), 60s); }), kx::vbErrFileNotFound);
}

// A path comes from a web page: only regular files below the print roots are read, links resolved first.
TEST_F(PrinterTest, PrintsOnlyFilesBelowTheRoots) {
    const fs::path reports = root_ / "reports", extra = root_ / "forms";
    writeFile(root_ / "tenants.ini", "[Tenants]\nPassword=Hush123\n");
    fs::create_directories(extra);
    writeFile(extra / "form.pdf", "%PDF-1.4 a form");
    writeFile(root_ / "printer.ini", "[Printer]\nRoots=" + extra.string() + "\n");
    fs::create_directories(reports / "folder.pdf");
    fs::create_symlink(root_ / "tenants.ini", reports / "tenants.pdf");
    fs::create_symlink(root_, reports / "up");
    const Printer printer;
    EXPECT_EQ(readFile(printer.printFile((extra / "form.pdf").string(), 60s)), "%PDF-1.4 a form") << "a Roots folder";
    struct Case {
        std::string path;
        std::int32_t error;
    } cases[] = {
        {(root_ / "tenants.ini").string(), kx::vbErrPathFileAccess},
        {(reports / "tenants.pdf").string(), kx::vbErrPathFileAccess},  // a link out of the roots
        {(reports / "up" / "tenants.ini").string(), kx::vbErrPathFileAccess},
        {(reports / ".." / "tenants.ini").string(), kx::vbErrPathFileAccess},
        {(reports / "folder.pdf").string(), kx::vbErrPathFileAccess},
        {"/etc/hostname", kx::vbErrPathFileAccess},
        {"file://" + reports.string() + "/a%zz.htm", kx::vbErrInvalidCall},  // malformed escapes
        {"file://" + reports.string() + "/a%4", kx::vbErrInvalidCall},
        {"file://" + reports.string() + "/a%", kx::vbErrInvalidCall},
    };
    for (const auto& c : cases) EXPECT_EQ(raisedError([&] { printer.printFile(c.path, 60s); }), c.error) << c.path;
    EXPECT_EQ(printedFiles(), 1u) << "nothing else was copied";
}

TEST_F(PrinterTest, ThePrintFolderAndItsFilesAreTheOwnersOnly) {
    fs::create_directories(root_ / "reports");
    writeFile(root_ / "reports" / "ready.pdf", "%PDF-1.4 as it is");
    const fs::path pdf = Printer().printFile((root_ / "reports" / "ready.pdf").string(), 60s);
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(root_ / "print").permissions() & others, fs::perms::none);
    EXPECT_EQ(fs::status(pdf).permissions() & (others | fs::perms::owner_exec), fs::perms::none);
}

TEST_F(PrinterTest, AMissingRendererFails) {
    PrintSettings settings = PrintSettings::configured();
    settings.renderer = {"kx-no-such-renderer"};
    EXPECT_EQ(raisedError([&] { Printer(settings).printHtml("<p>x</p>", 5s); }), kx::vbErrFileNotFound);
    EXPECT_EQ(printedFiles(), 0u);
}

TEST_F(PrinterTest, AHangingRendererIsKilledAtTheDeadline) {
    PrintSettings settings = PrintSettings::configured();
    settings.renderer = {"sh", "-c", "sleep 30"};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(raisedError([&] { Printer(settings).printHtml("<p>x</p>", 500ms); }), kx::vbErrPathFileAccess);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(printedFiles(), 0u);
}

TEST_F(PrinterTest, TheQueueIsASetting) {
    EXPECT_TRUE(PrintSettings::configured().queue.empty());
    writeFile(root_ / "printer.ini", "[Printer]\nQueue=Office_Laser\n");
    EXPECT_EQ(PrintSettings::configured().queue, "Office_Laser");
}

}  // namespace
