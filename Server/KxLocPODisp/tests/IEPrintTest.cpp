#include <filesystem>
#include <thread>

#include "Platform/com/ClassRegistry.h"
#include "Platform/process/Process.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/KxLocPODisp/IEPrint.h"
#include "Testing/TempHome.h"

namespace kx::locpodisp {
namespace {

namespace fs = std::filesystem;

class IEPrintTest : public test::TempHome {
protected:
    // The base set-up comes first, because the reports folder is made under root_.
    void SetUp() override {
        TempHome::SetUp();
        fs::create_directories(root_ / "reports");
    }
    static void setTimeout(std::uint32_t seconds) {
        win::Registry().write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint", "Timeout",
                              win::RegValue::number(seconds));
    }
    // A renderer that never finishes, in place of the configured one.
    void renderForever() {
        // The script needs the owner's execute right to be started at all. Its exec puts sleep in
        // the shell's place, so the started process is itself the one that sleeps, with no child
        // behind it; 60 seconds is far beyond the 1 second timeout of the test.
        const fs::path script = root_ / "render-forever";
        writeFile(script, "#!/bin/sh\nexec sleep 60\n");
        fs::permissions(script, fs::perms::owner_all);
        writeFile(root_ / "printer.ini", "[Printer]\nPython=" + script.string() + "\n");
    }
    // Each case runs on a thread of its own: nothing the library reads may stay behind on the test's thread.
    template <class F>
    static void onNewThread(F work) {
        // Joining before the return lets the work capture locals by reference and lets the caller
        // read its results straight afterwards.
        std::thread(work).join();
    }
    // Gives null when the created object is not an IEPrint, and the tests use the result
    // unchecked. Call it inside onNewThread, so that creation happens on the new thread too.
    static std::shared_ptr<IEPrint> newPrint() {
        return std::dynamic_pointer_cast<IEPrint>(createObject("KxLocPODisp.IEPrint"));
    }
    static std::string lastEventText() {
        const auto entries = win::EventLog().entries();
        return entries.empty() ? std::string() : entries.back().text;
    }
};

TEST_F(IEPrintTest, ARenderThatNeverFinishesEndsAtTheTimeout) {
    renderForever();
    setTimeout(1);
    writeFile(root_ / "reports" / "order.htm", "<p>order</p>");
    // The log text differs by source: page text is named by a placeholder, a file by its path, and
    // each has its own wait message.
    struct Case {
        const char* name;
        std::string source;
        bool isFile;
        std::string wait, what;
    } cases[] = {
        {"a page", "<p>order</p>", false, "Waiting to load string timeout!", "(the page given as text)"},
        {"a file", (root_ / "reports" / "order.htm").string(), true, "Waiting to load timeout!",
         (root_ / "reports" / "order.htm").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onNewThread([&] { EXPECT_FALSE(newPrint()->PrintHTML(c.source, c.isFile)); });
        // 75: the printer's number for a page not rendered in time
        EXPECT_EQ(lastEventText(), "Error in IEPrint:PrintHTML Error: \r\nError Code = 75 \r\nDescription: " + c.wait +
                                       " " + c.what + ": not printed within 1 seconds (POPrint \"Timeout\")");
    }
}

// The refusal is logged under PrintHTML although PrintFile was called. The match ends at the URL
// and colon, which leaves the wording of the reason free.
TEST_F(IEPrintTest, OtherUrlsAreRefused) {
    for (const std::string url : {"http://example.com/order.htm", "https://example.com/", "ftp://example.com/x"}) {
        SCOPED_TRACE(url);
        onNewThread([&] { EXPECT_FALSE(newPrint()->PrintFile(url)); });
        EXPECT_NE(
            lastEventText().find("Error in IEPrint:PrintHTML Error: \r\nError Code = 5 \r\nDescription: " + url + ": "),
            std::string::npos)
            << lastEventText();
    }
}

// XML printed without a style sheet shows as its text, markup included; with one, as the page it makes.
TEST_F(IEPrintTest, XmlPrintsAsTextOrThroughItsStyleSheet) {
    setTimeout(60);
    writeFile(root_ / "reports" / "order.xsl",
              R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
              R"(<xsl:template match="/order"><html><body><p>Rendered order <xsl:value-of select="@number"/></p>)"
              R"(</body></html></xsl:template></xsl:stylesheet>)");
    std::string asText, rendered;
    // A failed ASSERT_TRUE leaves only this lambda, not the test; the checks below then run with
    // an empty path and fail as well.
    onNewThread([&] {
        const auto print = newPrint();
        ASSERT_TRUE(print->PrintXMLString("<order number=\"4711\"><note>&lt;b&gt;</note></order>", ""));
        asText = print->PrintedFile();
        ASSERT_TRUE(print->PrintXMLString("<order number=\"4712\"/>", (root_ / "reports" / "order.xsl").string()));
        rendered = print->PrintedFile();
    });
    // The "-" sends pdftotext's result to standard output, where it can be read without a second
    // file.
    auto textOf = [](const std::string& pdf) { return process::Process::run({"pdftotext", pdf, "-"}).output; };
    // The entities must still read &lt;b&gt; in the PDF: a page that took the XML as markup would
    // show <b> or lose the tags.
    EXPECT_NE(textOf(asText).find("<order number=\"4711\"><note>&lt;b&gt;</note></order>"), std::string::npos)
        << textOf(asText);
    EXPECT_NE(textOf(rendered).find("Rendered order 4712"), std::string::npos) << textOf(rendered);
}

}  // namespace
}  // namespace kx::locpodisp
