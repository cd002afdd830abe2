// The name under which the web tier stores an attached file, as the attachment records accept it.
// The name may later be joined to the attachment folder and the file mailed to a supplier, so it
// must name a file in that folder and nothing else.
#pragma once
#include <cstddef>
#include <string_view>

namespace kx::attach {

// The longest name accepted, in bytes of UTF-8: the longest name a file system takes for a file (and
// within the width of the record's column, which counts UTF-16 units).
inline constexpr std::size_t kStoredNameLength = 255;

// A bare file name: well-formed UTF-8, not empty nor only spaces or invisible characters, not "." or ".."
// in its compatibility form less its combining marks and characters ignored when drawn, no "/" or "\" nor
// a character that reads as one (by its compatibility form, ICU's confusable data or its name as a stroke
// drawn as a slash, letters aside), no control or format character (bidirectional controls and zero-width
// characters included), no character ignored when drawn but a variation selector, no private-use or
// unassigned code point, no line or paragraph separator nor overlay mark, at most kStoredNameLength bytes
// long.
bool isBareFileName(std::string_view name);

}  // namespace kx::attach
