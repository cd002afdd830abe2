#include <gtest/gtest.h>

#include "Platform/com/Collection.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx {
namespace {

class Sample : public virtual Object {
public:
    int Number() const { return number_; }
    void setNumber(int v) { number_ = v; }
    std::string Greet(const std::string& name, int times) const {
        std::string out;
        for (int i = 0; i < times; ++i) out += "Hi " + name;
        return out;
    }
    bool Fill(int& out, Variant& any) {
        out = 42;
        any = Variant("set");
        return true;
    }
    int CountArgs(const std::string&, const ParamArray& rest) { return static_cast<int>(rest.items.size()); }
    void WriteFirst(ParamArray& rest) { rest.items.at(0).assignThroughRef(Variant(7)); }
    int TypeOf(const Variant& value, const Variant&) const { return value.valueType(); }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<Sample>()
                                               .prop("Number", &Sample::Number, &Sample::setNumber)
                                               .method("Greet", &Sample::Greet, {Variant(1)})
                                               .method("Fill", &Sample::Fill)
                                               .method("CountArgs", &Sample::CountArgs)
                                               .method("WriteFirst", &Sample::WriteFirst)
                                               .method("TypeOf", &Sample::TypeOf, {Variant::missing()})
                                               .defaultMember("Number")
                                               .build();
        return table;
    }

private:
    int number_ = 0;
};

std::int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.number();
    }
    return 0;
}

TEST(Dispatch, PropertiesAndOptionalArguments) {
    auto s = std::make_shared<Sample>();
    letProperty(s, "number", Variant("12"));
    EXPECT_EQ(vb::CLng(getProperty(s, "NUMBER")), 12);
    EXPECT_EQ(vb::CStr(callMember(s, "Greet", {Variant("Ann")})), "Hi Ann");
    EXPECT_EQ(vb::CStr(callMember(s, "Greet", {Variant("Bo"), Variant(2)})), "Hi BoHi Bo");
    EXPECT_EQ(vb::CStr(callMember(s, "Greet", {Variant("Cy"), Variant::missing()})), "Hi Cy");
    EXPECT_EQ(vb::CLng(Variant(ObjectPtr(s))), 12);  // default member
}

TEST(Dispatch, AMissingValueReachesARequiredVariantParameter) {
    auto s = std::make_shared<Sample>();
    Variant omitted = Variant::missing();
    EXPECT_EQ(vb::CLng(callMember(s, "TypeOf", {Variant::missing()})), vtError);
    EXPECT_EQ(vb::CLng(callMember(s, "TypeOf", {Variant::byRef(omitted)})), vtError) << "passed on by reference";
    EXPECT_EQ(vb::CLng(callMember(s, "TypeOf", {Variant(1), Variant::missing()})), vtI4) << "optional: its default";
    EXPECT_EQ(errorOf([&] { callMember(s, "Greet", {Variant::missing()}); }), 449) << "a typed required parameter";
    EXPECT_EQ(errorOf([&] { callMember(s, "TypeOf"); }), 450) << "left out";
}

TEST(Dispatch, ByReferenceArgumentsAreWrittenBack) {
    auto s = std::make_shared<Sample>();
    Variant n(short{1}), any;
    callMember(s, "Fill", {Variant::byRef(n, vtI2), Variant::byRef(any)});
    EXPECT_EQ(n.vt(), vtI2);
    EXPECT_EQ(vb::CLng(n), 42);
    EXPECT_EQ(vb::CStr(any), "set");

    Variant first;
    callMember(s, "WriteFirst", {Variant::byRef(first)});
    EXPECT_EQ(vb::CLng(first), 7);
    EXPECT_EQ(vb::CLng(callMember(s, "CountArgs", {Variant("x"), Variant(1), Variant(2)})), 2);
}

TEST(Dispatch, ErrorsFollowTheAutomationBinder) {
    auto s = std::make_shared<Sample>();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::int32_t number;
    } cases[] = {
        {"unknown member", [&] { callMember(s, "Nope"); }, 438},
        {"too few", [&] { callMember(s, "Greet"); }, 450},
        {"too many",
         [&] {
             callMember(s, "Greet", {Variant("a"), Variant(1), Variant(2)});
         },
         450},
        {"not a number",
         [&] {
             callMember(s, "Greet", {Variant("a"), Variant("x")});
         },
         13},
        {"null for a typed argument",
         [&] {
             callMember(s, "Greet", {Variant("a"), Variant::null()});
         },
         13},
        {"overflow", [&] { letProperty(s, "Number", Variant(1e12)); }, 6},
        {"nothing", [&] { callMember(nullptr, "Greet"); }, 91},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.number) << c.name;
}

TEST(Collection, PositionsKeysAndErrors) {
    auto c = std::make_shared<Collection>();
    c->Add(Variant("a"), Variant("KeyA"));
    c->Add(Variant("b"));
    c->Add(Variant("first"), Variant::missing(), Variant(1));
    EXPECT_EQ(c->Count(), 3);
    EXPECT_EQ(vb::CStr(c->Item(Variant(1))), "first");
    EXPECT_EQ(vb::CStr(c->Item(Variant("keya"))), "a");
    EXPECT_EQ(errorOf([&] { c->Add(Variant("x"), Variant("KEYA")); }), 457);
    EXPECT_EQ(errorOf([&] { c->Item(Variant("missing")); }), 5);
    EXPECT_EQ(errorOf([&] { c->Item(Variant(4)); }), 9);
    c->Remove(Variant("KeyA"));
    EXPECT_EQ(vb::CStr(callMember(c, "", {Variant(2)})), "b");
    EXPECT_EQ(c->enumerate().size(), 2u);
}

// Keys among thousands of items, in any letter case, ASCII or not, and after a removal.
TEST(Collection, FindsKeysAmongManyAndAfterRemoval) {
    auto c = std::make_shared<Collection>();
    for (int i = 1; i <= 3000; ++i) c->Add(Variant(i), Variant("Line" + std::to_string(i)));
    c->Add(Variant("summer"), Variant("\xC3\x89t\xC3\xA9"));  // "Ete" with accents
    c->Remove(Variant("LINE7"));
    c->Add(Variant(7), Variant("line7"), Variant::missing(), Variant(6));
    c->Remove(Variant(3000));
    struct Case {
        std::string key;
        bool present;
    };
    const Case cases[] = {
        {"LINE2999", true},          {"line7", true},
        {"Line3000", false},         {"Line 1", false},
        {"\xC3\x89t\xC3\xA9", true}, {"\xC3\x89T\xC3\x89", vb::EqualsText("\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\x89")},
    };
    for (const Case& k : cases) EXPECT_EQ(c->Exists(k.key), k.present) << k.key;
    EXPECT_EQ(vb::CLng(c->Item(Variant("LINE7"))), 7);
    EXPECT_EQ(vb::CLng(c->Item(Variant(7))), 7);
    EXPECT_EQ(errorOf([&] { c->Add(Variant("x"), Variant("lInE12")); }), 457);
    c->Remove(Variant("\xC3\x89t\xC3\xA9"));
    EXPECT_FALSE(c->Exists("\xC3\x89t\xC3\xA9"));
    c->Add(Variant("again"), Variant("Line3000"));
    EXPECT_EQ(c->Count(), 3000);
}

}  // namespace
}  // namespace kx
