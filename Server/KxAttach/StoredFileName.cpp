#include "Server/KxAttach/StoredFileName.h"

#include <algorithm>

#include "Platform/com/VbString.h"

namespace kx::attach {
namespace {

// Characters that make a name show as something other than it is: the bidirectional controls, which
// reorder what follows them ("evil\u202Efdp.exe" shows as "evilexe.pdf"), and the look-alikes of "/"
// and "\", which make a bare name look like a path.
constexpr std::string_view kMisleading[] = {
    "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",  // embeddings and overrides
    "\u2066", "\u2067", "\u2068", "\u2069",            // isolates
    "\u200E", "\u200F",                                // marks
    "\u2215", "\u2044", "\uFF0F", "\u29F8",            // slashes
    "\uFF3C", "\u2216", "\u29F5", "\u29F9",            // backslashes
};

bool misleads(std::string_view name) {
    return std::any_of(std::begin(kMisleading), std::end(kMisleading),
                       [&](std::string_view c) { return name.find(c) != std::string_view::npos; });
}

}  // namespace

bool isBareFileName(std::string_view name) {
    if (vb::Trim(name).empty() || name == "." || name == "..") return false;
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
    return plain && !misleads(name) && vb::Len(name) <= kStoredNameLength;
}

}  // namespace kx::attach
