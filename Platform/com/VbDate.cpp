/*
 * Converts automation dates to and from calendar parts, text and Unix seconds, and does interval
 * arithmetic on them. Dates are taken apart by split into a day number and a time of day, and a
 * day with its time is put back by join; both know how dates before the zero date are stored.
 * Calendar work runs on days since 1970, so kZeroDateUnixDays is added or subtracted at each
 * crossing. Text goes through tokenize, then readTime for a time alone, or readDate followed by
 * readTime on what is left. Parsing reports failure by its return value, while DateSerial and
 * DateAdd raise through checkYear. No state is kept between calls.
 */
#include "Platform/com/VbDate.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::vb {
namespace {

// 1899-12-30, the zero date, counted from 1970-01-01.
constexpr std::int64_t kZeroDateUnixDays = -25569;

using Civil = CivilDay;

// An automation date split into its day number (days since the zero date) and the time of day, rounded
// to whole seconds (or to the unit asked for).
struct Parts {
    // Can be negative; a value between -1 and 0 has day 0, the same as its positive twin.
    std::int64_t day;
    // Counts the unit given to split, so milliseconds for formatIso; at least 0 and below one full
    // day.
    std::int64_t seconds;
};

constexpr std::int64_t kSecondsPerDay = 86400;

// Truncating toward zero and taking the fraction's absolute value suits both signs: -1.25 gives
// day -1 and 21600 seconds, 6:00 on 1899-12-29.
Parts split(Date d, std::int64_t unitsPerDay = kSecondsPerDay) {
    auto day = static_cast<std::int64_t>(std::trunc(d.value));
    const double frac = std::fabs(d.value - static_cast<double>(day));
    auto units = static_cast<std::int64_t>(std::llround(frac * static_cast<double>(unitsPerDay)));
    // Rounding can reach a full day: 23:59:59.7 rounds to 86400 seconds and becomes midnight of
    // the next day. Adding one to the day is right for negative dates too, because their time also
    // runs forward.
    if (units >= unitsPerDay) {
        units -= unitsPerDay;
        ++day;
    }
    return Parts{day, units};
}

// Negative dates count their time of day forward from midnight, so the fraction is subtracted.
Date join(std::int64_t day, double secondsOfDay) {
    // Expects 0 <= secondsOfDay < 86400; callers with a signed total floor it to whole days first.
    // Day -1 at 6:00 gives -1.25, where adding the fraction would give -0.75, which split reads as
    // 18:00 on day 0.
    const double frac = secondsOfDay / 86400.0;
    return Date{day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac};
}

// Uses the rounded day, so the calendar day agrees with the hour, minute and second read from the
// same date.
Civil civil(Date d) { return civilDay(split(d).day + kZeroDateUnixDays); }

void checkYear(int year) {
    if (year < 100 || year > 9999) raiseVbError(vbErrInvalidCall);
}

// Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. Negative years and years from
// 100 up pass through for the caller to check.
int fullYear(int year) {
    if (year >= 0 && year < 30) return year + 2000;
    if (year >= 30 && year < 100) return year + 1900;
    return year;
}

const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

// Accepts any prefix of at least three letters in any case, so "Sep", "sept" and "September" give
// 9. Three letters already tell all twelve names apart. The 0 for no match doubles as false in
// readDate's conditions.
int monthFromName(const std::string& word) {
    const std::string w = LCase(word);
    if (w.size() < 3) return 0;
    for (int i = 0; i < 12; ++i)
        if (std::string(kMonths[i]).rfind(w, 0) == 0) return i + 1;
    return 0;
}

// Splits text into numbers, words and the separators that matter.
struct Token {
    enum Kind { Number, Word, Colon, Slash, Dash, Dot, Comma, T } kind;
    std::string text;
    // Set for Number tokens alone; text keeps the digits as written, because readDate needs their
    // count to recognise a four-digit year.
    int value = 0;
};

// An empty result means failure as well as blank text: one unknown character or an overlong number
// rejects the whole input, and parseDate tests for that.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            std::size_t j = i;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            const std::string digits(s.substr(i, j - i));
            // Nine digits at most fit an int, so std::stoi below cannot throw for range.
            if (digits.size() > 9) return {};
            out.push_back(Token{Token::Number, digits, std::stoi(digits)});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
            const std::string word(s.substr(i, j - i));
            // Only a lone capital T becomes the date and time separator; a lowercase one stays a
            // Word, which neither reader accepts there.
            out.push_back(Token{word == "T" ? Token::T : Token::Word, word});
            i = j;
        } else {
            switch (c) {
                case ':': out.push_back(Token{Token::Colon, ":"}); break;
                case '/': out.push_back(Token{Token::Slash, "/"}); break;
                case '-': out.push_back(Token{Token::Dash, "-"}); break;
                case '.': out.push_back(Token{Token::Dot, "."}); break;
                case ',': out.push_back(Token{Token::Comma, ","}); break;
                case ' ':
                case '\t': break;
                default: return {};
            }
            ++i;
        }
    }
    return out;
}

