// Conversions over the tenant's exchange rates on both engines: the rate in force on a date, an
// organization's own rates before its parents', exact decimal results, and every failure a status
// with the caller's amount left as it was.
#include <gtest/gtest.h>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::locale {
namespace {

class CurrencyConverterTest : public test::ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        demo_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName, CurrencyCode) VALUES (?, 'Europe', 'EUR')", {Variant(demo_)});
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Europe'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName) VALUES (?, 'No currency')", {Variant(europe_)});
        noCurrency_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'No currency'");
    }

    void rate(std::int32_t borg, const char* from, const char* to, Date day, double value) {
        sql("INSERT INTO ExchangeRate (BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Rate) VALUES (?, ?, ?, ?, "
            "?)",
            {Variant(borg), Variant(from), Variant(to), Variant(day), Variant(value)});
    }

    // The status and the converted amount of a conversion whose caller preset 'preset'.
    std::pair<std::int32_t, double> toCurrency(std::int32_t borg, const char* from, const char* to, Date day,
                                               double amount, double preset = -1) {
        double converted = preset;
        const std::int32_t status =
            converter_->ConvertToCurrency(db().connectionString(), borg, from, to, day, amount, converted);
        return {status, converted};
    }

    std::shared_ptr<ICurrencyConverter> converter_ =
        queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    std::int32_t demo_ = 0, europe_ = 0, noCurrency_ = 0;
};

const Date kJune = vb::DateSerial(2024, 6, 1);
using Result = std::pair<std::int32_t, double>;

TEST_P(CurrencyConverterTest, ConvertsAtTheRateInForceOnTheDate) {
    rate(demo_, "EUR", "USD", vb::DateSerial(2024, 7, 1), 1.1);
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 108.5)) << "the seeded rate";
    EXPECT_EQ(toCurrency(demo_, " eur", "usd ", kJune, 100), Result(kConverted, 108.5)) << "codes in any case";
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", vb::DateSerial(2024, 6, 30), 100), Result(kConverted, 108.5));
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", vb::DateSerial(2024, 7, 1), 100), Result(kConverted, 110))
        << "a rate is in force from its date on";
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", vb::DateSerial(2023, 12, 31), 100, 100), Result(kNoRate, 100))
        << "before the first rate: no conversion, not 1:1";
    EXPECT_EQ(toCurrency(demo_, "CHF", "USD", kJune, 100, 100), Result(kNoRate, 100));
    EXPECT_EQ(toCurrency(demo_, "USD", "USD", kJune, 12.34), Result(kConverted, 12.34)) << "same currency";
}

TEST_P(CurrencyConverterTest, AnOrganizationUsesItsOwnRateBeforeItsParents) {
    EXPECT_EQ(toCurrency(noCurrency_, "EUR", "USD", kJune, 10), Result(kConverted, 10.85)) << "the grandparent's";
    rate(europe_, "EUR", "USD", vb::DateSerial(2024, 3, 1), 1.2);
    EXPECT_EQ(toCurrency(noCurrency_, "EUR", "USD", kJune, 10), Result(kConverted, 12)) << "the nearer parent's";
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 10), Result(kConverted, 10.85)) << "a parent ignores its child's";
    rate(demo_, "EUR", "USD", vb::DateSerial(2024, 5, 1), 1.3);
    EXPECT_EQ(toCurrency(europe_, "EUR", "USD", kJune, 10), Result(kConverted, 12))
        << "the own rate wins over a newer one of a parent";
}

TEST_P(CurrencyConverterTest, ConvertTakesTheOrganizationsOwnCurrency) {
    double converted = 50;
    EXPECT_EQ(converter_->Convert(db().connectionString(), europe_, "USD", kJune, 50, converted), kConverted);
    EXPECT_EQ(converted, 46.083) << "46.08295: USD to the organization's EUR at the parent's 0.921659, to even";
    converted = 7;
    EXPECT_EQ(converter_->Convert(db().connectionString(), europe_, "eur", kJune, 7, converted), kConverted);
    EXPECT_EQ(converted, 7);
    converted = 7;
    EXPECT_EQ(converter_->Convert(db().connectionString(), noCurrency_, "USD", kJune, 7, converted),
              kUnknownOrganization);
    EXPECT_EQ(converter_->Convert(db().connectionString(), 424242, "USD", kJune, 7, converted), kUnknownOrganization);
    EXPECT_EQ(converted, 7);
}

TEST_P(CurrencyConverterTest, AmountsAreExactAndRoundedHalfToEvenToFourDecimals) {
    rate(demo_, "AAA", "USD", vb::DateSerial(2024, 1, 1), 0.5);
    rate(demo_, "BBB", "USD", vb::DateSerial(2024, 1, 1), 3);
    EXPECT_EQ(toCurrency(demo_, "BBB", "USD", kJune, 0.1), Result(kConverted, 0.3)) << "no binary residue";
    EXPECT_EQ(toCurrency(demo_, "AAA", "USD", kJune, 1.0001), Result(kConverted, 0.5)) << "0.50005 to even";
    EXPECT_EQ(toCurrency(demo_, "AAA", "USD", kJune, 1.0003), Result(kConverted, 0.5002)) << "0.50015 to even";
    EXPECT_EQ(toCurrency(demo_, "AAA", "USD", kJune, -1.0003), Result(kConverted, -0.5002));
    EXPECT_EQ(toCurrency(demo_, "JPY", "USD", kJune, 123456789), Result(kConverted, 839506.1652));
    EXPECT_EQ(toCurrency(demo_, "BBB", "USD", kJune, 5e28, 5), Result(kAmountOutOfRange, 5));
}

