// The title every class of the receiving library returns from DLLName.
#pragma once
#include <string_view>

namespace kx::rcv {

inline constexpr std::string_view kRcvTitle = "KxRcv03";

}  // namespace kx::rcv
