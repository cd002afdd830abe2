#include "Outside/KxLocale/AddressLayout.h"

#include <algorithm>
#include <array>
#include <iterator>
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

// The locality's lines, empty ones left out, at the end of lines.
void appendLocality(std::vector<std::string>& lines, Style style, const std::string& city, const std::string& state,
                    const std::string& postal) {
    const auto add = [&](std::string line) {
        if (!line.empty()) lines.push_back(std::move(line));
    };
    switch (style) {
        case Style::CityStatePostal: return add(join({city, join({state, postal}, " ")}, ", "));
        case Style::PostalCity: return add(join({postal, city, state}, " "));
        case Style::SeparateLines:
            add(city);
            add(state);
            return add(postal);
        case Style::LargestFirst:
            if (!postal.empty()) add("\u3012" + postal);
            return add(join({state, city}, " "));
        case Style::Generic: break;
    }
    add(join({city, state, postal}, " "));
}

// A part with the blanks around it removed (spaces only, as Trim), read where it stands.
std::string_view addressPartTrimmed(const std::string& part) {
    const auto first = part.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return std::string_view(part).substr(first, part.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string> layOutAddress(const PostalAddress& address, const icu::Locale& displayLocale) {
    const std::string country = vb::UCase(vb::Trim(address.countryCode));
    const Style style = styleOf(country);
    const auto trimmed = [](const std::string& s) { return std::string(addressPartTrimmed(s)); };
    const std::string city = trimmed(address.city), state = trimmed(address.stateOrProvince),
                      postal = trimmed(address.postalCode);

    // Each part is written once, where it goes; empty ones are left out.
    std::vector<std::string> lines;
    lines.reserve(kAddressLines);
    const auto addPart = [&](const std::string& part) {
        const std::string_view line = addressPartTrimmed(part);
        if (!line.empty()) lines.emplace_back(line);
    };
    const auto addNation = [&] {
        std::string nation = countryName(country, displayLocale);
        if (!nation.empty()) lines.push_back(std::move(nation));
    };
    if (style == Style::LargestFirst) {
        addNation();
        appendLocality(lines, style, city, state, postal);
        for (const auto& line : address.address) addPart(line);
        for (auto company = std::rbegin(address.companyName); company != std::rend(address.companyName); ++company)
            addPart(*company);
        addPart(address.contactName);
        return lines;
    }
    addPart(address.contactName);
    for (const auto& company : address.companyName) addPart(company);
    for (const auto& line : address.address) addPart(line);
    appendLocality(lines, style, city, state, postal);
    addNation();
    return lines;
}

}  // namespace kx::locale
