// Small text helpers for what is known to be ASCII, or where only ASCII matters: the fast paths of
// case folding and the blank trimming of the configuration formats. Text with other characters
// goes through VbString's ICU functions.
#pragma once
#include <string>
#include <string_view>

namespace kx::ascii {

// Without an early exit, so the compiler can test many bytes at a time: scripts ask for the length of
// long texts inside loops.
inline bool isAscii(std::string_view s) {
    unsigned char seen = 0;
    for (const unsigned char c : s) seen |= c;
    return seen < 0x80;
}

// Upper case of the letters a to z; every other byte as it is.
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

// Equal but for the case of the letters a to z.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Without leading and trailing spaces and tabs.
inline std::string_view trimBlanks(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace kx::ascii