// Reads "h[:mm[:ss[.fff]]] [AM|PM] [Z]" from position i; false when the rest is not a time.
bool readTime(const std::vector<Token>& t, std::size_t i, double& seconds) {
    if (i >= t.size()) return false;
    if (t[i].kind != Token::Number) return false;
    // Parts not written stay 0, and n counts those read.
    int hms[3] = {t[i].value, 0, 0};
    int n = 1;
    ++i;
    double fraction = 0;
    // Stops after the seconds, so a fourth part as in "1:2:3:4" stays unread and fails the check
    // that all tokens were used.
    while (i + 1 < t.size() && t[i].kind == Token::Colon && t[i + 1].kind == Token::Number && n < 3) {
        hms[n++] = t[i + 1].value;
        i += 2;
    }
    // A fraction is taken only after seconds: "10:30:15.25" has one, "10:30.5" is refused.
    if (i + 1 < t.size() && t[i].kind == Token::Dot && t[i + 1].kind == Token::Number && n == 3) {
        // Digit by digit: the text is en-US whatever locale the process has set.
        double unit = 0.1;
        for (const char c : t[i + 1].text) {
            fraction += (c - '0') * unit;
            unit /= 10;
        }
        i += 2;
    }
    bool pm = false, am = false;
    if (i < t.size() && t[i].kind == Token::Word) {
        const std::string w = UCase(t[i].text);
        if (w == "AM" || w == "A") am = true;
        else if (w == "PM" || w == "P") pm = true;
        else if (w != "Z") return false;
        ++i;
        if (i < t.size() && t[i].kind == Token::Word && UCase(t[i].text) == "Z") ++i;
    }
    if (i != t.size()) return false;
    // A bare number is no time: "3" fails while "3 PM" passes.
    if (n == 1 && !am && !pm) return false;
    if (hms[1] > 59 || hms[2] > 59) return false;
    if (am || pm) {
        if (hms[0] < 1 || hms[0] > 12) return false;
        // The remainder turns 12 into 0 before the afternoon is added, so 12 AM is hour 0, 12 PM
        // is 12 and 3 PM is 15.
        hms[0] = hms[0] % 12 + (pm ? 12 : 0);
    } else if (hms[0] > 23) {
        return false;
    }
    seconds = hms[0] * 3600.0 + hms[1] * 60.0 + hms[2] + fraction;
    return true;
}

bool isSep(const Token& t) { return t.kind == Token::Slash || t.kind == Token::Dash || t.kind == Token::Dot; }

