#include <gtest/gtest.h>

#include "Platform/ado/Command.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ParameterBinding.h"
#include "Testing/RaisedError.h"

namespace kx {
using namespace kx::utility;
namespace {

using test::raisedError;

std::shared_ptr<ado::Parameter> bound(const Variant& value, bool oracle, std::int32_t direction = 1) {
    ado::Command command;
    ParameterBinding::append(command, "@P0", value, direction, oracle);
    return command.Parameters()->Item(Variant(0));
}

// The binding table: value kind x Oracle 8 flag -> type, size, value sent, precision, scale.
TEST(ParameterBinding, ValueKindsByOracleFlag) {
    Variant variable("abc");
    const Date date = vb::DateSerial(2026, 12, 31);
    const struct {
        const char* name;
        Variant value;
        bool oracle;
        std::int32_t type, size;
        Variant sent;
        int precision, scale;
    } cases[] = {
        {"empty text", Variant(""), false, 202, 1, Variant(""), 0, 0},
        {"empty text, Oracle", Variant(""), true, 202, 1, Variant(" "), 0, 0},
        {"blanks around text", Variant("  ab  "), false, 202, 6, Variant("  ab  "), 0, 0},
        {"blanks around text, Oracle", Variant("  ab  "), true, 202, 6, Variant("ab"), 0, 0},
        {"text of blanks, Oracle", Variant("   "), true, 202, 3, Variant(" "), 0, 0},
        {"text by reference", Variant::byRef(variable, vtString), false, 202, 3, Variant("abc"), 0, 0},
        {"decimal", Variant(*Decimal::parse("12.5")), false, 14, 20, Variant(*Decimal::parse("12.5")), 19, 4},
        {"decimal, Oracle", Variant(*Decimal::parse("12.5")), true, 14, 20, Variant(*Decimal::parse("12.5")), 19, 4},
        {"double", Variant(1.5), false, 5, 3, Variant(1.5), 0, 0},
        {"double, Oracle", Variant(1.5), true, 14, 20, Variant(*Decimal::parse("1.5")), 19, 4},
        {"single", Variant(2.25f), false, 4, 4, Variant(2.25f), 0, 0},
        {"single, Oracle", Variant(2.25f), true, 14, 20, Variant(*Decimal::parse("2.25")), 19, 4},
        {"currency", Variant(Currency{12500}), false, 6, 4, Variant(Currency{12500}), 0, 0},
        {"currency, Oracle", Variant(Currency{12500}), true, 14, 20, Variant(*Decimal::parse("1.25")), 19, 4},
        {"long", Variant(12345), false, 3, 5, Variant(12345), 0, 0},
        {"least long", Variant(-2147483647 - 1), false, 3, 11, Variant(-2147483647 - 1), 0, 0},
        {"long zero", Variant(0), false, 3, 1, Variant(0), 0, 0},
        {"long, Oracle", Variant(12345), true, 3, 5, Variant(12345), 0, 0},
        {"integer", Variant(short{-7}), false, 2, 2, Variant(short{-7}), 0, 0},
        {"boolean", Variant(true), false, 11, 4, Variant(true), 0, 0},
        {"date", Variant(date), false, 135, vb::Len(vb::CStr(Variant(date))), Variant(date), 0, 0},
        {"byte", Variant(static_cast<unsigned char>(200)), false, 17, 3, Variant(static_cast<unsigned char>(200)), 0,
         0},
        {"empty", Variant(), false, 0, 0, Variant(), 0, 0},
    };
    for (const auto& c : cases) {
        const auto p = bound(c.value, c.oracle);
        EXPECT_EQ(p->Name(), "@P0") << c.name;
        EXPECT_EQ(p->Type(), c.type) << c.name;
        EXPECT_EQ(p->Size(), c.size) << c.name;
        EXPECT_EQ(p->Direction(), 1) << c.name;
        EXPECT_EQ(p->Value().vt(), c.sent.vt()) << c.name;
        EXPECT_EQ(vb::CStr(p->Value()), vb::CStr(c.sent)) << c.name;
        EXPECT_EQ(p->Precision(), c.precision) << c.name;
        EXPECT_EQ(p->NumericScale(), c.scale) << c.name;
    }
    EXPECT_EQ(bound(Variant("x"), false, 3)->Direction(), 3);
    EXPECT_EQ(raisedError([] { bound(Variant::null(), false); }), 94) << "Null has no text length";
}

TEST(ParameterBinding, RefillKeepsTheParameterButResizesText) {
    ado::Command command;
    ParameterBinding::append(command, "@P0", Variant(*Decimal::parse("1")), 1, false);
    ParameterBinding::append(command, "@P1", Variant("a"), 1, false);
    auto& parameters = *command.Parameters();

    ParameterBinding::refill(*parameters.Item(Variant(0)), Variant(2.5), false);
    EXPECT_EQ(parameters.Item(Variant(0))->Type(), 14);
    EXPECT_EQ(parameters.Item(Variant(0))->Precision(), 19);
    EXPECT_EQ(vb::CStr(parameters.Item(Variant(0))->Value()), "2.5");
    ParameterBinding::refill(*parameters.Item(Variant(0)), Variant(2.5), true);
    EXPECT_EQ(parameters.Item(Variant(0))->Value().vt(), vtDecimal) << "Oracle 8 sends floating values as decimals";
    ParameterBinding::refill(*parameters.Item(Variant(0)), Variant::null(), false);
    EXPECT_TRUE(parameters.Item(Variant(0))->Value().isNull()) << "a refill accepts Null";

    ParameterBinding::refill(*parameters.Item(Variant(1)), Variant("longer"), false);
    EXPECT_EQ(parameters.Item(Variant(1))->Size(), 6);
    ParameterBinding::refill(*parameters.Item(Variant(1)), Variant("  "), true);
    EXPECT_EQ(parameters.Item(Variant(1))->Size(), 2);
    EXPECT_EQ(vb::CStr(parameters.Item(Variant(1))->Value()), " ");
}

TEST(ParameterBinding, ListsAndTheirNames) {
    const VariantList two{Variant(5), Variant("abc")};
    ado::Command command;
    const ValueList plain = ValueList::of(two, false);
    ParameterBinding::appendRange(command, plain, plain.lower, plain.upper(), 1, false);
    EXPECT_EQ(command.Parameters()->Count(), 2);
    EXPECT_EQ(command.Parameters()->Item(Variant(1))->Name(), "@P1");

    // One array of Variants is taken for the list itself, with its own indexes, when asked to.
    SafeArray inner(vtVariant, {{1, 2}});
    inner.put(1, Variant("A"));
    inner.put(2, Variant("B"));
    const VariantList wrapped{Variant(inner)};
    const ValueList unwrapped = ValueList::of(wrapped, true);
    EXPECT_EQ(unwrapped.lower, 1);
    EXPECT_EQ(unwrapped.upper(), 2);
    ado::Command fromArray;
    ParameterBinding::appendRange(fromArray, unwrapped, unwrapped.lower, unwrapped.upper(), 1, false);
    EXPECT_EQ(fromArray.Parameters()->Item(Variant(0))->Name(), "@P1") << "names follow the list's indexes";
    EXPECT_EQ(ValueList::of({Variant(inner)}, false).values.size(), 1u);
    EXPECT_EQ(ValueList::of({Variant(inner), Variant(1)}, true).values.size(), 2u) << "two values: no unwrapping";
    EXPECT_EQ(raisedError([&] { plain.at(2); }), 9);
}

}  // namespace
}  // namespace kx
