// The title every class of the reconciliation library returns from DLLName.
#pragma once
#include <string_view>

namespace kx::recpo {

inline constexpr std::string_view kRecPOTitle = "KxRecPO03";

}  // namespace kx::recpo
