// The title every class of the purchase-order library returns from DLLName.
#pragma once
#include <string_view>

namespace kx::po {

inline constexpr std::string_view kPOTitle = "KxPO03";

}  // namespace kx::po
