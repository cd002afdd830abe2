// The exact decimal: text round trips, banker's rounding to scales, integers and Currency, ordering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/com/Decimal.h"
#include "Testing/RaisedError.h"

namespace kx {
namespace {

using test::raisedError;

Decimal dec(const char* text) {
    const auto d = Decimal::parse(text);
    if (!d) ADD_FAILURE() << "not a decimal: " << text;
    return d.value_or(Decimal());
}

TEST(Decimal, TextRoundTripsExactly) {
    // Precision 19 / scale 4 values are what the database's money columns hold.
    const char* cases[] = {
        "0",
        "1",
        "-1",
        "0.0001",
        "-0.0001",
        "123456789012345.6789",
        "-999999999999999.9999",
        "922337203685477.5807",
        "-922337203685477.5808",
        "79228162514264337593543950335",
        "0.0000000000000000000000000001",
        "100",
        "-12.5",
    };
    for (const char* text : cases) EXPECT_EQ(dec(text).toString(), text) << text;
}

TEST(Decimal, ParseKeepsScaleAndTextDropsTrailingZeros) {
    const Decimal d = dec("1.2300");
    EXPECT_EQ(d.mantissa(), 12300u);
    EXPECT_EQ(d.scale(), 4);
    struct Case {
        const char* in;
        const char* text;
    } cases[] = {
        {"1.2300", "1.23"}, {"10.0", "10"}, {"-0.000", "0"}, {"+.5", "0.5"}, {"007", "7"}, {"1.", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(dec(c.in).toString(), c.text) << c.in;
}

TEST(Decimal, ParseRefusesWhatIsNotPlainDecimalText) {
    const char* cases[] = {"", "-", ".", "1e3", "1,000", "1.2.3", " 1", "1 ", "$1", "79228162514264337593543950336"};
    for (const char* text : cases) EXPECT_FALSE(Decimal::parse(text).has_value()) << '"' << text << '"';
}

TEST(Decimal, ParseRoundsFractionDigitsBeyondWhatFits) {
    struct Case {
        const char* in;
        const char* text;
    } cases[] = {
        // 29 fraction digits: the 29th is rounded half to even, not cut.
        {"0.99999999999999999999999999999", "1"},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000251", "0.0000000000000000000000000003"},
        // 28 integer digits leave room for one fraction digit only.
        {"7922816251426433759354395033.45", "7922816251426433759354395033.4"},
    };
    for (const auto& c : cases) EXPECT_EQ(dec(c.in).toString(), c.text) << c.in;
}

TEST(Decimal, RoundingIsHalfToEven) {
    struct Case {
        const char* in;
        std::uint8_t scale;
        const char* text;
    } cases[] = {
        {"2.5", 0, "2"},      {"3.5", 0, "4"},          {"-2.5", 0, "-2"},        {"-3.5", 0, "-4"},
        {"0.5", 0, "0"},      {"1.23455", 4, "1.2346"}, {"1.23445", 4, "1.2344"}, {"1.234451", 4, "1.2345"},
        {"-0.00004", 4, "0"}, {"9.99995", 4, "10"},
    };
    for (const auto& c : cases) EXPECT_EQ(dec(c.in).roundedTo(c.scale).toString(), c.text) << c.in;
}

TEST(Decimal, IntegerAndCurrencyEdges) {
    struct Case {
        const char* in;
        std::optional<std::int64_t> integer;
        std::optional<std::int64_t> currency;
    } cases[] = {
        {"2.5", 2, 25000},
        {"-2.5", -2, -25000},
        {"0.00005", 0, 0},
        {"0.00015", 0, 2},
        {"-0.00015", 0, -2},
        {"922337203685477.5807", 922337203685478, INT64_MAX},
        {"-922337203685477.5808", -922337203685478, INT64_MIN},
        {"922337203685477.58075", 922337203685478, std::nullopt},
        {"9223372036854775807.5", std::nullopt, std::nullopt},
        {"-9223372036854775808.5", INT64_MIN, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.in).toInt64Rounded(), c.integer) << c.in;
        EXPECT_EQ(dec(c.in).toCurrency(), c.currency) << c.in;
    }
}

TEST(Decimal, FromIntegersCurrencyAndDoubles) {
    EXPECT_EQ(Decimal::fromInt64(INT64_MIN).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromInt64(INT64_MAX).toString(), "9223372036854775807");
    EXPECT_EQ(Decimal::fromCurrency(INT64_MIN).toString(), "-922337203685477.5808");
    EXPECT_EQ(Decimal::fromCurrency(15000).scale(), 4);

    struct Case {
        double in;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},  // 15 significant digits, as the platform converts
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {1.5e-20, "0.000000000000000000015"},
        {1e-30, "0"},
        {123456789.123456789, "123456789.123457"},
        {-0.0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::fromDouble(c.in).toString(), c.text) << c.in;

    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 8e28,
                          -8e28};
    for (double d : bad) EXPECT_EQ(raisedError([&] { Decimal::fromDouble(d); }), 6) << d;
}

TEST(Decimal, ConstructorRefusesOutOfRange) {
    const Decimal::Mantissa max = (static_cast<Decimal::Mantissa>(1) << 96) - 1;
    EXPECT_EQ(raisedError([&] { Decimal(max, 0, false); }), 0);
    EXPECT_EQ(raisedError([&] { Decimal(max + 1, 0, false); }), 6);
    EXPECT_EQ(raisedError([] { Decimal(1, 29, false); }), 6);
}

TEST(Decimal, OrderingIgnoresScaleAndSignOfZero) {
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_EQ(dec("0"), dec("-0.00"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_LT(dec("-0.0001"), dec("0"));
    EXPECT_GT(dec("1.10"), dec("1.09"));
    EXPECT_LT(dec("0.0000000000000000000000000001"), dec("0.0000000000000000000000000002"));
    EXPECT_GT(dec("79228162514264337593543950335"), dec("7922816251426433759354395033.5"));
}

TEST(Decimal, ToDouble) {
    EXPECT_DOUBLE_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(dec("-123.456").toDouble(), -123.456);
    EXPECT_DOUBLE_EQ(dec("79228162514264337593543950335").toDouble(), 7.9228162514264337593543950335e28);
}

TEST(Decimal, ArithmeticIsExactAndRoundsToFit) {
    struct Case {
        const char* name;
        Decimal (*op)(const Decimal&, const Decimal&);
        const char *a, *b, *result;
    } cases[] = {
        {"add across scales", Decimal::add, "0.0001", "123456789012345678901234", "123456789012345678901234.0001"},
        {"add of opposite signs", Decimal::add, "-5.5", "2.25", "-3.25"},
        {"subtract to zero", Decimal::subtract, "1.10", "1.1", "0"},
        {"largest plus smallest rounds", Decimal::add, "79228162514264337593543950334", "0.5",
         "79228162514264337593543950334"},
        {"multiply keeps every place", Decimal::multiply, "1.0001", "1.0001", "1.00020001"},
        {"multiply past 28 places rounds half to even", Decimal::multiply, "0.00000000000001", "0.000000000000015",
         "0.0000000000000000000000000002"},
        {"multiply of signs", Decimal::multiply, "-2.5", "-4", "10"},
        {"divide exact", Decimal::divide, "10", "4", "2.5"},
        {"divide to 28 places", Decimal::divide, "1", "3", "0.3333333333333333333333333333"},
        {"divide a large value", Decimal::divide, "79228162514264337593543950335", "10",
         "7922816251426433759354395033.5"},
        {"divide by a small value", Decimal::divide, "1", "0.0000000000000000000000000001",
         "10000000000000000000000000000"},
        {"divide by a percentage's hundred", Decimal::divide, "-12.35", "100", "-0.1235"},
        {"divide rounding the last place up", Decimal::divide, "2", "3", "0.6666666666666666666666666667"},
        {"divide by a divisor wider than a word", Decimal::divide, "10000000000", "5000000000", "2"},
        {"divide by a wide divisor to 28 places", Decimal::divide, "1", "3000000000", "0.0000000003333333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.op(dec(c.a), dec(c.b)).toString(), c.result) << c.name;
    EXPECT_EQ(raisedError([] { Decimal::multiply(dec("79228162514264337593543950335"), dec("1.5")); }), 6);
    EXPECT_EQ(raisedError([] { Decimal::divide(dec("1"), dec("0.000")); }), 11);
    EXPECT_EQ(raisedError([] { Decimal::divide(dec("79228162514264337593543950335"), dec("0.1")); }), 6);
    EXPECT_EQ(dec("-2.5").floored().toString(), "-3");
    EXPECT_EQ(dec("-2.5").truncated().toString(), "-2");
}

}  // namespace
}  // namespace kx
