#include <filesystem>
#include <thread>

#include "Platform/com/ClassRegistry.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Platform/xml/XmlErrors.h"
#include "Server/References/KxLocPODisp.h"
#include "Testing/TempHome.h"

namespace kx::locpodisp {
namespace {

namespace fs = std::filesystem;

const char* const kStyleSheet = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/order"><html><body><h1>Order <xsl:value-of select="@number"/></h1></body></html></xsl:template>
</xsl:stylesheet>)";

class XML2HTMLTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        reports_ = root_ / "reports";
        fs::create_directories(reports_);
        writeFile(reports_ / "order.xsl", kStyleSheet);
        writeFile(reports_ / "order.xml", "<order number=\"4711\"/>");
    }
    // Each case runs on a thread of its own: nothing the library reads may stay behind on the test's thread.
    template <class F>
    static void onNewThread(F work) {
        std::thread(work).join();
    }
    static std::shared_ptr<IXML2HTML> newRenderer() {
        return queryInterface<IXML2HTML>(createObject("KxLocPODisp.XML2HTML"));
    }
    static win::EventLogEntry lastEvent() {
        const auto entries = win::EventLog().entries();
        return entries.empty() ? win::EventLogEntry{} : entries.back();
    }
    std::string xsl() const { return (reports_ / "order.xsl").string(); }

    fs::path reports_;
};

TEST_F(XML2HTMLTest, TransformsTextAndFilesIntoPages) {
    onNewThread([&] {
        const auto renderer = newRenderer();
        std::string html;
        EXPECT_TRUE(renderer->DoString2String("<order number=\"12\"/>", xsl(), html));
        EXPECT_NE(html.find("<h1>Order 12</h1>"), std::string::npos) << html;
        EXPECT_TRUE(renderer->DoFile2File((reports_ / "order.xml").string(), xsl(), "order.htm"));
        const ObjectPtr byName = createObject("KxLocPODisp.XML2HTML");
        EXPECT_TRUE(
            callMember(byName, "DoString2File",
                       {Variant("<order number=\"13\"/>"), Variant(xsl()), Variant((reports_ / "sub.htm").string())})
                .rawInt() != 0);
    });
    EXPECT_NE(readFile(reports_ / "order.htm").find("<h1>Order 4711</h1>"), std::string::npos);
    EXPECT_NE(readFile(reports_ / "sub.htm").find("<h1>Order 13</h1>"), std::string::npos);
}

