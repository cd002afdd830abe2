// The interfaces of the outside localisation component KxLocale03 that the system calls: dates and
// time zones (DateTimeFormatter), numbers and amounts by locale (NumberFormatter), currency conversion
// (CurrencyConverter) and postal addresses (AddressFormatter). Callers create the classes directly
// by ProgID ("KxLocale03.NumberFormatter" ...), not through the factory.
//
// Locale ids are the platform's locale identifiers (1033 en-US, 1031 de-DE, 1036 fr-FR, 1041 ja-JP).
// Time-zone ids are the product's (TimeZones.h); zone 15 is universal time, the zone of stored dates.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"
#include "Platform/com/Variant.h"

namespace kx {

class IDateTimeFormatter : public virtual Object {
public:
    // The same moment as a wall-clock time in another zone.
    virtual Date ConvertTimeZone(std::int32_t FromTimeZoneID, Date DateTime, std::int32_t ToTimeZoneID) = 0;
    // The calendar date of Value as text: format code 1 is the locale's numeric date with a four-digit
    // year, code 2 its medium date with an abbreviated month name.
    virtual std::string FormatDate(std::int32_t LocaleID, std::int32_t DateFormat, Date Value) = 0;
};

class INumberFormatter : public virtual Object {
public:
    // Up to four fraction digits, as quantities carry, with the locale's grouping.
    virtual std::string FormatNumber(std::int32_t LocaleID, double Value) = 0;
    // Prices: at least two fraction digits, up to four.
    virtual std::string FormatPrice(std::int32_t LocaleID, double Value) = 0;
    // The locale's currency form with the currency's symbol: the currency's own fraction digits at
    // least, up to four.
    virtual std::string FormatCurrency(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) = 0;
    // An amount of the currency as FormatCurrency writes it, without the currency's sign: a document's lines
    // beside a total written with it.
    virtual std::string FormatAmount(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) = 0;
    // 0 when the whole text (blanks around it aside) is a number of the locale, Value then holding it;
    // kNotANumber otherwise, Value unchanged.
    virtual std::int32_t ParseNumber(std::int32_t LocaleID, const std::string& Text, double& Value) = 0;
    // A quantity or tax amount to the four decimal places the database keeps (halves to even).
    virtual double NormalizeNumber(std::int32_t LocaleID, double Value) = 0;
    // A unit price to the four decimal places the database keeps (halves to even).
    virtual double NormalizeAmount(const std::string& CurrencyCode, double Value) = 0;

    static constexpr std::int32_t kNotANumber = 1;
};

// The results of a conversion. A failed conversion leaves the converted amount as the caller set it.
enum ConversionStatus : std::int32_t {
    kConverted = 0,
    kNoRate = 1,               // no exchange rate in force on that date for the organization or its parents
    kUnknownOrganization = 2,  // no such organization, or one without a currency of its own
    kDatabaseFailure = 3,      // the tenant database could not be read
    kAmountOutOfRange = 4,     // the converted amount exceeds the range of an amount
    kNoCurrency = 5,           // a currency code is empty
};

class ICurrencyConverter : public virtual Object {
public:
    // Into the organization's own currency.
    virtual std::int32_t Convert(const std::string& ConnectionString, std::int32_t BorgID,
                                 const std::string& FromCurrencyCode, Date RateDate, double Amount,
                                 double& ConvertedAmount) = 0;
    virtual std::int32_t ConvertToCurrency(const std::string& ConnectionString, std::int32_t BorgID,
                                           const std::string& FromCurrencyCode, const std::string& ToCurrencyCode,
                                           Date RateDate, double Amount, double& ConvertedAmount) = 0;
    // For a caller that converts many amounts within one of its own calls and drops the converter at its
    // end: each rate (organization, currencies, date) is then read once for this converter, not per amount.
    // Off by default: a converter kept longer reads every rate when asked, so a new rate is used at once.
    virtual void setReadEachRateOnce(bool value) = 0;
};

class IAddressFormatter : public virtual Object {
public:
    virtual void setAddress1(const std::string& value) = 0;
    virtual void setAddress2(const std::string& value) = 0;
    virtual void setAddress3(const std::string& value) = 0;
    virtual void setAddress4(const std::string& value) = 0;
    virtual void setAddress5(const std::string& value) = 0;
    virtual void setCity(const std::string& value) = 0;
    virtual void setStateOrProvince(const std::string& value) = 0;
    virtual void setPostalCode(const std::string& value) = 0;
    virtual void setCountryCode(const std::string& value) = 0;

    // The address set through the properties, laid out for its country, into Lines (an array of texts
    // passed by reference) from its lower bound on, one line per element, the rest made ""; LineCount
    // receives the number of lines written.
    virtual void FormatAddress(std::int32_t LocaleID, Variant& Lines, std::int32_t& LineCount) = 0;
    // The same for the stored address AddressID of the tenant database, with the contact's name as its
    // first line. LineCount 0 when there is no such address.
    virtual void FormatAddressLines(std::int32_t AddressID, const std::string& ContactName,
                                    const std::string& ConnectionString, Variant& Lines, std::int32_t& LineCount) = 0;
};

}  // namespace kx
