#include "Platform/ado/LikePattern.h"

namespace kx::ado {

std::string LikePattern::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

std::string LikePattern::condition(std::string_view engine, std::string_view column) {
    const std::string col(column);
    if (engine == "PostgreSQL")
        return "LOWER(" + col + " COLLATE \"C\") LIKE LOWER(CAST(? AS TEXT) COLLATE \"C\") ESCAPE '\\'";
    return "LOWER(" + col + ") LIKE LOWER(?) ESCAPE '\\'";
}

LikePattern::Range LikePattern::caseFoldedRange(std::string_view pattern) {
    Range range;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' || c == '_') break;
        if (c == '\\' && i + 1 < pattern.size()) c = pattern[++i];
        range.low += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    range.high = range.low;
    while (!range.high.empty() && static_cast<unsigned char>(range.high.back()) == 0xff) range.high.pop_back();
    if (!range.high.empty()) range.high.back() = static_cast<char>(static_cast<unsigned char>(range.high.back()) + 1);
    return range;
}

}  // namespace kx::ado
