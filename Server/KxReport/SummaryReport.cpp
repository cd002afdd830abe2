/*
 * Turns the filters a caller gives a summary report into values for its stored procedure. The
 * default methods fill empty filters in place, so they come before the checks, which parse the
 * lists and hold them to the user's scope. Days become a pair of moments in the stored zone, and
 * amounts are converted row by row.
 */
#include "Server/KxReport/SummaryReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Platform/ado/Clock.h"
#include "Platform/ado/IdList.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbDate.h"

namespace kx::reports {
namespace {

constexpr std::int16_t kNotAList = 11194;
constexpr std::int16_t kOutsideScope = 11195;

std::string dayText(Date d) {
    // Eight digits and the terminating zero: 5 March 2024 gives "20240305".
    char text[9];
    std::snprintf(text, sizeof text, "%04d%02d%02d", vb::Year(d), vb::Month(d), vb::Day(d));
    return text;
}

// "yyyymmdd" as the day's start; anything else is a type mismatch.
Date dayOf(const std::string& text) {
    // The unsigned char matters because isdigit is undefined for negative values. Eight digits
    // also guarantee that the stoi calls below succeed.
    const bool digits =
        text.size() == 8 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) raiseVbError(vbErrTypeMismatch, "SummaryReport");
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)),
              day = std::stoi(text.substr(6));
    // "20240230" passes the digit test but is no day; DateSerial would roll it over to 1 March.
    if (!vb::isValidDay(year, month, day)) raiseVbError(vbErrTypeMismatch, "SummaryReport");
    return vb::DateSerial(year, month, day);
}

}  // namespace

void SummaryReport::defaultBorgList(std::string& list) {
    if (!list.empty()) return;
    // Without a scope the list stays empty.
    const auto scope = catalogueScope();
    if (scope) list = ado::IdList::text(ado::IdList::parse(scope->borgIds).value_or(std::vector<std::int32_t>{}));
}

void SummaryReport::defaultWindow(std::string& start, std::string& end) {
    if (start.empty()) start = "19980101";
    // A fixed clock takes precedence over the current UTC time.
    if (end.empty()) end = dayText(ado::Clock::fixed().value_or(vb::NowUtc()));
}

void SummaryReport::defaultCurrency(std::string& currency) const {
    if (currency.empty()) currency = session()->BorgCurrencyCode();
}

std::vector<std::int32_t> SummaryReport::ids(const std::string& list) {
    const auto parsed = ado::IdList::parse(list);
    // The dereference below relies on refuse not returning.
    if (!parsed) refuse(kNotAList, "The report's list is not a list of ids.");
    return *parsed;
}

std::string SummaryReport::idList(const std::string& list) { return ado::IdList::text(ids(list)); }

std::string SummaryReport::readableBorgs(const std::string& list, const utility::ListFilter& scope) {
    const std::vector<std::int32_t> listed = ids(list);
    const auto readable = ado::IdList::parse(scope.borgIds).value_or(std::vector<std::int32_t>{});
    // One id outside the scope refuses the whole list: with 5 and 8 readable, "5, 9" fails instead
    // of shrinking to "5".
    for (const std::int32_t id : listed)
        if (std::find(readable.begin(), readable.end(), id) == readable.end())
            refuse(kOutsideScope, "User may not report on the buying organizations listed.");
    return ado::IdList::text(listed);
}

std::int32_t SummaryReport::readableUser(std::int32_t userId, const utility::ListFilter& scope) {
    // A scope user of 0 sets no limit. With scope user 7, a filter of 0 or 7 becomes 7, and 9 is
    // refused.
    if (scope.userId == 0) return userId;
    if (userId != 0 && userId != scope.userId)
        refuse(kOutsideScope, "User may not report on the buying organizations listed.");
    return scope.userId;
}

std::pair<Date, Date> SummaryReport::storedWindow(const std::string& start, const std::string& end) {
    const Date first = dayOf(start);
    // The day is added before the zone conversion, since a day with a clock change is not 24 hours
    // long. "20240331" gives the start of 1 April.
    const Date afterLast = vb::DateAdd("d", 1, dayOf(end));
    return {util().ConvertTimeZone(first, userTimeZoneId(), kStoredTimeZone),
            util().ConvertTimeZone(afterLast, userTimeZoneId(), kStoredTimeZone)};
}

double inReportCurrency(RowContext& r, const char* amountColumn) {
    ReportFrame& f = r.report;
    return f.util().ConvertCurrency(r.text("CurrencyCode"), f.reportCurrency(), f.rateDate(), f.connString(),
                                    f.borgId(), r.number(amountColumn));
}

}  // namespace kx::reports
