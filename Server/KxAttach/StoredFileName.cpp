#include "Server/KxAttach/StoredFileName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <memory>
#include <string>

#include "Platform/com/VbString.h"

namespace kx::attach {
namespace {

// The overlay marks (canonical combining class 1) are drawn through the character before them: a slash
// overlay turns any letter into one that is crossed like a path separator.
constexpr std::uint8_t kOverlay = 1;

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// The confusable data's checker, made once: building it reads ICU's data, and the skeleton call only
// reads the checker, so every thread may share it.
const USpoofChecker* spoofChecker() {
    static const std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerClose> made(uspoof_open(&status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return checker.get();
}

bool holdsSeparator(const icu::UnicodeString& text) { return text.indexOf(u'/') >= 0 || text.indexOf(u'\\') >= 0; }

// Whether the character reads as "/" or "\": its compatibility form is one (the full-width solidus), or
// the confusable data maps it to one. Letters are left out: the Katakana "ノ" and the ideograph "丿" map to
// "/" but are words of Japanese and Chinese names, and a name is never read as a path for holding them.
bool looksLikeSeparator(UChar32 c) {
    if (u_isalpha(c)) return false;
    // Without ICU's data no character can be cleared, so none is let through.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const USpoofChecker* checker = spoofChecker();
    if (U_FAILURE(status) || !checker) return true;
    const icu::UnicodeString one(c);
    const icu::UnicodeString compatible = nfkc->normalize(one, status);
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(checker, 0, one, skeleton, &status);
    return U_FAILURE(status) || holdsSeparator(compatible) || holdsSeparator(skeleton);
}

// Characters that make a name show as something other than it is, or as nothing: controls and format
// characters (the bidirectional controls, which reorder what follows them, "evil\u202Efdp.exe" showing
// as "evilexe.pdf"; zero-width characters), line and paragraph separators, overlay marks, and the
// characters that read as a path separator.
bool misleads(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR: return true;
        default: break;
    }
    return c == '/' || c == '\\' || u_getCombiningClass(c) == kOverlay || looksLikeSeparator(c);
}

// A character that shows nothing: a space of any width, or one that is ignored when text is drawn.
bool invisible(UChar32 c) { return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }

// Whether the name is well-formed UTF-8 with no misleading character and something visible in it.
bool showsAsItIs(std::string_view name) {
    bool visible = false;
    const auto* text = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(text, i, length, c);
        if (c < 0 || misleads(c)) return false;
        visible = visible || !invisible(c);
    }
    return visible;
}

}  // namespace

bool isBareFileName(std::string_view name) {
    if (vb::Trim(name).empty() || name == "." || name == "..") return false;
    return showsAsItIs(name) && vb::Len(name) <= kStoredNameLength;
}

}  // namespace kx::attach
