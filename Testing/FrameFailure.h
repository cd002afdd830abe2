// Test helper: the error a failed operation left on a frame, its message number and location.
#pragma once
#include <string>

#include "Platform/com/VbErrors.h"
#include "Server/References/KxUtility03.h"

namespace kx::test {

inline std::string failure(const IKxFrame& object) {
    const auto e = object.Error();
    return std::to_string(e->Number() - vbObjectError) + " at [" + e->Location() + "]";
}

}  // namespace kx::test
