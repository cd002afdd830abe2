// Visual Basic's conversions: rounding, ranges, error numbers, text forms, and the runtime's error texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Testing/RaisedError.h"
#include "Testing/StrictRun.h"

namespace kx {
namespace {

using test::raisedError;

Variant dec(const char* text) { return Variant(*Decimal::parse(text)); }

// Converts each case's input: the case's error must be raised or, when it has none, check sees the result.
template <class Cases, class Convert, class Check>
void checkConversions(const Cases& cases, Convert convert, Check check) {
    for (const auto& c : cases) {
        decltype(convert(c.in)) got{};
        EXPECT_EQ(raisedError([&] { got = convert(c.in); }), c.error) << c.name;
        if (!c.error) check(got, c);
    }
}

struct IntegerCase {
    const char* name;
    Variant in;
    std::int32_t value;
    std::int32_t error;  // 0: converts to value
};

TEST(VbConvert, CLngRoundsHalfToEvenAndChecksRange) {
    const IntegerCase cases[] = {
        {"0.5", Variant(0.5), 0, 0},
        {"1.5", Variant(1.5), 2, 0},
        {"2.5", Variant(2.5), 2, 0},
        {"3.5", Variant(3.5), 4, 0},
        {"-0.5", Variant(-0.5), 0, 0},
        {"-2.5", Variant(-2.5), -2, 0},
        {"-3.5", Variant(-3.5), -4, 0},
        {"2.6", Variant(2.6), 3, 0},
        {"2147483646.5", Variant(2147483646.5), 2147483646, 0},
        {"2147483647.5 rounds up out of range", Variant(2147483647.5), 0, 6},
        {"-2147483648.5 rounds to even and fits", Variant(-2147483648.5), INT32_MIN, 0},
        {"-2147483649.5", Variant(-2147483649.5), 0, 6},
        {"single", Variant(2.5f), 2, 0},
        {"Null", Variant::null(), 0, 94},
        {"Empty", Variant(), 0, 0},
        {"True", Variant(true), -1, 0},
        {"byte", Variant(static_cast<unsigned char>(200)), 200, 0},
        {"currency 2.5", Variant(Currency{25000}), 2, 0},
        {"currency -3.5", Variant(Currency{-35000}), -4, 0},
        {"currency 1.5001", Variant(Currency{15001}), 2, 0},
        {"currency out of range", Variant(Currency{21474836475000}), 0, 6},
        {"decimal 2.5", dec("2.5"), 2, 0},
        {"decimal out of range", dec("2147483647.5"), 0, 6},
        {"date", Variant(Date{46023.75}), 46024, 0},
        {"text", Variant(" 12 "), 12, 0},
        {"text 2.5", Variant("2.5"), 2, 0},
        {"text 3.5", Variant("3.5"), 4, 0},
        {"text just above a half", Variant("0.50000000000000001"), 1, 0},
        {"text thousands", Variant("1,234"), 1234, 0},
        {"text currency sign", Variant("-$1,234.5"), -1234, 0},
        {"text exponent", Variant("1e3"), 1000, 0},
        {"text in parentheses is negative", Variant("(5)"), -5, 0},
        {"text trailing minus", Variant("5 -"), -5, 0},
        {"text unclosed parenthesis", Variant("(5"), 0, 13},
        {"text two signs", Variant("-5-"), 0, 13},
        {"text blank inside", Variant("1 2"), 0, 13},
        {"text hex", Variant("&HFF"), 255, 0},
        {"text four hex digits are unsigned", Variant("&HFFFF"), 65535, 0},
        {"text eight hex digits wrap", Variant("&HFFFFFFFF"), -1, 0},
        {"text octal", Variant("&O17"), 15, 0},
        {"text hex too long", Variant("&H100000000"), 0, 6},
        {"text out of range", Variant("2147483648"), 0, 6},
        {"text not a number", Variant("abc"), 0, 13},
        {"text empty", Variant(""), 0, 13},
        {"text trailing garbage", Variant("12abc"), 0, 13},
        {"Nothing", Variant::nothing(), 0, 91},
        {"error value", Variant::error(5), 0, 13},
    };
    checkConversions(cases, vb::CLng, [](const auto& got, const auto& c) { EXPECT_EQ(got, c.value) << c.name; });
}

TEST(VbConvert, CIntAndCByteRanges) {
    const IntegerCase ints[] = {
        {"32767.5", Variant(32767.5), 0, 6},
        {"-32768.5", Variant(-32768.5), -32768, 0},
        {"1.5", Variant(1.5), 2, 0},
        {"text hex wraps", Variant("&HFFFF"), -1, 0},
        {"text hex too long", Variant("&H10000"), 0, 6},
        {"long out of range", Variant(40000), 0, 6},
        {"Null", Variant::null(), 0, 94},
    };
    checkConversions(ints, vb::CInt, [](const auto& got, const auto& c) { EXPECT_EQ(got, c.value) << c.name; });
    const IntegerCase bytes[] = {
        {"255.5", Variant(255.5), 0, 6},
        {"-0.5", Variant(-0.5), 0, 0},
        {"-1", Variant(-1), 0, 6},
        {"True keeps its bits", Variant(true), 255, 0},
        {"text hex", Variant("&HFF"), 255, 0},
        {"text hex too long", Variant("&H100"), 0, 6},
    };
    checkConversions(bytes, vb::CByte, [](const auto& got, const auto& c) { EXPECT_EQ(got, c.value) << c.name; });
}

TEST(VbConvert, TextForms) {
    struct Case {
        const char* name;
        Variant in;
        const char* text;
    } cases[] = {
        {"double 1E+15", Variant(1e15), "1E+15"},
        {"double 15 digits", Variant(1e14), "100000000000000"},
        {"double 999999999999999", Variant(999999999999999.0), "999999999999999"},
        {"double 1E-05", Variant(1e-5), "1E-05"},
        {"double 0.0001", Variant(0.0001), "0.0001"},
        {"double rounded to 15 digits", Variant(123456789012345678.0), "1.23456789012346E+17"},
        {"double 0.1+0.2", Variant(0.1 + 0.2), "0.3"},
        {"double third", Variant(1.0 / 3), "0.333333333333333"},
        {"double negative", Variant(-1.5), "-1.5"},
        {"double small", Variant(-2.5e-10), "-2.5E-10"},
        {"double 1E+100", Variant(1e100), "1E+100"},
        {"double zero", Variant(0.0), "0"},
        {"double negative zero", Variant(-0.0), "0"},
        {"double integral", Variant(1234567.0), "1234567"},
        {"single 0.1", Variant(0.1f), "0.1"},
        {"single third", Variant(1.0f / 3), "0.3333333"},
        {"single 1E+07", Variant(1e7f), "1E+07"},
        {"single rounded to 7 digits", Variant(16777216.0f), "1.677722E+07"},
        {"single integral", Variant(1234567.0f), "1234567"},
        {"currency", Variant(Currency{15000}), "1.5"},
        {"currency whole", Variant(Currency{10000}), "1"},
        {"currency zero", Variant(Currency{0}), "0"},
        {"currency smallest", Variant(Currency{-1}), "-0.0001"},
        {"currency four places", Variant(Currency{123456789}), "12345.6789"},
        {"currency max", Variant(Currency{INT64_MAX}), "922337203685477.5807"},
        {"currency min", Variant(Currency{INT64_MIN}), "-922337203685477.5808"},
        {"decimal", dec("1.2300"), "1.23"},
        {"True", Variant(true), "True"},
        {"False", Variant(false), "False"},
        {"date only", Variant(Date{46023}), "1/1/2026"},
        {"date and time", Variant(Date{46207.5 + 3909.0 / 86400}), "7/4/2026 1:05:09 PM"},
        {"zero date", Variant(Date{0}), "12:00:00 AM"},
        {"negative date", Variant(Date{-1.25}), "12/29/1899 6:00:00 AM"},
        {"integer", Variant(short{-5}), "-5"},
        {"long", Variant(INT32_MIN), "-2147483648"},
        {"byte", Variant(static_cast<unsigned char>(255)), "255"},
        {"Empty", Variant(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::CStr(c.in), c.text) << c.name;
    EXPECT_EQ(raisedError([] { vb::CStr(Variant::null()); }), 94);
    EXPECT_EQ(raisedError([] { vb::CStr(Variant::error(5)); }), 13);
}

// The null-safe text read: Null is the empty text, everything else reads as CStr reads it, refusals included.
TEST(VbConvert, NullToStringReadsNullAsEmptyAndTheRestAsCStr) {
    for (const Variant& v : {Variant::null(), Variant(), Variant("O'Brien"), Variant(12), Variant(true), Variant(2.5)})
        EXPECT_EQ(vb::NullToString(v), v.isNull() ? std::string() : vb::CStr(v));
    EXPECT_EQ(vb::NullToString(Variant::null()), "");
    EXPECT_EQ(raisedError([] { vb::NullToString(Variant::error(5)); }), 13);
}

// Switches the C library to a locale with a decimal comma for one test, if the machine has one.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    bool active() const { return active_; }

private:
    bool active_ = false;
};

TEST(VbConvert, ConversionsIgnoreTheMachineLocale) {
    CommaLocale locale;
    if (!locale.active()) KX_SKIP_UNLESS_STRICT("no locale with a decimal comma installed");
    EXPECT_EQ(vb::CStr(Variant(1.5)), "1.5");
    EXPECT_EQ(vb::CStr(Variant(2.5e-10)), "2.5E-10");
    EXPECT_DOUBLE_EQ(vb::CDbl(Variant("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(vb::Val("3.25"), 3.25);
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    const auto d = vb::parseDate("2026-01-02T03:04:05.5");
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(d->value, 46024 + (3 * 3600 + 4 * 60 + 5.5) / 86400.0, 1e-9);
}

TEST(VbConvert, FloatingConversions) {
    struct Case {
        const char* name;
        Variant in;
        double value;
        std::int32_t error;
    } cases[] = {
        {"thousands", Variant("1,234.5"), 1234.5, 0},
        {"currency sign", Variant("$12"), 12, 0},
        {"blanks and exponent", Variant(" -1.5e-3 "), -0.0015, 0},
        {"exponent D", Variant("1D2"), 100, 0},
        {"trailing point", Variant("1."), 1, 0},
        {"hex", Variant("&HFFFF"), 65535, 0},
        {"hex wraps at 32 bits", Variant("&HFFFFFFFF"), -1, 0},
        {"currency", Variant(Currency{12345}), 1.2345, 0},
        {"True", Variant(true), -1, 0},
        {"decimal", dec("-0.125"), -0.125, 0},
        {"date", Variant(Date{1.5}), 1.5, 0},
        {"Empty", Variant(), 0, 0},
        {"lone point", Variant("."), 0, 13},
        {"exponent without digits", Variant("1e"), 0, 13},
        {"two signs", Variant("--1"), 0, 13},
        {"two points", Variant("1.2.3"), 0, 13},
        {"leading comma", Variant(",5"), 0, 13},
        {"too large", Variant("1e309"), 0, 6},
        {"Null", Variant::null(), 0, 94},
    };
    checkConversions(cases, vb::CDbl, [](const auto& got, const auto& c) { EXPECT_DOUBLE_EQ(got, c.value) << c.name; });
    EXPECT_FLOAT_EQ(vb::CSng(Variant("0.1")), 0.1f);
    EXPECT_EQ(raisedError([] { vb::CSng(Variant(1e39)); }), 6);
}

TEST(VbConvert, CurrencyIsExactTenThousandths) {
    struct Case {
        const char* name;
        Variant in;
        std::int64_t scaled;
        std::int32_t error;
    } cases[] = {
        {"text", Variant("1,234.5678"), 12345678, 0},
        {"text max", Variant("922337203685477.5807"), INT64_MAX, 0},
        {"text min", Variant("-922337203685477.5808"), INT64_MIN, 0},
        {"text over max", Variant("922337203685477.5808"), 0, 6},
        {"text rounds half to even", Variant("0.00005"), 0, 0},
        {"text rounds half to even up", Variant("0.00015"), 2, 0},
        {"text with exponent", Variant("1.5e2"), 1500000, 0},
        {"double", Variant(2.5), 25000, 0},
        {"double too large", Variant(1e15), 0, 6},
        {"decimal", dec("-1.23455"), -12346, 0},
        {"long", Variant(5), 50000, 0},
        {"True", Variant(true), -10000, 0},
        {"Empty", Variant(), 0, 0},
        {"Null", Variant::null(), 0, 94},
        {"not a number", Variant("x"), 0, 13},
    };
    checkConversions(cases, vb::CCur,
                     [](const auto& got, const auto& c) { EXPECT_EQ(got.scaled, c.scaled) << c.name; });
}

TEST(VbConvert, DecimalConversions) {
    struct Case {
        const char* name;
        Variant in;
        const char* text;
        std::int32_t error;
    } cases[] = {
        {"text keeps every digit", Variant("123456789012345.6789"), "123456789012345.6789", 0},
        {"text thousands", Variant("-1,000.25"), "-1000.25", 0},
        {"text exponent", Variant("1e3"), "1000", 0},
        {"currency", Variant(Currency{-12345}), "-1.2345", 0},
        {"long", Variant(INT32_MIN), "-2147483648", 0},
        {"double", Variant(0.1), "0.1", 0},
        {"double 15 digits", Variant(1.0 / 3), "0.333333333333333", 0},
        {"double too large", Variant(1e30), "", 6},
        {"Null", Variant::null(), "", 94},
        {"not a number", Variant("x"), "", 13},
    };
    checkConversions(cases, vb::CDec,
                     [](const auto& got, const auto& c) { EXPECT_EQ(got.toString(), c.text) << c.name; });
}

TEST(VbConvert, BooleanAndDateConversions) {
    struct BoolCase {
        const char* name;
        Variant in;
        bool value;
        std::int32_t error;
    } bools[] = {
        {"True", Variant("True"), true, 0},
        {"false blanks", Variant(" false "), false, 0},
        {"zero text", Variant("0"), false, 0},
        {"number text", Variant("-1"), true, 0},
        {"zero", Variant(0.0), false, 0},
        {"fraction", Variant(0.1), true, 0},
        {"currency", Variant(Currency{1}), true, 0},
        {"decimal zero", dec("0.000"), false, 0},
        {"Empty", Variant(), false, 0},
        {"yes", Variant("yes"), false, 13},
        {"Null", Variant::null(), false, 94},
    };
    checkConversions(bools, vb::CBool, [](const auto& got, const auto& c) { EXPECT_EQ(got, c.value) << c.name; });
    struct DateCase {
        const char* name;
        Variant in;
        double value;
        std::int32_t error;
    } dates[] = {
        {"text", Variant("1/2/2026"), 46024, 0},
        {"number", Variant(46024), 46024, 0},
        {"last day", Variant(2958465.5), 2958465.5, 0},
        {"after year 9999", Variant(2958466.0), 0, 6},
        {"before year 100", Variant(-657435.0), 0, 6},
        {"not a date", Variant("x"), 0, 13},
        {"Null", Variant::null(), 0, 94},
    };
    checkConversions(dates, vb::CDate,
                     [](const auto& got, const auto& c) { EXPECT_DOUBLE_EQ(got.value, c.value) << c.name; });
}

TEST(VbConvert, ChangeTypeKeepsTheTargetType) {
    struct Case {
        const char* name;
        Variant in;
        VarType type;
        const char* text;
    } cases[] = {
        {"Empty to String", Variant(), vtString, ""},
        {"Empty to Long", Variant(), vtI4, "0"},
        {"text to Integer", Variant("12"), vtI2, "12"},
        {"number to Boolean", Variant(5), vtBool, "True"},
        {"text to Currency", Variant("1.5"), vtCurrency, "1.5"},
        {"number to Date", Variant(1), vtDate, "12/31/1899"},
        {"Null to Null", Variant::null(), vtNull, ""},
    };
    for (const auto& c : cases) {
        const Variant v = vb::changeType(c.in, c.type);
        EXPECT_EQ(v.vt(), c.type) << c.name;
        if (c.type != vtNull) {
            EXPECT_EQ(vb::CStr(v), c.text) << c.name;
        }
    }
    EXPECT_EQ(raisedError([] { vb::changeType(Variant::null(), vtI4); }), 94);
    EXPECT_EQ(raisedError([] { vb::changeType(Variant(5), vtObject); }), 13);
    EXPECT_EQ(raisedError([] { vb::changeType(Variant("x"), vtR8); }), 13);

    Variant target(short{1});
    Variant::byRef(target, vtI2).assignThroughRef(Variant(2.5));
    EXPECT_EQ(target.vt(), vtI2);
    EXPECT_EQ(vb::CLng(target), 2);
}

TEST(VbConvert, ArraysStartBlankAndConvertWhatIsStored) {
    SafeArray objects(vtObject, {{0, 2}});
    EXPECT_TRUE(objects.at(1).isNothing());
    objects.put(0, Variant::nothing());
    EXPECT_EQ(raisedError([&] { objects.put(0, Variant(1)); }), 13);

    SafeArray strings(vtString, {{1, 2}});
    EXPECT_TRUE(strings.at(1).isString());
    strings.put(2, Variant(1.5));
    EXPECT_EQ(strings.at(2).rawString(), "1.5");

    SafeArray grid(vtI4, {{0, 2}, {1, 3}});
    grid.put(1, 3, Variant("7"));
    EXPECT_EQ(grid.elements()[5].rawInt(), 7);  // the first index varies fastest
    grid.redimPreserve(4);
    EXPECT_EQ(grid.ubound(2), 4);
    EXPECT_EQ(grid.at(1, 3).rawInt(), 7);
    EXPECT_EQ(grid.at(1, 4).rawInt(), 0);

    const struct {
        const char* name;
        std::function<void()> call;
        std::int32_t error;
    } errors[] = {
        {"below the lower bound", [&] { strings.at(0); }, 9},
        {"above the upper bound", [&] { strings.at(3); }, 9},
        {"wrong count of indexes", [&] { grid.at(0); }, 9},
        {"dimension that does not exist", [&] { grid.lbound(3); }, 9},
        {"negative count",
         [] {
             SafeArray(vtVariant, {{0, -1}});
         },
         9},
        {"conversion on store", [&] { strings.put(1, Variant::null()); }, 94},
    };
    for (const auto& e : errors) EXPECT_EQ(raisedError(e.call), e.error) << e.name;

    const SafeArray last(vtVariant, {{INT32_MAX, 1}});  // bounds at the end of the index range
    EXPECT_EQ(last.ubound(), INT32_MAX);
    EXPECT_TRUE(last.at(INT32_MAX).isEmpty());

    Variant a(SafeArray::ofVariants({Variant(1), Variant(2)}));
    Variant b = a;
    b.arrayMut().put(0, Variant("changed"));
    EXPECT_EQ(vb::CLng(a.array().at(0)), 1);  // copies do not share elements
    EXPECT_EQ(a.vt(), vtArray | vtVariant);
}

TEST(VbConvert, ValReadsTheLeadingNumber) {
    struct Case {
        const char* in;
        double value;
    } cases[] = {
        {"  1 2 3abc", 123}, {"&HFF", 255}, {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15},
        {"1.5e3", 1500},     {"-.5", -0.5}, {"1,234", 1},   {"abc", 0},         {"", 0},
        {"1d2", 100},        {"&H", 0},     {"12e", 12},    {" \t-3", -3},      {"&HFFFFFFFF", -1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.in), c.value) << '"' << c.in << '"';
}

TEST(VbConvert, IsNumericAndIsDate) {
    struct Case {
        const char* name;
        Variant in;
        bool numeric;
        bool date;
    } cases[] = {
        {"Empty", Variant(), true, false},
        {"empty text", Variant(""), false, false},
        {"blanks", Variant(" 12 "), true, false},
        {"thousands", Variant("1,234"), true, false},
        {"currency sign", Variant("$5"), true, false},
        {"hex", Variant("&HFF"), true, false},
        {"exponent", Variant("1e5"), true, false},
        {"trailing minus", Variant("5-"), true, false},
        {"parentheses", Variant("( $1,000.5 )"), true, false},
        {"word", Variant("abc"), false, false},
        {"Null", Variant::null(), false, false},
        {"Boolean", Variant(true), true, false},
        {"number", Variant(5), true, false},
        {"date value", Variant(Date{1}), false, true},
        {"date text", Variant("1/2/2026"), false, true},
        {"time text", Variant("12:30"), false, true},
        {"impossible date", Variant("2/30/2026"), false, false},
        {"Nothing", Variant::nothing(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vb::IsNumeric(c.in), c.numeric) << c.name;
        EXPECT_EQ(vb::IsDate(c.in), c.date) << c.name;
    }
}

TEST(VbConvert, RuntimeErrorTexts) {
    struct Case {
        std::int32_t number;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {424, "Object required"},
        {438, "Object doesn't support this property or method"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {457, "This key is already associated with an element of this collection"},
        {1001, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) EXPECT_EQ(vbErrorText(c.number), c.text) << c.number;
    try {
        raiseVbError(13, "Kx.Thing");
        FAIL() << "no error raised";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "Kx.Thing");
        EXPECT_EQ(e.description(), "Type mismatch");
    }
}

}  // namespace
}  // namespace kx