TEST_P(CurrencyConverterTest, FailuresAreStatusesNeverRaised) {
    double converted = 3;
    EXPECT_EQ(converter_->ConvertToCurrency("Provider=SQLite;Data Source=/nonexistent/tenant.db", demo_, "EUR", "USD",
                                            kJune, 3, converted),
              kDatabaseFailure);
    EXPECT_EQ(converted, 3);
    EXPECT_EQ(converter_->ConvertToCurrency("Provider=SQLite;Data Source=/nonexistent/tenant.db", demo_, "EUR", "EUR",
                                            kJune, 3, converted),
              kConverted)
        << "one currency needs no rate and no database";
    EXPECT_EQ(converter_->ConvertToCurrency(db().connectionString(), demo_, "", "USD", kJune, 3, converted),
              kNoCurrency);
    EXPECT_EQ(converter_->ConvertToCurrency(db().connectionString(), demo_, "EUR", " ", kJune, 3, converted),
              kNoCurrency);
    EXPECT_EQ(toCurrency(424242, "EUR", "USD", kJune, 1, 1), Result(kNoRate, 1.0)) << "an unknown organization";
}

TEST_P(CurrencyConverterTest, ByNameConvertTakesSixOrSevenArgumentsAndConvertAmountSeven) {
    const ObjectPtr converter = createObject("KxLocale03.CurrencyConverter");
    const Variant cs(db().connectionString());
    Variant converted(100.0);
    EXPECT_EQ(vb::CLng(callMember(
                  converter, "Convert",
                  {cs, Variant(demo_), Variant("EUR"), Variant(kJune), Variant(100.0), Variant::byRef(converted)})),
              kConverted);
    EXPECT_EQ(vb::CDbl(converted), 108.5);
    converted = Variant(10.0);
    EXPECT_EQ(vb::CLng(callMember(converter, "Convert",
                                  {cs, Variant(demo_), Variant("USD"), Variant("GBP"), Variant(kJune), Variant(10.0),
                                   Variant::byRef(converted)})),
              kConverted);
    EXPECT_EQ(vb::CDbl(converted), 7.874);
    converted = Variant(10.0);
    EXPECT_EQ(vb::CLng(callMember(converter, "ConvertAmount",
                                  {cs, Variant(demo_), Variant("USD"), Variant("JPY"), Variant(kJune), Variant(10.0),
                                   Variant::byRef(converted)})),
              kConverted);
    EXPECT_EQ(vb::CDbl(converted), 1470.6);
    EXPECT_EQ(test::raisedError([&] {
                  callMember(converter, "Convert", {cs, Variant(demo_), Variant("USD")});
              }),
              vbErrWrongArgumentCount);
}

// A page converts many lines with one converter: they share one connection, taken from the pool at the
// first conversion and given back when the converter goes, and each still reads the rate as it is now.
TEST_P(CurrencyConverterTest, AConvertersConversionsShareOneConnectionAndReadTheRateEachTime) {
    auto& pool = ado::SessionPool::instance();
    const std::string cs = db().connectionString();
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 108.5)) << "a first connection, pooled";
    converter_ = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    const std::size_t idle = pool.idleCount(cs);
    ASSERT_GE(idle, 1u);
    for (double amount : {1.0, 2.0, 3.0}) EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, amount).first, kConverted);
    EXPECT_EQ(pool.idleCount(cs), idle - 1) << "one connection held for all three";
    converter_.reset();
    EXPECT_EQ(pool.idleCount(cs), idle) << "given back with the converter";

    converter_ = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 108.5));
    rate(demo_, "EUR", "USD", vb::DateSerial(2024, 5, 1), 2);
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 200)) << "the rate stored meanwhile";

    // A converter of one call reads each rate once: a rate stored during the call waits for the next.
    converter_ = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    converter_->setReadEachRateOnce(true);
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 200));
    rate(demo_, "EUR", "USD", vb::DateSerial(2024, 5, 2), 3);
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 10), Result(kConverted, 20)) << "the rate read first";
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", vb::DateSerial(2024, 6, 2), 10), Result(kConverted, 30))
        << "another date is another rate";
    EXPECT_EQ(toCurrency(demo_, "GBP", "USD", kJune, 10).first, kConverted);

    // A failing database leaves no connection behind; the next string is served as asked.
    converter_ = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    double converted = 3;
    EXPECT_EQ(converter_->ConvertToCurrency("Provider=SQLite;Data Source=/nonexistent/tenant.db", demo_, "EUR", "USD",
                                            kJune, 3, converted),
              kDatabaseFailure);
    EXPECT_EQ(toCurrency(demo_, "EUR", "USD", kJune, 100), Result(kConverted, 300)) << "the rate of 2 May";
}

KX_INSTANTIATE_ENGINE_TESTS(CurrencyConverterTest);

}  // namespace
}  // namespace kx::locale
