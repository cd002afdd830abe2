#include "Outside/KxLocale/TimeZones.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <memory>

#include "Outside/KxLocale/FormatterCache.h"
#include "Outside/KxLocale/Locales.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbDate.h"

namespace kx::locale {
namespace {

constexpr std::array<ZoneEntry, 30> kZones{{
    {0, "Etc/GMT+12", "(UTC-12:00) International Date Line West"},
    {1, "Pacific/Pago_Pago", "(UTC-11:00) Samoa"},
    {2, "Pacific/Honolulu", "(UTC-10:00) Hawaii"},
    {3, "America/Anchorage", "(UTC-09:00) Alaska"},
    {4, "America/Los_Angeles", "(UTC-08:00) Pacific Time (US and Canada)"},
    {5, "America/Denver", "(UTC-07:00) Mountain Time (US and Canada)"},
    {6, "America/Phoenix", "(UTC-07:00) Arizona"},
    {7, "America/Chicago", "(UTC-06:00) Central Time (US and Canada)"},
    {8, "America/Mexico_City", "(UTC-06:00) Mexico City"},
    {9, "America/New_York", "(UTC-05:00) Eastern Time (US and Canada)"},
    {10, "America/Bogota", "(UTC-05:00) Bogota, Lima"},
    {11, "America/Halifax", "(UTC-04:00) Atlantic Time (Canada)"},
    {12, "America/St_Johns", "(UTC-03:30) Newfoundland"},
    {13, "America/Sao_Paulo", "(UTC-03:00) Brasilia"},
    {14, "Atlantic/Azores", "(UTC-01:00) Azores"},
    {15, "Etc/UTC", "(UTC) Coordinated Universal Time"},
    {16, "Europe/London", "(UTC+00:00) London, Dublin, Lisbon"},
    {17, "Europe/Berlin", "(UTC+01:00) Berlin, Vienna, Zurich"},
    {18, "Europe/Paris", "(UTC+01:00) Paris, Brussels, Madrid"},
    {19, "Europe/Athens", "(UTC+02:00) Athens, Bucharest"},
    {20, "Africa/Johannesburg", "(UTC+02:00) Johannesburg"},
    {21, "Europe/Moscow", "(UTC+03:00) Moscow"},
    {22, "Asia/Dubai", "(UTC+04:00) Abu Dhabi, Dubai"},
    {23, "Asia/Kolkata", "(UTC+05:30) Mumbai, New Delhi"},
    {24, "Asia/Shanghai", "(UTC+08:00) Beijing, Hong Kong"},
    {25, "Asia/Singapore", "(UTC+08:00) Singapore"},
    {26, "Asia/Tokyo", "(UTC+09:00) Tokyo"},
    {27, "Australia/Adelaide", "(UTC+09:30) Adelaide"},
    {28, "Australia/Sydney", "(UTC+10:00) Sydney, Melbourne"},
    {29, "Pacific/Auckland", "(UTC+12:00) Auckland"},
}};

std::unique_ptr<icu::BasicTimeZone> makeZone(std::int32_t zoneId) {
    const std::string name = zoneOf(zoneId);
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(tz.get());
    if (basic == nullptr || *tz == icu::TimeZone::getUnknown())
        raiseError(vbErrInvalidCall, "KxLocale03", "Time zone " + name + " is not in this machine's zone data");
    tz.release();
    return std::unique_ptr<icu::BasicTimeZone>(basic);
}

// The zone of the id, kept per thread (a zone caches its transitions as it answers).
const icu::BasicTimeZone& zone(std::int32_t zoneId) {
    thread_local FormatterCache<std::int32_t, icu::BasicTimeZone> kept;
    return kept.get(zoneId, [&] { return makeZone(zoneId); });
}

// Wall-clock milliseconds: the date's clock reading counted as if it were universal time.
UDate wallMillis(Date d) { return std::round(vb::toUnixSeconds(d) * 1000.0); }

}  // namespace

std::span<const ZoneEntry> zoneTable() { return kZones; }

std::string zoneOf(std::int32_t zoneId) {
    for (const auto& entry : kZones) {
        if (entry.id == zoneId) return entry.zone;
    }
    raiseError(vbErrInvalidCall, "KxLocale03", "Unknown time zone id " + std::to_string(zoneId));
}

Date convertWallTime(std::int32_t from, Date wall, std::int32_t to) {
    const icu::BasicTimeZone& fromZone = zone(from);
    const icu::BasicTimeZone& toZone = zone(to);
    const UDate local = wallMillis(wall);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    fromZone.getOffsetFromLocal(local, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
    check(status, "The zone offset of a local time");
    const UDate instant = local - raw - dst;
    toZone.getOffset(instant, false, raw, dst, status);
    check(status, "The zone offset of a moment");
    return vb::fromUnixSeconds((instant + raw + dst) / 1000.0);
}

}  // namespace kx::locale
