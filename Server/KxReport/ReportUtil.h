// What every report shares: the report file's name and folder, the page size by country, the report
// font, the user's organizations, the time-zone offset, and the outside localisation calls through
// which each date, number, amount and address on a report is formatted for the user.
//
// One ReportUtil serves one report: it makes each localisation object ("KxLocale03.*", by ProgID) the
// first time it is needed and keeps it for the report's rows, instead of one object per value (the
// answers are the same); its converter reads each rate once until the next run. Every failure is raised to the
// caller unchanged.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/com/Variant.h"
#include "Server/References/KxUtility03.h"

namespace kx {
class IAddressFormatter;
class ICurrencyConverter;
class IDateTimeFormatter;
class INumberFormatter;
}  // namespace kx

namespace kx::report {
class Layout;
}

namespace kx::reports {

// The zone of the dates stored in the database and of the server's clock.
inline constexpr std::int32_t kStoredTimeZone = 15;
// The date-format code of every date on a report.
inline constexpr std::int32_t kReportDateFormat = 2;

class ReportUtil {
public:
    ReportUtil();
    ~ReportUtil();

    // The date moved from one zone to another (unchanged when they are the same) and formatted.
    std::string FormatDate(Date p_Date, std::int32_t p_LocaleID, std::int32_t p_DateFormat, std::int32_t p_ToTimeZoneID,
                           std::int32_t p_FromTimeZoneID);
    std::string FormatPrice(double p_Value, std::int32_t p_LocaleID);
    std::string FormatNumber(double p_Value, std::int32_t p_LocaleID);
    std::string FormatCurrency(double p_Amount, std::int32_t p_LocaleID, const std::string& p_CurrencyCode);
    // The amount with the currency's own decimals, as FormatCurrency writes it, without the currency's sign.
    std::string FormatAmount(double p_Amount, std::int32_t p_LocaleID, const std::string& p_CurrencyCode);
    // The amount in p_ToCurrency; equal codes (case counts) are not converted. A conversion the
    // converter refuses raises (a report never prints a refused amount as 0).
    double ConvertCurrency(const std::string& p_FromCurrency, const std::string& p_ToCurrency, Date p_RateDate,
                           const std::string& p_ConnString, std::int32_t p_BorgID, double p_Amount);
    // The same, with no value where the converter refuses (for an extra that can be left out).
    std::optional<double> TryConvertCurrency(const std::string& p_FromCurrency, const std::string& p_ToCurrency,
                                             Date p_RateDate, const std::string& p_ConnString, std::int32_t p_BorgID,
                                             double p_Amount);
    // Starts a new run: the rates the converter read so far are forgotten.
    void forgetConversions() { converter_.reset(); }
    // The address's non-blank lines, each but the last ended by CR LF.
    std::string FormatAddress(std::int32_t p_AddressID, const std::string& p_ContactName,
                              const std::string& p_ConnString);
    // A supplier's block: its address with the contact, or its name where it has no address record (so
    // the block always names it), then its telephone.
    std::string FormatSupplier(std::int32_t p_AddressID, const std::string& p_ContactName, const std::string& p_Name,
                               const std::string& p_Telephone, const std::string& p_ConnString);
    // The wall-clock time of one zone as the same moment in another (unchanged when they are the same).
    Date ConvertTimeZone(Date p_Date, std::int32_t p_FromTimeZoneID, std::int32_t p_ToTimeZoneID);
    // Hours to add to a time of the user's zone to get the time of the stored zone.
    std::int32_t GetTimeZoneOffsetHours(std::int32_t p_TimeZoneID);

    // A new report file name of the session in the folder, reserved by its empty draft until the report
    // is written (utility::ReportFiles); its bare name (no folder, no extension).
    static std::string MakeUniqueReportFileName(const std::shared_ptr<IKxSession>& p_Session,
                                                const std::string& p_Folder, const std::string& p_Extension);
    // The report folder ("Ordavia"/"Reports"/"TempRptFiles", else the installation's reports folder),
    // ending in "/".
    static std::string GetTempReportPath(const std::shared_ptr<IKxSession>& p_Session);
    // A font other than Arial replaces the font of every "lbl" and "txt" control, with character set 128.
    static void SetReportFont(report::Layout& p_Report, const std::string& p_FontName);
    // Twips: A4 for the countries that use it, Letter for all others; "Width" selects the width.
    static std::int16_t GetPageSize(const std::string& p_Dimension, const std::string& p_CountryCode);
    // Whether the currency is opted in to the euro; a failed query answers False.
    static bool IsCurrencyOptedIn(const std::string& p_CurrencyCode, const std::string& p_ConnString);

private:
    IDateTimeFormatter& dates();
    INumberFormatter& numbers();
    ICurrencyConverter& converter();

    std::shared_ptr<IDateTimeFormatter> dates_;
    std::shared_ptr<INumberFormatter> numbers_;
    std::shared_ptr<ICurrencyConverter> converter_;
    std::shared_ptr<IAddressFormatter> addresses_;
};

}  // namespace kx::reports