// A document that does not parse gives the error page (its place, the line, a caret) and an event with
// the parser's code, the step, the file and the reason; the line is the document's own text, so it is shown escaped.
TEST_F(XML2HTMLTest, ParseErrorsGiveTheErrorPage) {
    const std::string asText = "(the document given as text)";
    const std::string missing = (reports_ / "missing.xsl").string();
    const std::string outside = "The path lies outside the folders allowed.";
    const std::string notUrl = "Only a file path can be loaded, not a URL.";
    struct Case {
        const char* name;
        std::string xml;
        bool isFile;
        std::string xslFile;
        std::vector<std::string> shown;
        std::string step, file, reason;
        std::int32_t code;  // the parser's: 76 is its code for a closing tag that does not match
    } cases[] = {
        {"malformed",
         "<order>\n<line>1</lines>\n</order>",
         false,
         "",
         {"XML Error loading ''", "at line 2, character", "<pre>&lt;line&gt;1&lt;/lines&gt;</pre>", "^</pre>"},
         "in load xml.",
         asText,
         "",
         76},
        {"a line holding markup",
         "<order>\n<a>x</a></XMP><script>alert(1)</script>\n</order>",
         false,
         "",
         {"&lt;/XMP&gt;&lt;script&gt;alert(1)"},
         "in load xml.",
         asText,
         "",
         76},
        {"missing style sheet",
         "<order number=\"1\"/>",
         false,
         "missing.xsl",
         {"XML Error loading"},
         "in load xsl.",
         missing,
         "The system cannot locate the file specified.",
         xml::xmlErrFileUnreadable},
        {"a document outside the folders",
         "/etc/hostname",
         true,
         "",
         {"XML Error loading"},
         "in load xml.",
         "/etc/hostname",
         outside,
         xml::xmlErrPathRefused},
        {"a URL",
         "http://example.com/order.xml",
         true,
         "",
         {"XML Error loading"},
         "in load xml.",
         "http://example.com/order.xml",
         notUrl,
         xml::xmlErrPathRefused},
        {"a style sheet by URL",
         "<order/>",
         false,
         "http://example.com/order.xsl",
         {"XML Error loading"},
         "in load xsl.",
         "http://example.com/order.xsl",
         notUrl,
         xml::xmlErrPathRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html;
        bool done = true;
        onNewThread([&] {
            const std::string styleSheet = c.xslFile.empty() ? xsl() : (reports_ / c.xslFile).string();
            done = newRenderer()->GenerateHTML(c.xml, c.isFile, c.xslFile.starts_with("http") ? c.xslFile : styleSheet,
                                               html);
        });
        EXPECT_FALSE(done);
        for (const std::string& s : c.shown) EXPECT_NE(html.find(s), std::string::npos) << s << "\n" << html;
        EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
        EXPECT_EQ(html.find("<XMP>"), std::string::npos);
        const auto entry = lastEvent();
        EXPECT_TRUE(
            entry.text.starts_with("Error in XML2HTML:GenerateHTML Error:  \r\nError Code = " + std::to_string(c.code) +
                                   " \r\nDescription: " + c.step + " " + c.file + ": " + c.reason))
            << entry.text;
        EXPECT_TRUE(entry.text.ends_with("(load folders: " + reports_.string() + ")")) << entry.text;
        EXPECT_EQ(entry.category, 2);
    }
}

TEST_F(XML2HTMLTest, PagesAreWrittenOnlyBelowTheOutputFolder) {
    onNewThread([&] {
        const auto renderer = newRenderer();
        EXPECT_FALSE(
            renderer->DoString2File("<order number=\"1\"/>", (reports_ / "missing.xsl").string(), "error.htm"));
        for (const std::string& target :
             {(root_ / "elsewhere.htm").string(), std::string("../escape.htm"), std::string("/tmp/kx-escape.htm")}) {
            SCOPED_TRACE(target);
            EXPECT_FALSE(renderer->DoString2File("<order number=\"1\"/>", xsl(), target));
            EXPECT_FALSE(fs::exists(target));
            EXPECT_NE(lastEvent().text.find("Description: in open file " + target + ": The file " + target +
                                            " lies outside the output folder."),
                      std::string::npos)
                << lastEvent().text;
            EXPECT_NE(lastEvent().text.find("XML2HTML:WriteFile Error: "), std::string::npos);
        }
    });
    // The error page is written when the transform failed.
    EXPECT_NE(readFile(reports_ / "error.htm").find("XML Error loading"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "escape.htm"));
}

// The settings are read at each call: a process that mailed before the dispatch settings were written
// (the mail read them with the defaults) renders from the folders written afterwards, on the same thread
// and the same object, and a failure before names the style sheet, the reason and the folders read.
TEST_F(XML2HTMLTest, SettingsWrittenAfterAMailCountFromTheNextCall) {
    const fs::path sheets = root_ / "sheets";
    fs::create_directories(sheets);
    writeFile(sheets / "order.xsl", kStyleSheet);
    const std::string sheet = (sheets / "order.xsl").string();
    onNewThread([&] {
        EXPECT_TRUE(queryInterface<ISendMail>(createObject("KxLocPODisp.SendMail"))
                        ->Send("po@buyer.example", "orders@vendor.example", "Order", "Text", "", ""));
        const auto renderer = newRenderer();
        std::string html;
        EXPECT_FALSE(renderer->DoString2String("<order number=\"1\"/>", sheet, html));
        EXPECT_EQ(lastEvent().text,
                  "Error in XML2HTML:GenerateHTML Error:  \r\nError Code = " + std::to_string(xml::xmlErrPathRefused) +
                      " \r\nDescription: in load xsl. " + sheet +
                      ": The path lies outside the folders allowed. (load folders: " + reports_.string() + ")");
        win::Registry().write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POTransform", "Load Folders",
                              win::RegValue::string(sheets.string()));
        EXPECT_TRUE(renderer->DoString2String("<order number=\"2\"/>", sheet, html)) << lastEvent().text;
        EXPECT_NE(html.find("<h1>Order 2</h1>"), std::string::npos) << html;
    });
}

}  // namespace
}  // namespace kx::locpodisp