// Reads a date at the start; sets next to the first token after it.
bool readDate(const std::vector<Token>& t, Civil& out, std::size_t& next) {
    // Bounds-checked test for a number, so the patterns below can probe positions past the end.
    const auto num = [&](std::size_t i) { return i < t.size() && t[i].kind == Token::Number; };
    // y-m-d with a four-digit year first.
    if (num(0) && t[0].text.size() == 4 && t.size() >= 5 && isSep(t[1]) && num(2) && isSep(t[3]) && num(4)) {
        out = Civil{t[0].value, t[2].value, t[4].value};
        next = 5;
        return isValidDay(out.year, out.month, out.day);
    }
    // m/d/y, or d/m/y when m/d does not make a date.
    if (num(0) && t.size() >= 3 && isSep(t[1]) && num(2)) {
        // Without a third number the current local year is used: "12/31 15:04" has a Number after
        // the day, not a separator, so next is 3 and the time starts there.
        const bool hasYear = t.size() >= 5 && isSep(t[3]) && num(4);
        Date now = Now();
        const int year = hasYear ? fullYear(t[4].value) : Year(now);
        next = hasYear ? 5 : 3;
        if (hasYear && t[4].text.size() > 4) return false;
        // Month first wins when both orders are valid: "3/4/2026" is March 4, while "13/2/2026"
        // has no month 13 and becomes February 13.
        if (isValidDay(year, t[0].value, t[2].value)) {
            out = Civil{year, t[0].value, t[2].value};
            return true;
        }
        if (isValidDay(year, t[2].value, t[0].value)) {
            out = Civil{year, t[2].value, t[0].value};
            return true;
        }
        return false;
    }
    // "Dec 31, 2026" / "December 31 2026" / "31 Dec 2026".
    std::size_t i = 0;
    int month = 0, day = 0, year = 0;
    if (i < t.size() && t[i].kind == Token::Word && (month = monthFromName(t[i].text))) {
        if (!num(i + 1)) return false;
        day = t[i + 1].value;
        i += 2;
    } else if (num(0) && t.size() > 1 && t[1].kind == Token::Word && (month = monthFromName(t[1].text))) {
        day = t[0].value;
        i = 2;
    } else {
        return false;
    }
    if (i < t.size() && (t[i].kind == Token::Comma || isSep(t[i]))) ++i;
    // The year is required in this form. The colon test keeps the hour of "Dec 31 10:30" from
    // being taken as the year 2010.
    if (!num(i) || (i + 1 < t.size() && t[i + 1].kind == Token::Colon)) return false;
    year = fullYear(t[i].value);
    next = i + 1;
    out = Civil{year, month, day};
    return isValidDay(year, month, day);
}

}  // namespace

Date DateSerial(int year, int month, int day) {
    year = fullYear(year);
    const int m0 = month - 1;
    // Integer division truncates toward zero, so negative months need their own form to round
    // down. Month 14 of 2026 gives February 2027; month 0 gives m0 = -1, one year back, and
    // December 2025.
    year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const int m = ((m0 % 12) + 12) % 12 + 1;
    // Checked before the calendar call, since std::chrono::year holds a limited range, and again
    // on the result, because the day can carry it over a boundary.
    checkYear(year);
    // Day 0 is the last day of the previous month, and day 32 of January is February 1.
    const std::int64_t days = daysSinceEpoch(year, m, 1) + (day - 1) - kZeroDateUnixDays;
    const Date result{static_cast<double>(days)};
    checkYear(Year(result));
    return result;
}

Date TimeSerial(int hour, int minute, int second) {
    // The 3600.0 makes the sum a double, so large arguments cannot overflow an int.
    const double seconds = hour * 3600.0 + minute * 60.0 + second;
    // Flooring leaves a remainder that is never negative, as join needs. 25 hours give day 1 and
    // 3600 seconds.
    const double days = std::floor(seconds / 86400.0);
    return join(static_cast<std::int64_t>(days), seconds - days * 86400.0);
}

std::string formatGeneralDate(Date d) {
    const Parts p = split(d);
    const Civil c = civilDay(p.day + kZeroDateUnixDays);
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%d/%d/%d", c.month, c.day, c.year);
    const auto h = static_cast<int>(p.seconds / 3600), m = static_cast<int>(p.seconds / 60 % 60),
               s = static_cast<int>(p.seconds % 60);
    // Hours 0 and 12 are both written as 12; AM or PM tells them apart.
    std::snprintf(time, sizeof time, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, s, h < 12 ? "AM" : "PM");
    // Tested before the midnight case, so the zero date itself prints as "12:00:00 AM" and not as
    // a date.
    if (p.day == 0) return time;
    if (p.seconds == 0) return date;
    return std::string(date) + " " + time;
}

