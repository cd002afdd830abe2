#include "Platform/ado/IsoDate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/com/ComError.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbErrors.h"

namespace kx::ado {
namespace {

constexpr std::int64_t kZeroDateDays = 25569;  // 1899-12-30, the zero date, to 1970-01-01
// 9999-12-31 23:59:59.999, the last moment of the date range, in milliseconds since 1970-01-01.
constexpr std::int64_t kLastMillis = 253402300799999;

bool digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// The automation date of a calendar day and time; extra: seconds to add (a fraction, a zone's offset).
std::optional<Date> dateOf(int y, int mo, int d, int h, int mi, int se, double extra) {
    if (!vb::isValidDay(y, mo, d) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    const double seconds = h * 3600.0 + mi * 60.0 + se + extra;
    if (seconds >= 0 && seconds < 86400 && y >= 1900) {
        // On and after the zero date the automation date is days plus the fraction of the day.
        return Date{static_cast<double>(vb::daysSinceEpoch(y, mo, d) + kZeroDateDays) + seconds / 86400.0};
    }
    return vb::fromUnixSeconds(static_cast<double>(vb::daysSinceEpoch(y, mo, d)) * 86400.0 + seconds);
}

// Reads "+HH", "+HH:MM", "+HHMM" or "Z" at i: the offset east of UTC in seconds.
bool readZone(std::string_view s, std::size_t i, double& offset) {
    if (i == s.size()) return true;
    if (s[i] == 'Z' && i + 1 == s.size()) return true;
    if (s[i] != '+' && s[i] != '-') return false;
    const int sign = s[i] == '-' ? -1 : 1;
    int h = 0, m = 0;
    if (!digits(s, i + 1, 2, h)) return false;
    std::size_t j = i + 3;
    if (j < s.size() && s[j] == ':') ++j;
    if (j < s.size() && (!digits(s, j, 2, m) || j + 2 != s.size())) return false;
    offset = sign * (h * 3600.0 + m * 60.0);
    return true;
}

}  // namespace

std::string IsoDate::format(Date d) {
    // From the zero date on, the milliseconds come straight from the day and its fraction; rounding
    // through whole seconds first would carry 23:59:59.999 into the next day, and past the range.
    const double exact =
        d.value >= 0 ? (d.value - static_cast<double>(kZeroDateDays)) * 86400000.0 : vb::toUnixSeconds(d) * 1000.0;
    // A date past the range's last millisecond is one only by rounding, and stays within it; a later
    // one the engines could store but no reader could read back.
    if (exact >= static_cast<double>(kLastMillis + 1)) raiseVbError(vbErrOverflow);
    const std::int64_t millis = std::min(kLastMillis, static_cast<std::int64_t>(std::llround(exact)));
    const std::int64_t seconds = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
    std::string text = vb::formatIso(vb::fromUnixSeconds(static_cast<double>(seconds)));
    if (const auto rest = static_cast<int>(millis - seconds * 1000); rest != 0) text += vb::millisecondsSuffix(rest);
    return text;
}

std::optional<Date> IsoDate::parse(std::string_view s) {
    if (s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':') {
        // The form both engines write, read without the general path.
        for (const std::size_t at : {0, 2, 5, 8, 11, 14, 17})
            if (static_cast<unsigned char>(s[at] - '0') > 9 || static_cast<unsigned char>(s[at + 1] - '0') > 9)
                return std::nullopt;
        const auto two = [&](std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
        return dateOf(two(0) * 100 + two(2), two(5), two(8), two(11), two(14), two(17), 0);
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (s.size() < 10 || !digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d))
        return std::nullopt;
    std::size_t i = 10;
    double fraction = 0;
    if (i < s.size() && (s[i] == ' ' || s[i] == 'T')) {
        if (!digits(s, i + 1, 2, h) || i + 3 >= s.size() || s[i + 3] != ':' || !digits(s, i + 4, 2, mi))
            return std::nullopt;
        i += 6;
        if (i < s.size() && s[i] == ':') {
            if (!digits(s, i + 1, 2, se)) return std::nullopt;
            i += 3;
            if (i < s.size() && s[i] == '.') {
                double scale = 0.1;
                for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
                    fraction += (s[i] - '0') * scale;
            }
        }
    }
    double offset = 0;
    if (!readZone(s, i, offset)) return std::nullopt;
    return dateOf(y, mo, d, h, mi, se, fraction - offset);
}

}  // namespace kx::ado
