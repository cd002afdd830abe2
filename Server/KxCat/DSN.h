// The catalogue's data-access time-out: key "TimeOut" of application "Ordavia", section "DataAccess",
// read once per thread over a connection of its own and kept for the life of the process.
#pragma once
#include <cstdint>
#include <memory>

#include "Server/References/KxUtility03.h"

namespace kx::cat::DSN {

// The time-out in seconds; 0 for good when it cannot be read.
std::int32_t GetTimeOut(const std::shared_ptr<IKxSession>& session);
// Reads the value; a failure is raised with the source "GetTimeOutUtility " and the failure's own.
std::int32_t GetTimeOutUtility(const std::shared_ptr<IKxSession>& session);

}  // namespace kx::cat::DSN
