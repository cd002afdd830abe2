#include "Outside/KxLocale/Locales.h"

#include <unicode/uloc.h>

#include <memory>

#include "Outside/KxLocale/FormatterCache.h"
#include "Platform/com/ComError.h"

namespace kx::locale {
namespace {

std::unique_ptr<icu::Locale> makeLocale(std::int32_t localeId) {
    if (localeId == 0) return std::make_unique<icu::Locale>("en", "US");
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = uloc_getLocaleForLCID(static_cast<std::uint32_t>(localeId), name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0)
        raiseError(vbErrInvalidCall, "KxLocale03", "Unknown locale id " + std::to_string(localeId));
    return std::make_unique<icu::Locale>(name);
}

}  // namespace

// ICU's locale of an id does not change while the process runs: each thread builds it once (the
// lookup and ICU's own parsing of the name cost more than laying out an address) and hands out copies.
icu::Locale localeOf(std::int32_t localeId) {
    thread_local FormatterCache<std::int32_t, icu::Locale> kept;
    return kept.get(localeId, [&] { return makeLocale(localeId); });
}

void check(int icuStatus, const char* what) {
    const auto status = static_cast<UErrorCode>(icuStatus);
    if (U_FAILURE(status))
        raiseError(vbErrInvalidCall, "KxLocale03", std::string(what) + " failed: " + u_errorName(status));
}

}  // namespace kx::locale
