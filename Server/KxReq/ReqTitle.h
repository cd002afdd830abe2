// The title every class of the requisition library returns from DLLName.
#pragma once
#include <string_view>

namespace kx::req {

inline constexpr std::string_view kReqTitle = "Velmora Requisition 03";

}  // namespace kx::req
