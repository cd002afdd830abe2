#include "Outside/KxLocale/DateTimeFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>
#include <utility>

#include "Outside/KxLocale/FormatterCache.h"
#include "Outside/KxLocale/Locales.h"
#include "Outside/KxLocale/TimeZones.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbDate.h"

namespace kx::locale {
namespace {

constexpr std::int32_t kNumericDate = 1;
constexpr std::int32_t kMediumDate = 2;

std::unique_ptr<icu::DateFormat> patternFormat(const icu::Locale& locale, std::int32_t code) {
    UErrorCode status = U_ZERO_ERROR;
    if (code == kMediumDate) {
        std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
        if (!format) raiseError(vbErrInvalidCall, "KxLocale03", "No medium date format for the locale");
        return format;
    }
    if (code != kNumericDate)
        raiseError(vbErrInvalidCall, "KxLocale03", "Unknown date format code " + std::to_string(code));
    // The locale's numeric date with a four-digit year: 1/5/2026, 05.01.2026, 05/01/2026, 2026/01/05.
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    check(status, "The date pattern generator");
    const icu::UnicodeString pattern = generator->getBestPattern(u"yyyyMMdd", status);
    check(status, "The numeric date pattern");
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    check(status, "The numeric date format");
    return format;
}

// The date format of the locale and code, in universal time: a stored date is a wall-clock reading
// with no zone, so formatted in universal time it shows as it is. Kept per thread.
icu::DateFormat& dateFormat(std::int32_t localeId, std::int32_t code) {
    thread_local FormatterCache<std::pair<std::int32_t, std::int32_t>, icu::DateFormat> kept;
    return kept.get({localeId, code}, [&] {
        auto format = patternFormat(localeOf(localeId), code);
        format->adoptTimeZone(icu::TimeZone::createTimeZone(u"Etc/UTC"));
        return format;
    });
}

}  // namespace

Date DateTimeFormatter::ConvertTimeZone(std::int32_t FromTimeZoneID, Date DateTime, std::int32_t ToTimeZoneID) {
    return convertWallTime(FromTimeZoneID, DateTime, ToTimeZoneID);
}

std::string DateTimeFormatter::FormatDate(std::int32_t LocaleID, std::int32_t DateFormat, Date Value) {
    icu::DateFormat& format = dateFormat(LocaleID, DateFormat);
    const UDate millis = std::round(vb::toUnixSeconds(Value) * 1000.0);
    icu::UnicodeString text;
    format.format(millis, text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

Date DateTimeFormatter::convertTimeZoneInto(std::int32_t from, Date value, std::int32_t to, Variant& converted) {
    const Date result = ConvertTimeZone(from, value, to);
    if (!converted.isMissing()) converted = Variant(result);
    return result;
}

std::string DateTimeFormatter::formatDateInto(std::int32_t localeId, std::int32_t format, Date value, Variant& text) {
    std::string result = FormatDate(localeId, format, value);
    if (!text.isMissing()) text = Variant(result);
    return result;
}

const DispatchTable& DateTimeFormatter::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<DateTimeFormatter>()
            .method("ConvertTimeZone", &DateTimeFormatter::convertTimeZoneInto, {Variant::missing()})
            .method("FormatDate", &DateTimeFormatter::formatDateInto, {Variant::missing()})
            .method("FormatLocalDate", &DateTimeFormatter::formatDateInto, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxLocale03.DateTimeFormatter", DateTimeFormatter);

}  // namespace kx::locale
