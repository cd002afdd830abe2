// The title every class of the order-response library answers DLLName with.
#pragma once
#include <string_view>

namespace kx::poresack {

inline constexpr std::string_view kResAckTitle = "KxPOResAck03";

}  // namespace kx::poresack