std::optional<Date> parseDate(std::string_view text) {
    const std::vector<Token> t = tokenize(text);
    if (t.empty()) return std::nullopt;
    double seconds = 0;
    // A time alone lands on day 0, the zero date.
    if (readTime(t, 0, seconds)) return join(0, seconds);
    Civil c{};
    std::size_t next = 0;
    if (!readDate(t, c, next)) return std::nullopt;
    const std::int64_t day = daysSinceEpoch(c.year, c.month, c.day) - kZeroDateUnixDays;
    if (next == t.size()) return Date{static_cast<double>(day)};
    // A T must be followed by a time: with nothing after it, rest is empty and readTime fails.
    if (t[next].kind == Token::T) ++next;
    std::vector<Token> rest(t.begin() + static_cast<std::ptrdiff_t>(next), t.end());
    if (!readTime(rest, 0, seconds)) return std::nullopt;
    return join(day, seconds);
}

int Year(Date d) { return civil(d).year; }
int Month(Date d) { return civil(d).month; }
int Day(Date d) { return civil(d).day; }
int Hour(Date d) { return static_cast<int>(split(d).seconds / 3600); }
int Minute(Date d) { return static_cast<int>(split(d).seconds / 60 % 60); }
int Second(Date d) { return static_cast<int>(split(d).seconds % 60); }
int Weekday(Date d) {
    // The zero date was a Saturday (7).
    const std::int64_t day = split(d).day;
    // Adding 7 after the first remainder keeps days before the zero date in range: day 1 gives 1
    // (Sunday), day -1 gives 6 (Friday).
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

Date DateAdd(std::string_view interval, double number, Date d) {
    const std::string iv = LCase(interval);
    const Parts p = split(d);
    // The number is taken as a Long: rounded half to even, overflow beyond.
    const std::int64_t whole = CLng(Variant(number));
    auto addMonths = [&](std::int64_t months) {
        const Civil c = civil(d);
        // Months counted from year 0, so adding and carrying over years is one sum.
        const std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
        const int y = static_cast<int>(total >= 0 ? total / 12 : -((11 - total) / 12));
        const int m = static_cast<int>(((total % 12) + 12) % 12) + 1;
        checkYear(y);
        // The day is cut to the target month's length: January 31, 2026 plus one month is February
        // 28.
        const int day = std::min(c.day, daysInMonth(y, m));
        return join(daysSinceEpoch(y, m, day) - kZeroDateUnixDays, static_cast<double>(p.seconds));
    };
    Date result;
    if (iv == "yyyy") result = addMonths(whole * 12);
    else if (iv == "q") result = addMonths(whole * 3);
    else if (iv == "m") result = addMonths(whole);
    else if (iv == "d" || iv == "y" || iv == "w") result = join(p.day + whole, static_cast<double>(p.seconds));
    else if (iv == "ww") result = join(p.day + whole * 7, static_cast<double>(p.seconds));
    else if (iv == "h" || iv == "n" || iv == "s") {
        const double unit = iv == "h" ? 3600 : iv == "n" ? 60 : 1;
        // On a continuous count of seconds, hours cross the zero date correctly: -1.25 less 12
        // hours totals -108000, which floors to day -2 with 64800 seconds left, stored as -2.75.
        const double total =
            static_cast<double>(p.day) * 86400.0 + static_cast<double>(p.seconds) + static_cast<double>(whole) * unit;
        const double days = std::floor(total / 86400.0);
        result = join(static_cast<std::int64_t>(days), total - days * 86400.0);
    } else {
        raiseVbError(vbErrInvalidCall);
    }
    checkYear(Year(result));
    return result;
}

// Counts calendar boundaries passed, not time elapsed, except for "w": December 31 to January 1 is
// one "yyyy", and 10:59 to 11:01 is one "h". The result is negative when d2 is earlier.
std::int64_t DateDiff(std::string_view interval, Date d1, Date d2) {
    const std::string iv = LCase(interval);
    const Parts a = split(d1), b = split(d2);
    const Civil ca = civil(d1), cb = civil(d2);
    if (iv == "d" || iv == "y") return b.day - a.day;
    // Full seven-day spans, cut toward zero: 13 days give 1.
    if (iv == "w") return (b.day - a.day) / 7;
    if (iv == "ww") {
        // Sundays crossed.
        auto week = [](std::int64_t day) { return (day + 6 - ((day + 6) % 7 + 7) % 7) / 7; };
        return week(b.day) - week(a.day);
    }
    if (iv == "m") return (cb.year * 12 + cb.month) - (ca.year * 12 + ca.month);
    if (iv == "q") return (cb.year * 4 + (cb.month - 1) / 3) - (ca.year * 4 + (ca.month - 1) / 3);
    if (iv == "yyyy") return cb.year - ca.year;
    const std::int64_t sa = a.day * 86400 + a.seconds, sb = b.day * 86400 + b.seconds;
    // Rounds down for negative x, so hours before the zero date are numbered evenly: -1 second
    // lies in hour -1, not hour 0.
    auto floorDiv = [](std::int64_t x, std::int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    if (iv == "h") return floorDiv(sb, 3600) - floorDiv(sa, 3600);
    if (iv == "n") return floorDiv(sb, 60) - floorDiv(sa, 60);
    if (iv == "s") return sb - sa;
    raiseVbError(vbErrInvalidCall);
}

Date fromUnixSeconds(double seconds) {
    // Flooring keeps the time of day positive for moments before 1970; -1 becomes the previous day
    // at 86399 seconds.
    const double days = std::floor(seconds / 86400.0);
    return join(static_cast<std::int64_t>(days) - kZeroDateUnixDays, seconds - days * 86400.0);
}

double toUnixSeconds(Date d) {
    const Parts p = split(d);
    // Taken from the raw value to keep fractions of a second, which split rounds away.
    const double frac = std::fabs(d.value - std::trunc(d.value)) * 86400.0;
    // When split has carried 86399.7 seconds into the next day, the raw fraction must count as 0,
    // or a whole day would be added twice.
    return static_cast<double>(p.day + kZeroDateUnixDays) * 86400.0 + (p.seconds == 0 && frac > 86399 ? 0 : frac);
}

Date NowUtc() { return fromUnixSeconds(static_cast<double>(std::time(nullptr))); }

Date Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Adding the zone's offset, daylight saving included, makes the UTC conversion yield local
    // clock time.
    return fromUnixSeconds(static_cast<double>(now + local.tm_gmtoff));
}

namespace {

// Writes value (0 <= value < 10^width) as width digits at out, with leading zeros.
void putDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string formatIso(Date d) {
    // Split in milliseconds, so p.seconds holds milliseconds here and a value that rounds up to
    // midnight moves the date as well.
    const Parts p = split(d, kSecondsPerDay * 1000);
    const Civil c = civilDay(p.day + kZeroDateUnixDays);
    const std::int64_t seconds = p.seconds / 1000, millis = p.seconds % 1000;
    const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
              second = static_cast<int>(seconds % 60);
    // Every value bound to a statement passes here: the digits are written in place, and only a year
    // past four digits (or before the era) takes the general formatter.
    if (c.year < 0 || c.year > 9999) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, hour, minute, second);
        return millis == 0 ? std::string(buf) : std::string(buf) + millisecondsSuffix(static_cast<int>(millis));
    }
    // Filled with blanks so that position 10, between date and time, needs no write of its own.
    std::string text(19, ' ');
    putDigits(text.data(), c.year, 4);
    text[4] = '-';
    putDigits(text.data() + 5, c.month, 2);
    text[7] = '-';
    putDigits(text.data() + 8, c.day, 2);
    putDigits(text.data() + 11, hour, 2);
    text[13] = ':';
    putDigits(text.data() + 14, minute, 2);
    text[16] = ':';
    putDigits(text.data() + 17, second, 2);
    if (millis != 0) text += millisecondsSuffix(static_cast<int>(millis));
    return text;
}

std::string millisecondsSuffix(int millis) {
    // The first of the four dots stays and the digits replace the rest: 7 gives ".007".
    std::string text(4, '.');
    putDigits(text.data() + 1, millis, 3);
    return text;
}

// The month must be 1 to 12, so callers normalise or check it first. Only the day may run over:
// February 31, 2026 counts as March 3.
std::int64_t daysSinceEpoch(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day first{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)}, 1d};
    return sys_days{first}.time_since_epoch().count() + (day - 1);
}

CivilDay civilDay(std::int64_t days) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return CivilDay{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    const year_month_day_last last{std::chrono::year{year},
                                   month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool isValidDay(int year, int month, int day) {
    // The month is tested before daysInMonth is called, which needs a real month; the order of
    // these conditions matters.
    return month >= 1 && month <= 12 && day >= 1 && year >= 100 && year <= 9999 && day <= daysInMonth(year, month);
}

}  // namespace kx::vb
