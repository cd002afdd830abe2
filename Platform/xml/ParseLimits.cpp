#include "Platform/xml/ParseLimits.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "Platform/win/ProfileFile.h"

namespace kx::xml {
namespace {

constexpr const char* kSettingsFile = "KxINFO03.INI";
constexpr const char* kSection = "XML";
constexpr std::int32_t kValueBuffer = 64;

template <class T>
T readNumber(const win::ProfileFile& ini, const char* key, T fallback) {
    const std::string text = ini.getString(kSection, key, "", kValueBuffer);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return fallback;
    return value;
}

}  // namespace

ParseLimits ParseLimits::fromSettings() {
    const win::ProfileFile ini(kSettingsFile);
    ParseLimits limits;
    limits.maxBytes = readNumber<std::int64_t>(ini, "MaxDocumentBytes", kDefaultMaxBytes);
    limits.maxDepth = std::min(readNumber<int>(ini, "MaxElementDepth", kDefaultMaxDepth), kParserMaxDepth);
    limits.maxAttributes = readNumber<int>(ini, "MaxElementAttributes", kDefaultMaxAttributes);
    limits.prohibitDtd = ini.getString(kSection, "ProhibitDTD", "0", kValueBuffer) == "1";
    return limits;
}

}  // namespace kx::xml
