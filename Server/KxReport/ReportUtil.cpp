/*
 * Gives reports their formatting and conversion of dates, numbers, currencies and addresses, and
 * settles the font, paper size and file location of the output. The locale work is delegated to
 * helper objects created on first need and kept for the life of this object, so a report's rows
 * share them. Dates are moved between zones before they are formatted, and a currency conversion
 * either yields a value or says that it could not. Settings and opt-in answers are read through
 * objects made for the single call.
 */
#include "Server/KxReport/ReportUtil.h"

#include <array>
#include <string_view>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Clock.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/report/Layout.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxCom03.h"

namespace kx::reports {
namespace {

constexpr std::array<std::string_view, 23> kA4Countries = {"DE", "FR", "IT", "GB", "CH", "ES", "JP", "AU",
                                                           "DK", "FI", "GR", "HU", "IL", "KR", "NL", "NO",
                                                           "CN", "PL", "PT", "RU", "SE", "TW", "TR"};
// Twips, 1440 to the inch: letter paper is 8.5 x 1440 = 12240 wide and 11 x 1440 = 15840 high. The
// values must fit a 16-bit integer, whose limit is 32767.
constexpr std::int16_t kA4Width = 11906, kA4Height = 16838, kLetterWidth = 12240, kLetterHeight = 15840;
constexpr std::int32_t kReportCharset = 128;
constexpr std::size_t kAddressLines = 14;
constexpr std::size_t kLastAddressLine = 12;

template <class I>
std::shared_ptr<I> made(std::shared_ptr<I>& held, const char* progId) {
    // The held pointer is taken by reference and filled in, so later calls with the same member
    // reuse the object and ignore progId.
    if (!held) held = queryInterface<I>(createObject(progId));
    return held;
}

bool blankLine(const std::string& line) {
    const std::string trimmed = vb::Trim(line);
    // A lone comma counts as blank, so that an address line with nothing around its separator is
    // not printed.
    return trimmed.empty() || trimmed == ",";
}

}  // namespace

ReportUtil::ReportUtil() = default;
ReportUtil::~ReportUtil() = default;

IDateTimeFormatter& ReportUtil::dates() { return *made(dates_, "KxLocale03.DateTimeFormatter"); }
INumberFormatter& ReportUtil::numbers() { return *made(numbers_, "KxLocale03.NumberFormatter"); }

std::string ReportUtil::FormatDate(Date p_Date, std::int32_t p_LocaleID, std::int32_t p_DateFormat,
                                   std::int32_t p_ToTimeZoneID, std::int32_t p_FromTimeZoneID) {
    // The parameter lists differ in order: FormatDate takes the target zone before the source
    // zone, ConvertTimeZone the source before the target. Swapping them would shift the date the
    // wrong way.
    return dates().FormatDate(p_LocaleID, p_DateFormat, ConvertTimeZone(p_Date, p_FromTimeZoneID, p_ToTimeZoneID));
}

Date ReportUtil::ConvertTimeZone(Date p_Date, std::int32_t p_FromTimeZoneID, std::int32_t p_ToTimeZoneID) {
    // Equal zones return the date untouched, without creating the date formatter.
    if (p_FromTimeZoneID == p_ToTimeZoneID) return p_Date;
    return dates().ConvertTimeZone(p_FromTimeZoneID, p_Date, p_ToTimeZoneID);
}

std::string ReportUtil::FormatPrice(double p_Value, std::int32_t p_LocaleID) {
    return numbers().FormatPrice(p_LocaleID, p_Value);
}

std::string ReportUtil::FormatNumber(double p_Value, std::int32_t p_LocaleID) {
    return numbers().FormatNumber(p_LocaleID, p_Value);
}

std::string ReportUtil::FormatCurrency(double p_Amount, std::int32_t p_LocaleID, const std::string& p_CurrencyCode) {
    return numbers().FormatCurrency(p_LocaleID, p_CurrencyCode, p_Amount);
}

std::string ReportUtil::FormatAmount(double p_Amount, std::int32_t p_LocaleID, const std::string& p_CurrencyCode) {
    return numbers().FormatAmount(p_LocaleID, p_CurrencyCode, p_Amount);
}

double ReportUtil::ConvertCurrency(const std::string& p_FromCurrency, const std::string& p_ToCurrency, Date p_RateDate,
                                   const std::string& p_ConnString, std::int32_t p_BorgID, double p_Amount) {
    const auto converted =
        TryConvertCurrency(p_FromCurrency, p_ToCurrency, p_RateDate, p_ConnString, p_BorgID, p_Amount);
    // The strict form, for callers with no use for a missing amount; those that can handle one
    // call TryConvertCurrency and test the result.
    if (!converted)
        raiseError(vbErrInvalidCall, "ReportUtil",
                   "The amount cannot be converted from " + p_FromCurrency + " to " + p_ToCurrency);
    return *converted;
}

std::optional<double> ReportUtil::TryConvertCurrency(const std::string& p_FromCurrency, const std::string& p_ToCurrency,
                                                     Date p_RateDate, const std::string& p_ConnString,
                                                     std::int32_t p_BorgID, double p_Amount) {
    // Equal codes need no rate, so the amount comes back unchanged even where no rate could be
    // found. The comparison is exact, including case.
    if (p_FromCurrency == p_ToCurrency) return p_Amount;
    double converted = 0;
    const std::int32_t status = converter().ConvertToCurrency(p_ConnString, p_BorgID, p_FromCurrency, p_ToCurrency,
                                                              p_RateDate, p_Amount, converted);
    // The output variable counts only with this one status; any other gives no value, so the
    // initial 0 is never mistaken for a converted amount.
    if (status != kConverted) return std::nullopt;
    return converted;
}

// The report's converter reads each rate once for the run: a report's rows convert their amounts more
// than once, and many rows share one rate.
ICurrencyConverter& ReportUtil::converter() {
    // The test here, besides the one inside made, keeps the option from being set again on every
    // conversion.
    if (!converter_) made(converter_, "KxLocale03.CurrencyConverter")->setReadEachRateOnce(true);
    return *converter_;
}

std::string ReportUtil::FormatAddress(std::int32_t p_AddressID, const std::string& p_ContactName,
                                      const std::string& p_ConnString) {
    // The slots start as empty texts, so those the formatter leaves alone read as blank lines and
    // are dropped.
    VariantList empty(kAddressLines, Variant(std::string()));
    Variant lines(SafeArray::ofVariants(empty));
    std::int32_t count = 0;
    made(addresses_, "KxLocale03.AddressFormatter")
        ->FormatAddressLines(p_AddressID, p_ContactName, p_ConnString, lines, count);
    const SafeArray& array = lines.array();
    std::string text;
    for (std::size_t i = 0; i <= kLastAddressLine; ++i) {
        const std::string line = vb::CStr(array.at(static_cast<std::int32_t>(i)));
        if (blankLine(line)) continue;
        text += vb::Trim(line);
        // Each kept line except one in the last slot read, 12, ends with a line break. Slots
        // holding "1 Main Street", "," and "Paris" followed by blanks give "1 Main Street", a
        // break, "Paris" and a closing break; FormatSupplier relies on that closing break.
        if (i < kLastAddressLine) text += "\r\n";
    }
    return text;
}

std::string ReportUtil::FormatSupplier(std::int32_t p_AddressID, const std::string& p_ContactName,
                                       const std::string& p_Name, const std::string& p_Telephone,
                                       const std::string& p_ConnString) {
    std::string block = FormatAddress(p_AddressID, p_ContactName, p_ConnString);
    // With no address, the supplier's name takes the block's place and brings its own line break,
    // so the telephone still starts on a new line.
    if (block.empty()) block = p_Name + "\r\n";
    return block + p_Telephone;
}

std::int32_t ReportUtil::GetTimeZoneOffsetHours(std::int32_t p_TimeZoneID) {
    // A fixed clock, when one is set, replaces the current time so that the result can be
    // repeated.
    const Date now = ado::Clock::fixed().value_or(vb::NowUtc());
    const Date there = dates().ConvertTimeZone(kStoredTimeZone, now, p_TimeZoneID);
    // The difference runs from the zone's time to the stored zone's time, so zones behind it give
    // positive hours: 12:00 stored and 07:00 there yields 5, while 14:00 there yields -2.
    return static_cast<std::int32_t>(vb::DateDiff("h", there, now));
}

std::string ReportUtil::MakeUniqueReportFileName(const std::shared_ptr<IKxSession>& p_Session,
                                                 const std::string& p_Folder, const std::string& p_Extension) {
    return utility::ReportFiles::reserve(p_Folder, vb::Trim(p_Session->SessionGUID()), p_Extension);
}

std::string ReportUtil::GetTempReportPath(const std::shared_ptr<IKxSession>& p_Session) {
    const auto settings = createThroughFactory<IAppIni>("KxUtility03.AppIni");
    const bool found = settings->GetData(p_Session, "TempRptFiles", "Reports", "Ordavia");
    // Checked before found is used: a failed read is raised, and only a successful read without
    // the setting falls back to the installation's report directory.
    if (!settings->Success()) utility::raiseFailureOf(*settings);
    const auto folder =
        found ? utility::ReportFiles::folderOf(vb::Trim(settings->Value())) : win::InstallRoot::reportDirectory();
    const std::string text = folder.string();
    // Ends in exactly the separator a caller needs to append a bare file name directly.
    return text.ends_with('/') ? text : text + "/";
}

void ReportUtil::SetReportFont(report::Layout& p_Report, const std::string& p_FontName) {
    // For Arial the design's fonts and character sets stay as they are.
    if (vb::UCase(p_FontName) == "ARIAL") return;
    for (std::size_t s = 0; s < p_Report.sectionCount(); ++s) {
        report::Section& section = p_Report.sectionAt(s);
        for (std::size_t c = 0; c < section.controlCount(); ++c) {
            report::Control& control = section.controlAt(c);
            const std::string prefix = control.Name().substr(0, 3);
            // The naming convention decides: only controls whose names begin with lower-case "txt"
            // or "lbl" get the user's font. A rule such as "Label31" is passed over, and a text
            // control named otherwise would keep its design font. Size and weight are not touched.
            if (prefix != "txt" && prefix != "lbl") continue;
            control.font.name = p_FontName;
            control.font.charset = kReportCharset;
        }
    }
}

std::int16_t ReportUtil::GetPageSize(const std::string& p_Dimension, const std::string& p_CountryCode) {
    // The country is matched in any case, and one outside the list, or an empty one, gets letter
    // paper. The dimension is matched exactly, with everything but "Width" answered as the height:
    // "Width" with "de" gives 11906.
    const std::string country = vb::UCase(p_CountryCode);
    const bool a4 = std::find(kA4Countries.begin(), kA4Countries.end(), country) != kA4Countries.end();
    const bool width = p_Dimension == "Width";
    if (a4) return width ? kA4Width : kA4Height;
    return width ? kLetterWidth : kLetterHeight;
}

bool ReportUtil::IsCurrencyOptedIn(const std::string& p_CurrencyCode, const std::string& p_ConnString) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(p_ConnString);
    data->SqlExecSpRs("rpt_CurrencyIsOptedIn", {{Variant(p_CurrencyCode)}});
    // The answer is whether the procedure returned a row, not a value in it; a failed read also
    // answers false. Each call runs the procedure, which is why RowContext keeps the answers of
    // one localisation.
    return data->Success() && !data->NoRows();
}

}  // namespace kx::reports
