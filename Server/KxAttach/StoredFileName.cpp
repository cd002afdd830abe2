#include "Server/KxAttach/StoredFileName.h"

#include <algorithm>

#include "Platform/com/VbString.h"

namespace kx::attach {

bool isBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
    return plain && vb::Len(name) <= kStoredNameLength;
}

}  // namespace kx::attach
