// The name under which the web tier stores an attached file, as the attachment records accept it.
// The name may later be joined to the attachment folder and the file mailed to a supplier, so it
// must name a file in that folder and nothing else.
#pragma once
#include <string_view>

namespace kx::attach {

// The longest name accepted, in UTF-16 units: the width of the record's column.
inline constexpr int kStoredNameLength = 255;

// A bare file name: well-formed UTF-8, not empty nor only spaces or invisible characters, not "." or "..",
// no "/" or "\" nor a character that reads as one (by its compatibility form or ICU's confusable data,
// letters aside), no control or format character (bidirectional controls and zero-width characters
// included), no line or paragraph separator nor overlay mark, at most kStoredNameLength long.
bool isBareFileName(std::string_view name);

}  // namespace kx::attach
