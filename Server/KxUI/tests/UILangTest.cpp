// The page-text facades: which language component they select, texts loaded through it with their
// places filled, and the caller's default filled by the facade itself when no component answers.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/com/SafeArray.h"
#include "Server/KxUI/UILang.h"
#include "Server/KxUI/UILangExt.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"
#include "Testing/TestSession.h"

namespace kx::test {
namespace {

constexpr std::int16_t kFavorites = 1203;  // "Favorite Items"; the German file below has it on two lines
constexpr std::int16_t kUntranslated = 3;  // no text in any table
const std::string kGerman = "Lieblings\\nArtikel";
const std::string kEnglish = "Favorite Items";

class UILangTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        installLanguageFile(root_, "KxLang", "de_DE", "1203 \"Lieblings\\\\nArtikel\"\n");
    }
    static std::shared_ptr<IKxSession> user(const std::string& language, const std::string& country) {
        return std::make_shared<TestSession>(language, country);
    }
};

TEST_F(UILangTest, SelectsTheUsersLanguageOrFallsBackToEnglish) {
    using Select = std::function<bool(ui::UILang&, ui::UILangExt&)>;
    struct Case {
        const char* what;
        Select select;
        const char* text;  // of UILang, then of UILangExt
    } cases[] = {
        {"nothing selected: UILang holds English", [](auto&, auto&) { return true; }, "Favorite Items|dflt"},
        {"the session's language and country",
         [](ui::UILang& l, ui::UILangExt& e) {
             return l.GetResourceObject(user("de", "DE")) && e.GetOptionResourceObject(user("de", "DE"), "KxLang_");
         },
         "Lieblings\\nArtikel|Lieblings\\nArtikel"},
        {"a language not installed",
         [](ui::UILang& l, ui::UILangExt& e) {
             return l.GetResourceObject(user("fr", "FR")) && e.GetOptionResourceObject(user("fr", "FR"), "KxLang_");
         },
         "Favorite Items|Favorite Items"},
        // Without the underscore "KxLangde_DE03.Resource" is tried, then "KxLang03.Resource".
        {"a prefix without underscore",
         [](ui::UILang&, ui::UILangExt& e) { return e.GetOptionResourceObject(user("de", "DE"), "KxLang"); },
         "Favorite Items|Favorite Items"},
        {"a family not installed falls back to the English page texts",
         [](ui::UILang&, ui::UILangExt& e) { return e.GetOptionResourceObject(user("de", "DE"), "KxNoSuch"); },
         "Favorite Items|Favorite Items"},
        {"a locale name", [](ui::UILang& l, ui::UILangExt&) { return l.GetResourceObjectByLocaleName("de_DE"); },
         "Lieblings\\nArtikel|dflt"},
        // A locale without a component keeps what was held, here German.
        {"a locale name not installed",
         [](ui::UILang& l, ui::UILangExt&) {
             return l.GetResourceObject(user("de", "DE")) && l.GetResourceObjectByLocaleName("xx_YY");
         },
         "Lieblings\\nArtikel|dflt"},
        {"a session that is Nothing",
         [](ui::UILang& l, ui::UILangExt& e) {
             return l.GetResourceObject(nullptr) && e.GetOptionResourceObject(nullptr, "KxLang_");
         },
         "Favorite Items|Favorite Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lang = facade<ui::UILang>("KxUI03.UILang");
        const auto ext = facade<ui::UILangExt>("KxUI03.UILangExt");
        EXPECT_TRUE(c.select(*lang, *ext));
        EXPECT_EQ(lang->LoadString(kFavorites, "dflt", {}) + "|" + ext->LoadString(kFavorites, "dflt", {}), c.text);
    }
}

// Only the last fallback failing is a failure: False, and no component held afterwards.
TEST_F(UILangTest, SelectionFailsOnlyWithoutTheEnglishComponent) {
    const auto lang = facade<ui::UILang>("KxUI03.UILang");
    const auto ext = facade<ui::UILangExt>("KxUI03.UILangExt");
    const auto missing = unavailable("KxLang03.Resource");
    EXPECT_FALSE(lang->GetResourceObject(user("fr", "FR")));
    EXPECT_EQ(recorded(lang->Error()), "429 at [UILang::GetResourceObject test] not installed");
    EXPECT_FALSE(ext->GetOptionResourceObject(user("fr", "FR"), "KxLang_"));
    EXPECT_EQ(recorded(ext->Error()), "429 at [UILangExt::GetOptionResourceObject test] not installed");
    // Nothing held now: the texts are the defaults, filled by the facade.
    EXPECT_EQ(lang->LoadString(kFavorites, "Fav @1", {{Variant("x")}}), "Fav x");
    EXPECT_TRUE(lang->Error()->Location().starts_with("UILang::LoadString ")) << lang->Error()->Location();
    EXPECT_TRUE(lang->GetResourceObject(user("de", "DE")));  // a language installed needs no fallback
}

TEST_F(UILangTest, TextsThroughTheComponentAndTheFacadesOwnFallback) {
    VariantList ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(Variant("v" + std::to_string(i)));
    struct Case {
        const char* what;
        std::int16_t id;
        const char* defaultText;
        VariantList values;
        const char* loaded;                // through the English component
        const char* fallback;              // with no component held
        const char* where = "LoadString";  // the fallback's recorded location
    } cases[] = {
        {"a stored text with its place",
         3704,
         "dflt",
         {Variant("Smith")},
         "No available approvers could be found by the name 'Smith'.  Please enter another name.",
         "dflt"},
        {"the default's places in order", kUntranslated, "@1 of @2", {Variant("a"), Variant(2)}, "a of 2", "a of 2"},
        {"@10 is the tenth value", kUntranslated, "@1|@10|@2", ten, "v1|v10|v2", "v1|v10|v2"},
        {"a value holding a later place stays", kUntranslated, "@1 @2", {Variant("@2"), Variant("b")}, "@2 b", "@2 b"},
        // A Null has no text: the default comes back unfilled.
        {"a Null value", kUntranslated, "dflt @1", {Variant::null()}, "dflt @1", "dflt @1", "InsertParams"},
        // One array the page passes alone stays one value, which has no text.
        {"an array passed alone",
         kUntranslated,
         "@1-@2",
         {Variant(SafeArray::ofVariants({Variant("a"), Variant("b")}))},
         "@1-@2",
         "@1-@2",
         "InsertParams"},
        {"no values", kUntranslated, "@1", {}, "@1", "@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lang = facade<ui::UILang>("KxUI03.UILang");
        const auto ext = facade<ui::UILangExt>("KxUI03.UILangExt");  // holds nothing yet
        EXPECT_EQ(lang->LoadString(c.id, c.defaultText, {c.values}), c.loaded);
        EXPECT_EQ(lang->Error()->Number(), 0);
        EXPECT_EQ(ext->LoadString(c.id, c.defaultText, {c.values}), c.fallback);
        EXPECT_TRUE(ext->Error()->Location().starts_with("UILangExt::" + std::string(c.where) + " "))
            << ext->Error()->Location();
    }
}

// "(<id>) " before the text and "\n" made a line break, only on a text the component gave.
TEST_F(UILangTest, FormatMsgTextNumbersTheComponentsTextOnly) {
    const auto lang = facade<ui::UILang>("KxUI03.UILang");
    ASSERT_TRUE(lang->GetResourceObject(user("de", "DE")));
    EXPECT_EQ(lang->FormatMsgText(kFavorites, "dflt", {}), "(1203) Lieblings\r\nArtikel");
    EXPECT_EQ(lang->LoadString(kFavorites, "dflt", {}), kGerman);
    EXPECT_EQ(lang->FormatMsgText(kUntranslated, "a\\nb @1", {{Variant("x")}}), "(3) a\r\nb x");

    const auto ext = facade<ui::UILangExt>("KxUI03.UILangExt");
    EXPECT_EQ(ext->FormatMsgText(kFavorites, "a\\nb @1", {{Variant("x")}}), "a\\nb x");
    EXPECT_TRUE(ext->Error()->Location().starts_with("UILangExt::FormatMsgText ")) << ext->Error()->Location();
    EXPECT_EQ(ext->Error()->Number(), vbErrObjectNotSet);

    // As a page calls it: the values after the default are the parameter array.
    const Variant text = call(facade<ui::UILang>("KxUI03.UILang"), "FormatMsgText",
                              {Variant(std::int16_t{3704}), Variant(""), Variant("Smith")});
    EXPECT_EQ(vb::CStr(text),
              "(3704) No available approvers could be found by the name 'Smith'.  Please enter another name.");
}

TEST_F(UILangTest, FormatDebugMsgTxtLabelsEachValue) {
    const auto lang = facade<ui::UILang>("KxUI03.UILang");
    EXPECT_EQ(
        lang->FormatDebugMsgTxt(Variant(5), Variant("Invalid procedure call"), Variant("UIReq::GetItemsRs ")),
        "\r\n\r\nError Number:  5\r\nError Source:  UIReq::GetItemsRs \r\nError Description:  Invalid procedure call");
    EXPECT_EQ(lang->Error()->Number(), 0);
    EXPECT_EQ(lang->FormatDebugMsgTxt(Variant(5), Variant::null(), Variant("x")), "");
    EXPECT_TRUE(lang->Error()->Location().starts_with("UILang::FormatDebugMsgTxt ")) << lang->Error()->Location();
    EXPECT_EQ(lang->Error()->Number(), vbErrInvalidUseOfNull);
}

}  // namespace
}  // namespace kx::test
