// Numbers and amounts per locale, pinned to this machine's ICU; strict reading of typed numbers and
// round trips of what the formatter writes.
#include <gtest/gtest.h>

#include <cmath>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Testing/RaisedError.h"

namespace kx::locale {
namespace {

constexpr int kEnUs = 1033, kDeDe = 1031, kFrFr = 1036, kJaJp = 1041;
// French groups digits with a narrow no-break space.
#define NNBSP "\u202F"

std::shared_ptr<INumberFormatter> formatter() {
    return queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
}

struct Formatted {
    int localeId;
    double value;
    const char* number;
    const char* price;
};

TEST(NumberFormatterTest, FormatsNumbersWithUpToFourDecimalsAndPricesWithAtLeastTwo) {
    const Formatted cases[] = {
        {kEnUs, 1234.5, "1,234.5", "1,234.50"},
        {kEnUs, 0.12345, "0.1234", "0.1234"},  // halves to even
        {kEnUs, 0.12355, "0.1236", "0.1236"},
        {kEnUs, -7, "-7", "-7.00"},
        {kDeDe, 1234567.125, "1.234.567,125", "1.234.567,125"},
        {kFrFr, 1234.5, "1" NNBSP "234,5", "1" NNBSP "234,50"},
        {kJaJp, 1234.5, "1,234.5", "1,234.50"},
        {0, 3, "3", "3.00"},
    };
    const auto numbers = formatter();
    for (const auto& c : cases) {
        EXPECT_EQ(numbers->FormatNumber(c.localeId, c.value), c.number) << c.localeId << " " << c.value;
        EXPECT_EQ(numbers->FormatPrice(c.localeId, c.value), c.price) << c.localeId << " " << c.value;
    }
}

struct Amount {
    int localeId;
    const char* currency;
    double amount;
    const char* expected;
};

TEST(NumberFormatterTest, FormatsAmountsWithTheCurrencysOwnDecimalsAndUpToFour) {
    const Amount cases[] = {
        {kEnUs, "USD", 1234.5, "$1,234.50"},
        {kEnUs, "usd ", 0.1234, "$0.1234"},
        {kEnUs, "EUR", -12, "-€12.00"},
        {kDeDe, "EUR", 1234.5,
         "1.234,50"
         "\u00A0"
         "€"},
        {kFrFr, "EUR", 1234.5,
         "1" NNBSP "234,50"
         "\u00A0"
         "€"},
        {kJaJp, "JPY", 1234, "￥1,234"},
        {kJaJp, "USD", 5, "$5.00"},
        {kEnUs, "XYZ", 1,
         "XYZ"
         "\u00A0"
         "1.00"},
    };
    const auto numbers = formatter();
    for (const auto& c : cases) {
        EXPECT_EQ(numbers->FormatCurrency(c.localeId, c.currency, c.amount), c.expected)
            << c.localeId << " " << c.currency;
    }
    EXPECT_EQ(test::raisedError([&] { numbers->FormatCurrency(kEnUs, "", 1); }), vbErrInvalidCall);
    EXPECT_EQ(test::raisedError([&] { numbers->FormatCurrency(kEnUs, "US$", 1); }), vbErrInvalidCall);
}

// The same amounts without the currency's sign: a document's lines beside its total.
TEST(NumberFormatterTest, FormatsAmountsWithTheCurrencysDecimalsWithoutItsSign) {
    const Amount cases[] = {
        {kEnUs, "USD", 1234.5, "1,234.50"}, {kEnUs, "usd ", 0.1234, "0.1234"}, {kEnUs, "JPY", 225000, "225,000"},
        {kEnUs, "JPY", 762.5, "762.5"},     {kEnUs, "BHD", 1, "1.000"},        {kEnUs, "EUR", -12, "-12.00"},
        {kDeDe, "EUR", 1234.5, "1.234,50"}, {kJaJp, "JPY", 1234, "1,234"},     {kEnUs, "XYZ", 1, "1.00"},
    };
    const auto numbers = formatter();
    for (const auto& c : cases)
        EXPECT_EQ(numbers->FormatAmount(c.localeId, c.currency, c.amount), c.expected)
            << c.localeId << " " << c.currency;
    EXPECT_EQ(test::raisedError([&] { numbers->FormatAmount(kEnUs, "", 1); }), vbErrInvalidCall);
}

struct Typed {
    int localeId;
    const char* text;
    bool isNumber;
    double value;
};

TEST(NumberFormatterTest, ReadsOnlyTextThatIsWhollyANumberOfTheLocale) {
    const Typed cases[] = {
        {kEnUs, "1,234.5", true, 1234.5},
        {kEnUs, "  42 ", true, 42},
        {kEnUs, "-3.25", true, -3.25},
        {kEnUs, "0.0001", true, 0.0001},
        {kEnUs, "12abc", false, 0},
        {kEnUs, "", false, 0},
        {kEnUs, "   ", false, 0},
        {kEnUs, "1e3", false, 0},
        {kEnUs, "1.234,5", false, 0},
        {kEnUs, "$12", false, 0},
        {kDeDe, "1.234,5", true, 1234.5},
        {kDeDe, "1,5", true, 1.5},
        {kDeDe, "1.5", false, 0},
        {kFrFr, "1" NNBSP "234,5", true, 1234.5},
        {kFrFr, "2,75", true, 2.75},
        {kFrFr, "2.75", false, 0},
        {kJaJp, "1,234.5", true, 1234.5},
        {kJaJp, "１２", true, 12},
        // Blanks and digits of other scripts are not the locale's own form.
        {kEnUs, "1 000", false, 0},
        {kEnUs, "\u0661\u0662", false, 0},
        {kEnUs, "１２", false, 0},
        {kEnUs, "\u22121", false, 0},
        {kDeDe, "1 234,5", false, 0},
        {kDeDe, "\u06F1\u06F2", false, 0},
        {kFrFr, "1 234,5", true, 1234.5},
    };
    const auto numbers = formatter();
    for (const auto& c : cases) {
        double value = -99;
        const std::int32_t status = numbers->ParseNumber(c.localeId, c.text, value);
        EXPECT_EQ(status, c.isNumber ? 0 : INumberFormatter::kNotANumber) << c.localeId << " [" << c.text << "]";
        EXPECT_EQ(value, c.isNumber ? c.value : -99) << "a failed read leaves the value: " << c.text;
    }
}

TEST(NumberFormatterTest, WhatItWritesItReadsBack) {
    const auto numbers = formatter();
    for (const int localeId : {kEnUs, kDeDe, kFrFr, kJaJp}) {
        for (const double value : {0.0, 1.5, -2.25, 1234.5678, 9876543.21, 0.0004}) {
            double read = 0;
            const std::string text = numbers->FormatNumber(localeId, value);
            ASSERT_EQ(numbers->ParseNumber(localeId, text, read), 0) << localeId << " " << text;
            EXPECT_DOUBLE_EQ(read, value) << localeId << " " << text;
            ASSERT_EQ(numbers->ParseNumber(localeId, numbers->FormatPrice(localeId, value), read), 0);
            EXPECT_DOUBLE_EQ(read, value);
        }
    }
}

TEST(NumberFormatterTest, NormalizesToTheFourStoredDecimalsHalvesToEven) {
    const auto numbers = formatter();
    EXPECT_EQ(numbers->NormalizeNumber(kEnUs, 2.00005), 2.0);
    EXPECT_EQ(numbers->NormalizeNumber(kEnUs, 2.00015), 2.0002);
    EXPECT_EQ(numbers->NormalizeNumber(kEnUs, 0.1 + 0.2), 0.3);
    EXPECT_EQ(numbers->NormalizeAmount("USD", 19.99999), 20.0);
    EXPECT_EQ(numbers->NormalizeAmount("JPY", -1.23456), -1.2346);
}

TEST(NumberFormatterTest, ByNameTheOutArgumentsAreWrittenBack) {
    const ObjectPtr numbers = createObject("KxLocale03.NumberFormatter");
    Variant value;
    EXPECT_EQ(
        vb::CLng(callMember(numbers, "ParseLocalNumber", {Variant(kDeDe), Variant("1.234,5"), Variant::byRef(value)})),
        0);
    EXPECT_EQ(vb::CDbl(value), 1234.5);
    EXPECT_EQ(vb::CLng(callMember(numbers, "ParseNumber", {Variant(kDeDe), Variant("12abc"), Variant::byRef(value)})),
              1);
    EXPECT_EQ(vb::CDbl(value), 1234.5);

    Variant text;
    EXPECT_EQ(vb::CStr(callMember(numbers, "FormatLocalCurrency",
                                  {Variant(kEnUs), Variant("USD"), Variant(2.5), Variant::byRef(text)})),
              "$2.50");
    EXPECT_EQ(vb::CStr(text), "$2.50");
    EXPECT_EQ(vb::CStr(callMember(numbers, "FormatNumber", {Variant(kEnUs), Variant(2.5)})), "2.5");
    EXPECT_EQ(vb::CStr(callMember(numbers, "FormatPrice", {Variant(kEnUs), Variant(2.5), Variant::byRef(text)})),
              "2.50");
    EXPECT_EQ(vb::CStr(text), "2.50");
}

}  // namespace
}  // namespace kx::locale
