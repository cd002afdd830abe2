#include <gtest/gtest.h>

#include <map>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"
#include "Testing/TestSession.h"

namespace kx {
namespace {

using test::TestSession;

constexpr const char* kNoRow = "No row found in Appini for @1, @2, @3";

// Counts how often the registry is asked for each ProgID that no library serves by name, which is
// how a per-locale language server is looked for.
std::map<std::string, int>& lookups() {
    static std::map<std::string, int> counts;
    static const bool installed = [] {
        ClassRegistry::instance().addResolver([](std::string_view progId) {
            ++counts[vb::UCase(progId)];
            return ClassRegistry::Constructor();
        });
        return true;
    }();
    (void)installed;
    return counts;
}

class KxErrorTest : public test::TempHome {
protected:
    KxErrorTest() { lookups(); }

    std::shared_ptr<IKxError> error = queryInterface<IKxError>(createObject("KxUtility03.KxError"));
    ParamArray args(std::initializer_list<Variant> values) { return ParamArray{VariantList(values)}; }
};

TEST_F(KxErrorTest, TextsComeFromTheBaseServerWithoutALocale) {
    const std::shared_ptr<IKxSession> sessions[] = {nullptr, std::make_shared<TestSession>("", "US"),
                                                    std::make_shared<TestSession>("en", "")};
    for (const auto& session : sessions) {
        EXPECT_EQ(error->GetErrorMsg(session, 11801, "default",
                                     args({Variant("Ordavia"), Variant("UI"), Variant("DateFormat")})),
                  "No row found in Appini for Ordavia, UI, DateFormat");
    }
    EXPECT_EQ(error->Number(), 0) << "a successful lookup records nothing";
}

TEST_F(KxErrorTest, PlacesAndDefaults) {
    const struct {
        const char* name;
        std::int16_t id;
        ParamArray values;
        const char* text;
    } cases[] = {
        {"unknown number: default, filled", 11899, args({Variant("a"), Variant("b"), Variant("c")}),
         "No row found in Appini for a, b, c"},
        {"no arguments: places untouched", 11899, {}, kNoRow},
        {"fewer arguments than places", 11899, args({Variant("a"), Variant("b")}),
         "No row found in Appini for a, b, @3"},
        {"a value without text form: default unfilled", 11801, args({Variant("a"), Variant::null()}), kNoRow},
    };
    for (const auto& c : cases) EXPECT_EQ(error->GetErrorMsg(nullptr, c.id, kNoRow, c.values), c.text) << c.name;
    EXPECT_EQ(error->Number(), 0) << "no failure is recorded for an unfillable value";
}

TEST_F(KxErrorTest, PerLocaleServerIsLookedForOncePerKey) {
    test::installLanguageFile(root_, "KxOvLang", "de_DE", "11801 \"Keine Zeile in Appini für @1, @2, @3\"\n");
    auto us = std::make_shared<TestSession>("en", "US");
    auto de = std::make_shared<TestSession>("de", "DE");
    const Variant a("A"), b("B"), c("C");

    EXPECT_EQ(error->GetErrorMsg(nullptr, 11801, kNoRow, args({a, b, c})), "No row found in Appini for A, B, C");
    EXPECT_EQ(error->GetErrorMsg(us, 11801, kNoRow, args({a, b, c})), "No row found in Appini for A, B, C");
    const int tries = lookups()["KXOVLANG_EN_US03.RESOURCE"];
    EXPECT_GT(tries, 0);
    EXPECT_EQ(error->GetErrorMsg(us, 11801, kNoRow, args({a, b, c})), "No row found in Appini for A, B, C");
    EXPECT_EQ(lookups()["KXOVLANG_EN_US03.RESOURCE"], tries) << "the base server made for en_US is kept";
    EXPECT_EQ(error->GetErrorMsg(de, 11801, kNoRow, args({a, b, c})), "Keine Zeile in Appini für A, B, C");
}

TEST_F(KxErrorTest, OptionServerFollowsPrefixAndLocale) {
    auto us = std::make_shared<TestSession>("en", "US");
    const int before = lookups()["KXLANG_EN_US03.RESOURCE"];
    EXPECT_EQ(error->GetOptionErrorMsg(us, 101, "default", "KxLang"), "January");
    EXPECT_GT(lookups()["KXLANG_EN_US03.RESOURCE"], before) << "the per-locale page texts are tried first";
    EXPECT_EQ(error->GetOptionErrorMsg(nullptr, 101, "default", "KxLang"), "January");
    EXPECT_EQ(error->GetOptionErrorMsg(nullptr, 11801, kNoRow, "KxOvLang", args({Variant("x")})),
              "No row found in Appini for x, @2, @3");

    EXPECT_EQ(error->GetOptionErrorMsg(us, 101, "default @1", "KxNowhere", args({Variant("x")})), "default @1");
    EXPECT_EQ(error->Number(), 91);
    EXPECT_TRUE(error->Location().starts_with("KxError:GetOptionErrorMsg ")) << error->Location();
}

TEST_F(KxErrorTest, MissingBaseServerGivesTheDefaultAndRecordsTheFailure) {
    // Unregistering the base server is for good in this process, so it happens in a child.
    EXPECT_EXIT(
        {
            error->GetErrorMsg(nullptr, 1, "warm up");
            ClassRegistry::instance().remove("KxOvLang03.Resource");
            const std::string text = error->GetErrorMsg(nullptr, 11801, kNoRow, args({Variant("a")}));
            const bool ok = text == kNoRow && error->Number() == 429 &&
                            error->Location() == "KxError:GetErrorMsg KxOvLang03.Resource" &&
                            error->Description() == "ActiveX component can't create object";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KxErrorTest, PropertiesAndBasicNumber) {
    const struct {
        std::int32_t number;
        std::int32_t basic;
    } cases[] = {{static_cast<std::int32_t>(0x80042E19), 11801}, {-1, 65535}, {0, 0}};
    for (const auto& c : cases) {
        error->setNumber(c.number);
        EXPECT_EQ(error->BasicNumber(), c.basic) << c.number;
    }
    EXPECT_EQ(error->DLLName(), "Velmora Utility 03");
}

TEST_F(KxErrorTest, MembersAnswerByName) {
    letProperty(error, "Number", Variant(-2147209703));
    letProperty(error, "Location", Variant("AppIni::GetData "));
    EXPECT_EQ(vb::CLng(getProperty(error, "BasicNumber")), 11801);
    EXPECT_EQ(vb::CStr(getProperty(error, "location")), "AppIni::GetData ");
    EXPECT_EQ(vb::CStr(callMember(
                  error, "GetErrorMsg",
                  {Variant::nothing(), Variant(11801), Variant(""), Variant("a"), Variant("b"), Variant("c")})),
              "No row found in Appini for a, b, c");
}

}  // namespace
}  // namespace kx
