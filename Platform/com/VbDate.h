// Visual Basic's date functions over the automation date (days since 1899-12-30; the fraction is
// the time of day, and for negative dates the fraction still counts forward from midnight).
// Text is en-US: general date "M/D/YYYY h:mm:ss AM", with the date or time part left out when zero.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/com/Variant.h"

namespace kx::vb {

// Date from its parts; months and days outside their range carry into the next unit, as DateSerial does.
// Raises 5 when the result falls outside years 100..9999.
Date DateSerial(int year, int month, int day);
Date TimeSerial(int hour, int minute, int second);
// The general date text of CStr(Date).
std::string formatGeneralDate(Date d);
// Parses en-US date and time text ("12/31/2026", "2026-12-31", "12/31/2026 3:04:05 PM", "Dec 31, 2026",
// "15:04"); nullopt when it is not a date.
std::optional<Date> parseDate(std::string_view text);

int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
int Weekday(Date d);  // 1 = Sunday

// Interval "d", "y" (days), "ww", "m", "q", "yyyy", "h", "n", "s"; 5 for an unknown interval.
Date DateAdd(std::string_view interval, double number, Date d);
std::int64_t DateDiff(std::string_view interval, Date d1, Date d2);

// The current local time, and the same in UTC.
Date Now();
Date NowUtc();
// Conversions to and from Unix seconds (UTC), for stores that keep timestamps.
Date fromUnixSeconds(double seconds);
double toUnixSeconds(Date d);
// ISO 8601 text "YYYY-MM-DD HH:MM:SS" (fractions of a second kept to milliseconds when present).
std::string formatIso(Date d);
// ".mmm" for 1 to 999 milliseconds, as formatIso ends a time that has them.
std::string millisecondsSuffix(int millis);

// The proleptic Gregorian calendar (std::chrono's), the one place for day arithmetic: the days from
// 1970-01-01 to a day (a day past its month's end carries into the next month), and back.
struct CivilDay {
    int year, month, day;
};
std::int64_t daysSinceEpoch(int year, int month, int day);
CivilDay civilDay(std::int64_t daysSinceEpoch);
int daysInMonth(int year, int month);
// A day of years 100..9999, the automation date's range.
bool isValidDay(int year, int month, int day);

}  // namespace kx::vb
