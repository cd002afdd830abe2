#include "Server/KxAttach/StoredFileName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <array>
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

// Whether the character's Unicode name makes it a stroke drawn as a slash: a solidus or slash of any size
// or weight ("BIG SOLIDUS", "VERY HEAVY REVERSE SOLIDUS", "DOUBLE SOLIDUS OPERATOR"), a mathematical
// diagonal, or a box-drawing diagonal (U+2572, which the confusable data leaves alone). A stroke
// enclosed in a circle or a square is a sign of its own and stays.
bool drawnAsSlash(UChar32 c) {
    std::array<char, 128> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, buffer.data(), buffer.size(), &status);
    if (U_FAILURE(status) || length <= 0) return false;
    const std::string_view name(buffer.data(), static_cast<std::size_t>(length));
    if (name.find("CIRCLE") != name.npos || name.find("SQUARE") != name.npos || name.find("QUAD") != name.npos)
        return false;
    if (name.starts_with("BOX DRAWINGS") && name.find("DIAGONAL") != name.npos) return true;
    return name.ends_with("SOLIDUS") || name.ends_with("SOLIDUS OPERATOR") || name.ends_with("SLASH") ||
           name.ends_with("DIAGONAL");
}

// Whether the character reads as "/" or "\": its compatibility form is one (the full-width solidus), or
// the confusable data maps it to one, or it is a stroke drawn as one. Letters are left out: the Katakana
// "ノ" and the ideograph "丿" map to "/" but are words of Japanese and Chinese names, and a name is never
// read as a path for holding them.
bool looksLikeSeparator(UChar32 c) {
    if (u_isalpha(c)) return false;
    if (drawnAsSlash(c)) return true;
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
// as "evilexe.pdf"; zero-width characters), line and paragraph separators, characters no font draws
// the same everywhere (private use) or that have no meaning yet (unassigned, noncharacters), characters
// ignored when text is drawn (U+034F, the Hangul fillers) but the variation selectors, which choose how
// the character before them is drawn (emoji, ideographs), overlay marks, and the characters that read as
// a path separator.
bool misleads(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED: return true;
        default: break;
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && !u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR))
        return true;
    return c == '/' || c == '\\' || u_getCombiningClass(c) == kOverlay || looksLikeSeparator(c);
}

// The braille pattern with no dots: a symbol, drawn as an empty cell.
constexpr UChar32 kBlankBraille = 0x2800;

// A character that shows nothing: a space of any width, one that is ignored when text is drawn (a
// variation selector alone), or the blank braille cell.
bool invisible(UChar32 c) {
    return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == kBlankBraille;
}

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

// A character drawn on or beside the one before it, or not at all: a combining mark of any kind, or a
// character ignored when drawn (a variation selector). Neither makes a dot anything but a dot to a reader.
bool drawnWithThePrevious(UChar32 c) {
    switch (u_charType(c)) {
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_COMBINING_SPACING_MARK: return true;
        default: return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

// Whether the name is "." or ".." in its compatibility form once the characters drawn with the previous
// one are left out: dot leaders (U+2024, U+2025), full-width (U+FF0E) and small (U+FE52) full stops become
// dots wherever names are compared in that form, and "..\uFE0F" or "..\u0307" shows as "..".
bool readsAsDots(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) return true;
    const icu::UnicodeString compatible =
        nfkc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size())), status);
    if (U_FAILURE(status)) return true;
    icu::UnicodeString shown;
    for (std::int32_t i = 0; i < compatible.length(); i = compatible.moveIndex32(i, 1)) {
        const UChar32 c = compatible.char32At(i);
        if (!drawnWithThePrevious(c)) shown.append(c);
    }
    return shown == u"." || shown == u"..";
}

}  // namespace

bool isBareFileName(std::string_view name) {
    if (name.size() > kStoredNameLength || vb::Trim(name).empty()) return false;
    return showsAsItIs(name) && !readsAsDots(name);
}

}  // namespace kx::attach
