#include "Platform/com/VbString.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"

namespace kx::vb {
namespace {

using ascii::isAscii;

// The text as UTF-16 units: positions and lengths count these, as the platform's strings did.
icu::UnicodeString wide(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
}

std::string narrow(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Maps each code point on its own, so the length in UTF-16 units stays as it was (no "SS" for a sharp s):
// the runtime's case mapping is one character to one, and positions found in a folded text must hold in
// the original.
template <class Map>
icu::UnicodeString mapEach(const icu::UnicodeString& u, Map map) {
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        out.append(static_cast<UChar32>(map(c)));
        i += U16_LENGTH(c);
    }
    return out;
}

// The form in which a text comparison looks for one text in another (compare = 1).
icu::UnicodeString searchForm(const icu::UnicodeString& u, int compare) {
    if (!compare) return u;
    return mapEach(u, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
}

// Positions of the non-overlapping occurrences of key in hay, at most maxCount of them (-1: all).
std::vector<std::int32_t> findAll(const icu::UnicodeString& hay, const icu::UnicodeString& key, std::int32_t maxCount) {
    std::vector<std::int32_t> found;
    std::int32_t from = 0;
    while (maxCount == -1 || static_cast<std::int32_t>(found.size()) < maxCount) {
        const std::int32_t at = hay.indexOf(key, from);
        if (at < 0) break;
        found.push_back(at);
        from = at + key.length();
    }
    return found;
}

std::string fold(std::string_view s) {
    if (isAscii(s)) return ascii::upper(s);
    return narrow(wide(s).foldCase().toUpper(icu::Locale::getUS()));
}

}  // namespace

std::int32_t Len(std::string_view s) {
    if (isAscii(s)) return static_cast<std::int32_t>(s.size());
    return wide(s).length();
}

std::string LTrim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) {
    if (isAscii(s)) return fold(s);
    return narrow(mapEach(wide(s), [](UChar32 c) { return u_toupper(c); }));
}

std::string LCase(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    return narrow(mapEach(wide(s), [](UChar32 c) { return u_tolower(c); }));
}

std::string Mid(std::string_view s, std::int32_t start, std::int32_t length) {
    if (start < 1 || length < 0) raiseVbError(vbErrInvalidCall);
    if (isAscii(s)) {
        const auto from = static_cast<std::size_t>(start - 1);
        if (from >= s.size()) return "";
        return std::string(s.substr(from, static_cast<std::size_t>(length)));
    }
    const icu::UnicodeString u = wide(s);
    if (start - 1 >= u.length()) return "";
    return narrow(u.tempSubString(start - 1, length));
}

std::string Mid(std::string_view s, std::int32_t start) { return Mid(s, start, INT32_MAX); }

std::string Left(std::string_view s, std::int32_t length) {
    if (length < 0) raiseVbError(vbErrInvalidCall);
    return Mid(s, 1, length);
}

std::string Right(std::string_view s, std::int32_t length) {
    if (length < 0) raiseVbError(vbErrInvalidCall);
    const std::int32_t n = Len(s);
    if (length >= n) return std::string(s);
    return Mid(s, n - length + 1, length);
}

std::int32_t InStr(std::int32_t start, std::string_view s, std::string_view find, int compare) {
    if (start < 1) raiseVbError(vbErrInvalidCall);
    const icu::UnicodeString hay = searchForm(wide(s), compare);
    if (start > hay.length()) return 0;
    if (find.empty()) return start;
    const std::int32_t at = hay.indexOf(searchForm(wide(find), compare), start - 1);
    return at < 0 ? 0 : at + 1;
}

std::int32_t InStr(std::string_view s, std::string_view find, int compare) { return InStr(1, s, find, compare); }

std::int32_t InStrRev(std::string_view s, std::string_view find, std::int32_t start, int compare) {
    if (start == 0 || start < -1) raiseVbError(vbErrInvalidCall);
    const icu::UnicodeString hay = searchForm(wide(s), compare);
    const icu::UnicodeString needle = searchForm(wide(find), compare);
    const std::int32_t n = hay.length();
    if (start == -1) start = n;
    if (start > n) return 0;
    if (needle.isEmpty()) return start;
    // The match must end at or before position start.
    if (start < needle.length()) return 0;
    const std::int32_t at = hay.lastIndexOf(needle, 0, start);
    return at < 0 ? 0 : at + 1;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, std::int32_t start,
                    std::int32_t count, int compare) {
    if (start < 1 || count < -1) raiseVbError(vbErrInvalidCall);
    // Like the runtime, the result starts at position start: what stands before it is dropped.
    const icu::UnicodeString text = wide(s);
    if (start > text.length()) return "";
    const icu::UnicodeString rest = text.tempSubString(start - 1);
    if (find.empty() || count == 0) return narrow(rest);
    const icu::UnicodeString key = searchForm(wide(find), compare);
    const icu::UnicodeString replacement = wide(with);
    icu::UnicodeString out;
    std::int32_t from = 0;
    for (const std::int32_t at : findAll(searchForm(rest, compare), key, count)) {
        out.append(rest, from, at - from).append(replacement);
        from = at + key.length();
    }
    out.append(rest, from, rest.length() - from);
    return narrow(out);
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, std::int32_t limit, int compare) {
    if (limit < -1) raiseVbError(vbErrInvalidCall);
    std::vector<std::string> parts;
    if (s.empty() || limit == 0) return parts;
    if (delimiter.empty()) return {std::string(s)};
    const icu::UnicodeString text = wide(s);
    const icu::UnicodeString key = searchForm(wide(delimiter), compare);
    std::int32_t from = 0;
    for (const std::int32_t at : findAll(searchForm(text, compare), key, limit == -1 ? -1 : limit - 1)) {
        parts.push_back(narrow(text.tempSubString(from, at - from)));
        from = at + key.length();
    }
    parts.push_back(narrow(text.tempSubString(from)));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += delimiter;
        out += parts[i];
    }
    return out;
}

std::string Space(std::int32_t n) {
    if (n < 0) raiseVbError(vbErrInvalidCall);
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string String(std::int32_t n, char c) {
    if (n < 0) raiseVbError(vbErrInvalidCall);
    return std::string(static_cast<std::size_t>(n), c);
}

std::string FoldText(std::string_view s) { return fold(s); }

int CompareText(std::string_view a, std::string_view b) {
    const std::string fa = fold(a), fb = fold(b);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
}

// Names in configuration strings, registries and catalogues are compared all the time, and are ASCII as a rule.
bool EqualsText(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) return ascii::equalsIgnoringCase(a, b);
    return CompareText(a, b) == 0;
}

}  // namespace kx::vb
