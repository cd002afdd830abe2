#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/com/SafeArray.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"

namespace kx {
namespace {

constexpr std::int16_t kNoText = 3;  // a page-text number without a text
constexpr std::int16_t kNameNotFound = 3704;
const std::string kNameNotFoundText =
    "No available approvers could be found by the name '@1'.  Please enter another name.";

class LoadStringTest : public test::TempHome {
protected:
    std::shared_ptr<IResource> server_ = test::languageServer("KxLang03.Resource");

    std::string load(std::int16_t id, const std::string& defaultText, VariantList args) {
        return server_->LoadString(id, defaultText, ParamArray{std::move(args)});
    }
};

Variant variants(const VariantList& items, std::int32_t lower = 0) {
    return Variant(SafeArray::ofVariants(items, lower));
}

TEST_F(LoadStringTest, PutsEachValueInOnceWhereItsPlaceStands) {
    VariantList ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(Variant("v" + std::to_string(i)));
    Variant byRefTarget("ref");
    struct Case {
        const char* name;
        const char* text;
        VariantList args;
        const char* expected;
    } cases[] = {
        {"three values in order",
         "No row for @1, @2, @3",
         {Variant("a"), Variant("b"), Variant("c")},
         "No row for a, b, c"},
        {"@10 is the tenth value, not @1 and a 0", "@1|@10|@2", ten, "v1|v10|v2"},
        {"longest place with a value wins", "@10", {Variant("x")}, "x0"},
        {"a value holding a later place stays as put in", "@1 @2", {Variant("@2"), Variant("b")}, "@2 b"},
        {"a value holding its own place stays", "@1", {Variant("@1@1")}, "@1@1"},
        {"fewer values than places", "@1 @2 @3", {Variant("a")}, "a @2 @3"},
        {"a place used twice", "@1+@1", {Variant("a")}, "a+a"},
        {"@ without a place", "a@b @@1 @01 @", {Variant("x")}, "a@b @x @01 @"},
        {"numbers and Booleans by the automation conversion",
         "@1 @2 @3",
         {Variant(3), Variant(2.5), Variant(true)},
         "3 2.5 True"},
        {"Empty is empty text", "[@1]", {Variant()}, "[]"},
        {"a by-reference value", "@1", {Variant::byRef(byRefTarget)}, "ref"},
        {"no values", "@1", {}, "@1"},
        {"a missing first value means no values", "@1", {Variant::missing()}, "@1"},
        {"one array of Variants is unpacked", "@1-@2", {variants({Variant("a"), Variant(7)})}, "a-7"},
        {"lower bound 1 shifts the places", "@1-@2-@3", {variants({Variant("a"), Variant("b")}, 1)}, "@1-a-b"},
        {"an empty array of Variants", "@1", {variants({})}, "@1"},
        {"Null makes the default come back unfilled", "dflt @1", {Variant("a"), Variant::null()}, "dflt @1"},
        {"Null inside the array", "dflt @1", {variants({Variant("a"), Variant::null()})}, "dflt @1"},
        {"an array of strings is not unpacked", "dflt @1", {Variant(SafeArray(vtString, {{0, 2}}))}, "dflt @1"},
        {"an array as first of two values", "dflt @1", {variants({Variant("a")}), Variant("b")}, "dflt @1"},
        {"a two-dimensional array", "dflt @1", {Variant(SafeArray(vtVariant, {{0, 2}, {0, 2}}))}, "dflt @1"},
        {"a list beyond the 16-bit counter", "dflt @1", {variants({Variant("a")}, 32767)}, "dflt @1"},
    };
    for (const auto& c : cases) EXPECT_EQ(load(kNoText, c.text, c.args), c.expected) << c.name;
}

TEST_F(LoadStringTest, StoredTextIsFilledButAFailureGivesTheDefaultUnfilled) {
    EXPECT_EQ(load(kNameNotFound, "dflt @1", {Variant("Ann")}),
              "No available approvers could be found by the name 'Ann'.  Please enter another name.");
    EXPECT_EQ(load(kNameNotFound, "dflt @1", {}), kNameNotFoundText);
    EXPECT_EQ(load(kNameNotFound, "dflt @1", {variants({})}), kNameNotFoundText);
    EXPECT_EQ(load(kNameNotFound, "dflt @1", {Variant::null()}), "dflt @1");
    EXPECT_EQ(load(kNameNotFound, "dflt @1", {Variant(ObjectPtr(server_))}), "dflt @1");
}

TEST_F(LoadStringTest, NumbersWithoutTextGiveTheDefault) {
    for (const std::int16_t id :
         {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}, kNoText, std::int16_t{32767}})
        EXPECT_EQ(load(id, "dflt @1", {Variant("a")}), "dflt a") << id;
    EXPECT_EQ(load(kNoText, "", {Variant("a")}), "");
}

TEST_F(LoadStringTest, ScriptsCallItByName) {
    EXPECT_EQ(vb::CStr(getProperty(server_, "DLLName")), "Velmora Language 03");
    const Variant text = callMember(server_, "LoadString", {Variant(kNameNotFound), Variant("d"), Variant("Bo")});
    EXPECT_EQ(vb::CStr(text), "No available approvers could be found by the name 'Bo'.  Please enter another name.");
    EXPECT_EQ(vb::CStr(callMember(server_, "loadstring", {Variant("3"), Variant("d @1 @2"), Variant(1), Variant(2)})),
              "d 1 2");
    // The number is a 16-bit argument: the binder refuses what does not fit before the server runs.
    try {
        callMember(server_, "LoadString", {Variant(40000), Variant("d")});
        ADD_FAILURE() << "no overflow";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

}  // namespace
}  // namespace kx
