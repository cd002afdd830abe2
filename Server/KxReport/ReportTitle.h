// The title every class of the report library returns from DLLName, and the library's namespace (the
// report kit has kx::report, so the library takes kx::reports).
#pragma once
#include <string_view>

namespace kx::reports {

inline constexpr std::string_view kReportTitle = "KxReport03";

}  // namespace kx::reports
