#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/win/ProfileFile.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"

namespace kx {
namespace {

using test::kNoText;
using test::textOf;

class PageTextTest : public test::TempHome {
protected:
    static std::shared_ptr<IResource> server(const std::string& progId) { return test::languageServer(progId); }
    static std::int32_t creationError(const std::string& progId) {
        try {
            createObject(progId);
        } catch (const ComError& e) {
            return e.number();
        }
        return 0;
    }
};

TEST_F(PageTextTest, BaseTableHoldsEveryPageTextAsListed) {
    const auto base = server("KxLang03.Resource");
    EXPECT_EQ(test::textCount(base), 1491);
    EXPECT_EQ(base->DLLName(), "Velmora Language 03");

    const struct {
        std::int16_t id;
        const char* expected;
    } cases[] = {
        {1, "iso-8859-1"},
        {2, "Verdana, Arial, Helvetica, sans-serif"},
        {101, "January"},
        {1223, "Unable to delete favorite item.\n\n"},
        {1901, "Checkout > Attachments "},
        {3416, "Supplier Part     Number "},
        {6307, " is not activated yet."},
        {8709, "Could not save credit card values.\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(base, c.id), c.expected) << c.id;
    EXPECT_EQ(textOf(base, 3), kNoText);
}

TEST_F(PageTextTest, TradingNetworkCaptionComesFromTheInstallation) {
    const auto base = server("KxLang03.Resource");
    EXPECT_EQ(textOf(base, 4315), "Mercavo");
    win::ProfileFile settings("KxINFO03.INI");
    settings.writeString("Language", "TradingNetworkName", "trade.example.org");
    EXPECT_EQ(textOf(base, 4315), "trade.example.org");  // read afresh, no restart
    settings.writeString("Language", "TradingNetworkName", "");
    EXPECT_EQ(textOf(base, 4315), "Mercavo");
}

TEST_F(PageTextTest, LocaleServerExistsExactlyWhenItsFileIsInstalled) {
    EXPECT_EQ(creationError("KxLang_de_DE03.Resource"), 429);
    test::installLanguageFile(root_, "KxLang", "de_DE",
                              "# Deutsch\n3416 \"Lieferanten-Teilenummer\"\n1223 \"Nicht gel\xC3\xB6scht.\\n\"\n");

    const auto german = server("KxLang_de_DE03.Resource");
    EXPECT_EQ(textOf(german, 3416), "Lieferanten-Teilenummer");
    EXPECT_EQ(textOf(german, 1223), "Nicht gel\xC3\xB6scht.\n");
    EXPECT_EQ(textOf(german, 1), kNoText);  // a translation holds only its own texts
    EXPECT_EQ(textOf(german, 4315), "Mercavo");
    EXPECT_EQ(german->DLLName(), "Velmora Language 03");
    EXPECT_EQ(textOf(server("kxlang_DE_de03.RESOURCE"), 3416), "Lieferanten-Teilenummer");

    const struct {
        const char* progId;
        const char* why;
    } absent[] = {
        {"KxLang_fr_FR03.Resource", "no file for the locale"},
        {"KxOvLang_de_DE03.Resource", "the page texts' file does not make a message server"},
        {"KxLang_de_DE04.Resource", "another release"},
        {"KxLang_de_DE03.Other", "another class"},
        {"KxLang_deDE03.Resource", "no country"},
        {"KxLang_de_DE/../de_DE03.Resource", "a path in the ProgID"},
    };
    for (const auto& c : absent) EXPECT_EQ(creationError(c.progId), 429) << c.why;
}

TEST_F(PageTextTest, LocaleFileIsReadAgainWhenRewrittenAndRefusedWhenBroken) {
    test::installLanguageFile(root_, "KxLang", "nl_NL", "3416 \"Onderdeel\"\n");
    EXPECT_EQ(textOf(server("KxLang_nl_NL03.Resource"), 3416), "Onderdeel");
    test::installLanguageFile(root_, "KxLang", "nl_NL", "3416 \"Artikel\"\n4315 \"netwerk.example.nl\"\n");
    std::filesystem::last_write_time(root_ / "lang/KxLang/nl_NL.txt",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    const auto dutch = server("KxLang_nl_NL03.Resource");
    EXPECT_EQ(textOf(dutch, 3416), "Artikel");
    EXPECT_EQ(textOf(dutch, 4315), "netwerk.example.nl");

    const struct {
        const char* lines;
        const char* why;
        const char* where;
    } broken[] = {
        {"3416 Artikel", "no quotes", "it_IT.txt line 2"},
        {"x \"Artikel\"", "no number", "it_IT.txt line 2"},
        {"0 \"Artikel\"", "number below 1", "it_IT.txt line 2"},
        {"32768 \"Artikel\"", "number beyond 16 bits", "it_IT.txt line 2"},
        {"3416 \"a\\tb\"", "unknown escape", "it_IT.txt line 2"},
        {"3416 \"a\" b", "text after the closing quote", "it_IT.txt line 2"},
        {"3416 \"a\"\n3416 \"b\"", "number listed twice", "it_IT.txt line 3"},
    };
    for (const auto& c : broken) {
        test::installLanguageFile(root_, "KxLang", "it_IT", std::string("1 \"ok\"\n") + c.lines + "\n");
        try {
            createObject("KxLang_it_IT03.Resource");
            ADD_FAILURE() << c.why;
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), 429) << c.why;
            EXPECT_NE(e.description().find(c.where), std::string::npos) << c.why << ": " << e.description();
        }
    }
}

}  // namespace
}  // namespace kx
