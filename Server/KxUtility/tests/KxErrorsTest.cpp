#include <gtest/gtest.h>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxUtility03.h"
#include "Testing/RaisedError.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"
#include "Testing/TestSession.h"

namespace kx {
namespace {

using test::raisedError;
using test::TestSession;

constexpr const char* kNoRow = "No row found in Appini for @1, @2, @3";

class KxErrorsTest : public test::TempHome {
protected:
    std::shared_ptr<IKxErrors> errors = queryInterface<IKxErrors>(createObject("KxUtility03.KxErrors"));
    ParamArray abc{{Variant("a"), Variant("b"), Variant("c")}};
};

TEST_F(KxErrorsTest, AddKeepsOrderKeysAndTexts) {
    EXPECT_EQ(errors->Count(), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<Object>(errors)->enumerate().empty());

    const auto first = errors->Add(nullptr, 11801, "AppIni::GetData", kNoRow, 2, "", abc);
    errors->Add(nullptr, 11810, "DataSource::GetIniDsn", "Cannot find the file @1", 0, "", {{Variant("x.ini")}});
    errors->Add(nullptr, 1, "X::Y", "keyed", 0, "Key1");
    EXPECT_EQ(errors->Count(), 3);
    EXPECT_EQ(first->Number(), 11801);
    EXPECT_EQ(first->BasicNumber(), 11801);
    EXPECT_EQ(first->ErrorType(), 2);
    EXPECT_EQ(first->Location(), "AppIni::GetData");
    EXPECT_EQ(first->Description(), "No row found in Appini for a, b, c");
    EXPECT_EQ(errors->Item(Variant(2))->Description(), "Cannot find the file x.ini");
    EXPECT_EQ(errors->Item(Variant("KEY1"))->Description(), "keyed");

    EXPECT_EQ(raisedError([&] { errors->Add(nullptr, 2, "X::Y", "again", 0, "key1"); }), 457);
    EXPECT_EQ(errors->Count(), 3) << "a key in use adds nothing";

    errors->Remove(Variant(1));
    EXPECT_EQ(errors->Item(Variant(1))->Number(), 11810) << "later errors move up";
    EXPECT_EQ(raisedError([&] { errors->Item(Variant(5)); }), 9);
    EXPECT_EQ(raisedError([&] { errors->Item(Variant("nope")); }), 5);

    errors->RemoveAll();
    EXPECT_EQ(errors->Count(), 0);
    EXPECT_EQ(first->Description(), "No row found in Appini for a, b, c") << "handed-out errors stay usable";
}

TEST_F(KxErrorsTest, NumbersBeyondSixteenBitsAndAdd2WithoutSession) {
    const struct {
        const char* name;
        std::function<void()> call;
        std::int32_t number;
    } cases[] = {
        {"Add 40000", [&] { errors->Add(nullptr, 40000, "X::Y", "d", 0, ""); }, 6},
        {"Add an error number",
         [&] { errors->Add(nullptr, static_cast<std::int32_t>(0x80042E19), "X::Y", "d", 0, ""); }, 6},
        {"Add2 40000", [&] { errors->Add2(40000, "X::Y", "d", 0, ""); }, 6},
        {"Add2 before a session", [&] { errors->Add2(11801, "X::Y", kNoRow, 0, ""); }, 91},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedError(c.call), c.number) << c.name;
        EXPECT_EQ(errors->Count(), 0) << c.name;
    }
}

TEST_F(KxErrorsTest, Add2TakesTextsFromTheSessionsLanguage) {
    test::installLanguageFile(root_, "KxOvLang", "de_DE", "11801 \"Keine Zeile in Appini für @1, @2, @3\"\n");
    errors->setSession(std::make_shared<TestSession>("en", "US"));
    EXPECT_EQ(errors->Add2(11801, "X::Y", "default", 0, "", abc)->Description(), "No row found in Appini for a, b, c");
    errors->setSession(std::make_shared<TestSession>("de", "DE"));
    EXPECT_EQ(errors->Add2(11801, "X::Y", "default", 0, "", abc)->Description(), "Keine Zeile in Appini für a, b, c");
    errors->setSession(nullptr);
    EXPECT_EQ(errors->Session(), nullptr);
    EXPECT_EQ(errors->Add2(11801, "X::Y", "default", 0, "", abc)->Description(), "No row found in Appini for a, b, c");
    EXPECT_EQ(errors->Count(), 3);
}

TEST_F(KxErrorsTest, CollectionMembersAnswerByName) {
    auto object = std::dynamic_pointer_cast<Object>(errors);
    callMember(object, "Add",
               {Variant::nothing(), Variant(11801), Variant("A::B"), Variant(kNoRow), Variant(0), Variant("k"),
                Variant("x"), Variant("y"), Variant("z")});
    EXPECT_EQ(vb::CLng(getProperty(object, "Count")), 1);
    const Variant item = callMember(object, "", {Variant("K")});  // Item is the default member
    EXPECT_EQ(vb::CStr(getProperty(item.rawObject(), "Description")), "No row found in Appini for x, y, z");
    EXPECT_EQ(getProperty(object, "NewEnum").array().size(), 1u);
}

}  // namespace
}  // namespace kx
