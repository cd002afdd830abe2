// What every class of the common library shares: its title and the record frame it is built on.
#pragma once
#include <cstdint>
#include <string_view>

#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxCom03.h"

namespace kx::com {

// The title every class of the library returns from DLLName.
inline constexpr std::string_view kComTitle = "Velmora Common Ordavia Library 03";

// The run-time's "Permission denied": another user's cards, an organization outside the session's tree.
inline constexpr std::int32_t kPermissionDenied = 70;

using utility::FieldSpec;
using utility::FieldType;
using utility::RecordFrame;
using utility::TextRule;

}  // namespace kx::com
