#include "Outside/KxLocale/AddressLayout.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "Platform/com/VbString.h"

namespace kx::locale {
namespace {

enum class Style { CityStatePostal, PostalCity, SeparateLines, LargestFirst, Generic };

struct CountryStyle {
    std::string_view country;
    Style style;
};

constexpr std::array<CountryStyle, 22> kStyles{{
    {"US", Style::CityStatePostal}, {"CA", Style::CityStatePostal}, {"AU", Style::CityStatePostal},
    {"DE", Style::PostalCity},      {"AT", Style::PostalCity},      {"CH", Style::PostalCity},
    {"FR", Style::PostalCity},      {"IT", Style::PostalCity},      {"ES", Style::PostalCity},
    {"NL", Style::PostalCity},      {"BE", Style::PostalCity},      {"LU", Style::PostalCity},
    {"DK", Style::PostalCity},      {"SE", Style::PostalCity},      {"NO", Style::PostalCity},
    {"FI", Style::PostalCity},      {"PL", Style::PostalCity},      {"PT", Style::PostalCity},
    {"CZ", Style::PostalCity},      {"GB", Style::SeparateLines},   {"IE", Style::SeparateLines},
    {"JP", Style::LargestFirst},
}};

Style styleOf(const std::string& country) {
    const auto found =
        std::find_if(kStyles.begin(), kStyles.end(), [&](const auto& s) { return s.country == country; });
    return found == kStyles.end() ? Style::Generic : found->style;
}

// The parts that are not empty, separated by sep.
std::string join(std::initializer_list<std::string> parts, std::string_view sep) {
    std::string text;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += sep;
        text += part;
    }
    return text;
}

std::string icuCountryName(const std::string& code, const icu::Locale& displayLocale) {
    icu::UnicodeString name;
    icu::Locale("", code.c_str()).getDisplayCountry(displayLocale, name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8.empty() ? code : utf8;
}

// ICU's name of a country in a language: data that does not change while the process runs, looked up once
// per thread (the lookup costs more than the rest of an address's layout). The codes come from the data,
// so the names kept are bounded.
std::string countryName(const std::string& code, const icu::Locale& displayLocale) {
    if (code.empty()) return "";
    constexpr std::size_t kNamesKept = 1024;
    thread_local std::map<std::string, std::string, std::less<>> names;
    std::string key = std::string(displayLocale.getName()) + '\0' + code;
    if (const auto it = names.find(key); it != names.end()) return it->second;
    if (names.size() >= kNamesKept) names.clear();
    return names.emplace(std::move(key), icuCountryName(code, displayLocale)).first->second;
}

std::vector<std::string> locality(Style style, const std::string& city, const std::string& state,
                                  const std::string& postal) {
    switch (style) {
        case Style::CityStatePostal: return {join({city, join({state, postal}, " ")}, ", ")};
        case Style::PostalCity: return {join({postal, city, state}, " ")};
        case Style::SeparateLines: return {city, state, postal};
        case Style::LargestFirst: return {postal.empty() ? "" : "\u3012" + postal, join({state, city}, " ")};
        case Style::Generic: break;
    }
    return {join({city, state, postal}, " ")};
}

}  // namespace

std::vector<std::string> layOutAddress(const PostalAddress& address, const icu::Locale& displayLocale) {
    const std::string country = vb::UCase(vb::Trim(address.countryCode));
    const Style style = styleOf(country);
    const auto trimmed = [](const std::string& s) { return vb::Trim(s); };

    std::vector<std::string> people{trimmed(address.contactName)};
    for (const auto& company : address.companyName) people.push_back(trimmed(company));
    std::vector<std::string> street;
    for (const auto& line : address.address) street.push_back(trimmed(line));
    const auto place =
        locality(style, trimmed(address.city), trimmed(address.stateOrProvince), trimmed(address.postalCode));
    const std::string nation = countryName(country, displayLocale);

    std::vector<std::string> lines;
    if (style == Style::LargestFirst) {
        lines.push_back(nation);
        lines.insert(lines.end(), place.begin(), place.end());
        lines.insert(lines.end(), street.begin(), street.end());
        lines.insert(lines.end(), people.rbegin(), people.rend());
    } else {
        lines = people;
        lines.insert(lines.end(), street.begin(), street.end());
        lines.insert(lines.end(), place.begin(), place.end());
        lines.push_back(nation);
    }
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

}  // namespace kx::locale
