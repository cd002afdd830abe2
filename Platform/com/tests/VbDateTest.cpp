// Visual Basic's date functions: carries in DateSerial, intervals, parts, negative dates and en-US text.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Testing/RaisedError.h"

namespace kx {
namespace {

using test::raisedError;

// A date and time from parts, in the automation form.
Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return Date{vb::DateSerial(year, month, day).value + vb::TimeSerial(hour, minute, second).value};
}

std::string text(Date d) { return vb::formatGeneralDate(d); }

TEST(VbDate, DateSerialCarriesMonthsAndDays) {
    struct Case {
        int y, m, d;
        const char* want;
    } cases[] = {
        {2026, 13, 1, "1/1/2027"},    {2026, 3, 0, "2/28/2026"},    {2024, 3, 0, "2/29/2024"},
        {2026, 0, 1, "12/1/2025"},    {2026, -11, 1, "1/1/2025"},   {2026, -12, 1, "12/1/2024"},
        {2026, 1, 32, "2/1/2026"},    {2026, 1, -30, "12/1/2025"},  {2026, 25, 1, "1/1/2028"},
        {2026, 2, 29, "3/1/2026"},    {26, 1, 1, "1/1/2026"},       {29, 1, 1, "1/1/2029"},
        {30, 1, 1, "1/1/1930"},       {99, 13, 1, "1/1/2000"},      {100, 1, 1, "1/1/100"},
        {9999, 12, 31, "12/31/9999"}, {1899, 12, 31, "12/31/1899"}, {1899, 12, 30, "12:00:00 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(vb::DateSerial(c.y, c.m, c.d)), c.want) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(vb::DateSerial(1900, 1, 1).value, 2);
    EXPECT_EQ(vb::DateSerial(1899, 12, 29).value, -1);
    EXPECT_EQ(vb::DateSerial(100, 1, 1).value, -657434);

    const struct { int y, m, d; } outOfRange[] = {{10000, 1, 1}, {9999, 12, 32}, {100, 0, 1}, {-1, 1, 1}};
    for (const auto& c : outOfRange)
        EXPECT_EQ(raisedError([&] { vb::DateSerial(c.y, c.m, c.d); }), 5) << c.y << "-" << c.m << "-" << c.d;
}

TEST(VbDate, TimeSerialCarriesIntoDays) {
    EXPECT_DOUBLE_EQ(vb::TimeSerial(12, 0, 0).value, 0.5);
    EXPECT_EQ(text(vb::TimeSerial(0, 90, 0)), "1:30:00 AM");
    EXPECT_EQ(text(vb::TimeSerial(25, 0, 0)), "12/31/1899 1:00:00 AM");
    EXPECT_EQ(text(vb::TimeSerial(0, -1, 0)), "12/29/1899 11:59:00 PM");
    EXPECT_EQ(text(vb::TimeSerial(23, 59, 60)), "12/31/1899");
}

TEST(VbDate, GeneralDateText) {
    struct Case {
        const char* name;
        Date in;
        const char* want;
    } cases[] = {
        {"zero date", Date{0}, "12:00:00 AM"},
        {"noon of the zero date", Date{0.5}, "12:00:00 PM"},
        {"day without time", Date{1}, "12/31/1899"},
        {"afternoon", at(2026, 7, 4, 13, 5, 9), "7/4/2026 1:05:09 PM"},
        {"just after midnight", at(2026, 7, 4, 0, 0, 1), "7/4/2026 12:00:01 AM"},
        {"negative date counts time forward", Date{-1.25}, "12/29/1899 6:00:00 AM"},
        {"negative fraction of the zero day", Date{-0.25}, "6:00:00 AM"},
        {"rounds to the nearest second", Date{1 - 0.4 / 86400}, "12/31/1899"},
        {"rounds to the next day on a negative date", Date{-1.9999999999}, "12:00:00 AM"},
        {"first date", Date{-657434}, "1/1/100"},
        {"last moment", Date{2958465 + 86399.0 / 86400}, "12/31/9999 11:59:59 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.in), c.want) << c.name;
}

TEST(VbDate, Parts) {
    struct Case {
        const char* name;
        Date in;
        int year, month, day, hour, minute, second, weekday;
    } cases[] = {
        {"afternoon", at(2026, 7, 4, 13, 5, 9), 2026, 7, 4, 13, 5, 9, 7},
        {"zero date is a Saturday", Date{0}, 1899, 12, 30, 0, 0, 0, 7},
        {"next day is a Sunday", Date{1}, 1899, 12, 31, 0, 0, 0, 1},
        {"negative date", Date{-1.25}, 1899, 12, 29, 6, 0, 0, 6},
        {"negative week", Date{-6}, 1899, 12, 24, 0, 0, 0, 1},
        {"leap day", at(2024, 2, 29, 23, 59, 59), 2024, 2, 29, 23, 59, 59, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vb::Year(c.in), c.year) << c.name;
        EXPECT_EQ(vb::Month(c.in), c.month) << c.name;
        EXPECT_EQ(vb::Day(c.in), c.day) << c.name;
        EXPECT_EQ(vb::Hour(c.in), c.hour) << c.name;
        EXPECT_EQ(vb::Minute(c.in), c.minute) << c.name;
        EXPECT_EQ(vb::Second(c.in), c.second) << c.name;
        EXPECT_EQ(vb::Weekday(c.in), c.weekday) << c.name;
    }
}

TEST(VbDate, DateAdd) {
    struct Case {
        const char* interval;
        double number;
        Date from;
        const char* want;
    } cases[] = {
        {"d", 1, at(2026, 1, 31), "2/1/2026"},
        {"D", -31, at(2026, 3, 1), "1/29/2026"},
        {"y", 365, at(2025, 1, 1), "1/1/2026"},
        {"w", 7, at(2026, 1, 1), "1/8/2026"},
        {"ww", 2, at(2026, 1, 1, 8), "1/15/2026 8:00:00 AM"},
        {"m", 1, at(2026, 1, 31), "2/28/2026"},
        {"m", 1, at(2024, 1, 31), "2/29/2024"},
        {"m", -13, at(2026, 3, 31, 12), "2/28/2025 12:00:00 PM"},
        {"q", 1, at(2025, 11, 30), "2/28/2026"},
        {"yyyy", 1, at(2024, 2, 29), "2/28/2025"},
        {"h", 25, at(2026, 1, 1), "1/2/2026 1:00:00 AM"},
        {"n", -1, at(2026, 1, 1), "12/31/2025 11:59:00 PM"},
        {"s", 90, at(2026, 1, 1, 23, 59), "1/2/2026 12:00:30 AM"},
        {"d", 1, Date{-1.25}, "6:00:00 AM"},
        {"h", -12, Date{0.25}, "12/29/1899 6:00:00 PM"},
        {"d", 1.5, at(2026, 1, 1), "1/3/2026"},   // a fraction is rounded, not cut
        {"d", 2.5, at(2026, 1, 1), "1/3/2026"},   // half to even
        {"d", -0.5, at(2026, 1, 1), "1/1/2026"},  // half to even
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(vb::DateAdd(c.interval, c.number, c.from)), c.want) << c.interval << " " << c.number;

    EXPECT_EQ(raisedError([] { vb::DateAdd("x", 1, Date{0}); }), 5);
    EXPECT_EQ(raisedError([] { vb::DateAdd("yyyy", 8000, at(2026, 1, 1)); }), 5);
    EXPECT_EQ(raisedError([] { vb::DateAdd("d", -1, Date{-657434}); }), 5);
    EXPECT_EQ(raisedError([] { vb::DateAdd("d", 1e10, Date{0}); }), 6);
}

TEST(VbDate, DateDiffCountsBoundaries) {
    struct Case {
        const char* interval;
        Date a, b;
        std::int64_t want;
    } cases[] = {
        {"d", at(2026, 1, 1, 23), at(2026, 1, 2, 1), 1},
        {"d", at(2026, 1, 2), at(2026, 1, 1, 23), -1},
        {"y", at(2025, 1, 1), at(2026, 1, 1), 365},
        {"m", at(2026, 1, 31), at(2026, 2, 1), 1},
        {"m", at(2026, 3, 1), at(2025, 12, 31), -3},
        {"q", at(2026, 3, 31), at(2026, 4, 1), 1},
        {"yyyy", at(2025, 12, 31), at(2026, 1, 1), 1},
        {"h", at(2026, 1, 1, 1, 59), at(2026, 1, 1, 2, 1), 1},
        {"n", at(2026, 1, 1, 1, 59, 59), at(2026, 1, 1, 2, 0, 0), 1},
        {"s", at(2026, 1, 1), at(2026, 1, 2), 86400},
        {"w", at(2026, 1, 1), at(2026, 1, 8), 1},
        {"w", at(2026, 1, 1), at(2026, 1, 7), 0},
        {"ww", at(2026, 1, 3), at(2026, 1, 4), 1},  // Saturday to Sunday crosses a week
        {"ww", at(2026, 1, 4), at(2026, 1, 10), 0},
        {"h", Date{-1.25}, Date{0.25}, 24},
        {"d", Date{-1.75}, Date{0.75}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::DateDiff(c.interval, c.a, c.b), c.want) << c.interval;
    EXPECT_EQ(raisedError([] { vb::DateDiff("x", Date{0}, Date{1}); }), 5);
}

TEST(VbDate, ParsesEnUsText) {
    struct Case {
        const char* in;
        Date want;
    } cases[] = {
        {"12/31/2026", at(2026, 12, 31)},
        {"2026-12-31", at(2026, 12, 31)},
        {"12/31/2026 3:04:05 PM", at(2026, 12, 31, 15, 4, 5)},
        {"12/31/2026 15:04", at(2026, 12, 31, 15, 4)},
        {"2026-12-31T15:04:05", at(2026, 12, 31, 15, 4, 5)},
        {"Dec 31, 2026", at(2026, 12, 31)},
        {"December 31 2026", at(2026, 12, 31)},
        {"31 Dec 2026", at(2026, 12, 31)},
        {"31/12/2026", at(2026, 12, 31)},  // not a month/day, so day/month
        {"1/1/30", at(1930, 1, 1)},
        {"1/1/29", at(2029, 1, 1)},
        {"15:04", vb::TimeSerial(15, 4, 0)},
        {"3 PM", vb::TimeSerial(15, 0, 0)},
        {"12:00 AM", Date{0}},
        {"12:30:15 pm", vb::TimeSerial(12, 30, 15)},
    };
    for (const auto& c : cases) {
        const auto d = vb::parseDate(c.in);
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_NEAR(d->value, c.want.value, 1e-9) << c.in;
    }
    const char* bad[] = {"", "x", "2/30/2026", "25:00", "12:60", "13:00 PM", "1/2/3/4", "2026-13-01", "12345"};
    for (const char* in : bad) EXPECT_FALSE(vb::parseDate(in).has_value()) << '"' << in << '"';

    const auto fraction = vb::parseDate("2026-01-02T03:04:05.25");
    ASSERT_TRUE(fraction.has_value());
    EXPECT_NEAR(fraction->value, at(2026, 1, 2, 3, 4, 5).value + 0.25 / 86400, 1e-10);
    EXPECT_EQ(vb::CStr(Variant(vb::CDate(Variant("7/4/2026 1:05:09 PM")))), "7/4/2026 1:05:09 PM");
}

TEST(VbDate, UnixSecondsAndIsoText) {
    EXPECT_EQ(vb::fromUnixSeconds(0).value, at(1970, 1, 1).value);
    EXPECT_NEAR(vb::fromUnixSeconds(1767225600 + 45296).value, at(2026, 1, 1, 12, 34, 56).value, 1e-9);
    EXPECT_DOUBLE_EQ(vb::toUnixSeconds(at(2026, 1, 1, 12, 34, 56)), 1767225600 + 45296);
    EXPECT_DOUBLE_EQ(vb::toUnixSeconds(Date{-1.25}), (-25569.0 - 1) * 86400 + 6 * 3600);
    EXPECT_EQ(text(vb::fromUnixSeconds(vb::toUnixSeconds(Date{-1.25}))), "12/29/1899 6:00:00 AM");

    EXPECT_EQ(vb::formatIso(at(2026, 7, 4, 13, 5, 9)), "2026-07-04 13:05:09");
    EXPECT_EQ(vb::formatIso(Date{-1.25}), "1899-12-29 06:00:00");
    EXPECT_EQ(vb::formatIso(Date{at(2026, 7, 4, 13, 5, 9).value + 0.25 / 86400}), "2026-07-04 13:05:09.250");
    // The digits written in place at both ends of the range, and a year past it through the general path.
    EXPECT_EQ(vb::formatIso(at(100, 1, 1)), "0100-01-01 00:00:00");
    EXPECT_EQ(vb::formatIso(Date{at(9999, 12, 31, 23, 59, 59).value + 0.007 / 86400}), "9999-12-31 23:59:59.007");
    EXPECT_EQ(vb::formatIso(Date{at(9999, 12, 31).value + 366}), "10000-12-31 00:00:00");

    // Now is local wall time: within a day of UTC, whatever the machine's zone.
    EXPECT_LT(std::fabs(vb::Now().value - vb::NowUtc().value), 1.1);
}

}  // namespace
}  // namespace kx

TEST(VbDate, CivilDaysAreTheGregorianCalendarsBothWays) {
    struct Case {
        int year, month, day;
        std::int64_t days;  // since 1970-01-01
    } cases[] = {
        {1970, 1, 1, 0},      {1899, 12, 30, -25569},  {2000, 2, 29, 11016},  {1900, 3, 1, -25508},
        {100, 1, 1, -683003}, {9999, 12, 31, 2932896}, {2026, 12, 14, 20801},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kx::vb::daysSinceEpoch(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
        const auto back = kx::vb::civilDay(c.days);
        EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.year * 10000 + c.month * 100 + c.day) << c.days;
    }
    EXPECT_EQ(kx::vb::daysSinceEpoch(2026, 1, 32), kx::vb::daysSinceEpoch(2026, 2, 1)) << "a day past the month";
    const struct {
        int year, month, day;
        bool valid;
    } days[] = {{1900, 2, 29, false}, {2000, 2, 29, true}, {2024, 2, 29, true},  {2026, 4, 31, false},
                {99, 12, 31, false},  {100, 1, 1, true},   {9999, 12, 31, true}, {10000, 1, 1, false},
                {2026, 13, 1, false}, {2026, 0, 1, false}};
    for (const auto& d : days)
        EXPECT_EQ(kx::vb::isValidDay(d.year, d.month, d.day), d.valid) << d.year << "-" << d.month << "-" << d.day;
}
