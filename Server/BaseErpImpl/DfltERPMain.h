// Module modDfltERPMain: what all objects of the default ERP implementation on one thread share: the
// debug flag and the setting it was read from, and the error last recorded; with the debug setting's
// reader, the event-log writers and the maker of error objects.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::baseerpimpl::DfltERPMain {

struct ThreadState {
    bool debug = false;
    std::string debugSetting;  // empty until a value was read
    std::shared_ptr<IERPError> lastError;
};

// This thread's state.
ThreadState& state();

// Reads "ERP Debug" (application "Ordavia", section "Startup") through "KxCom.AppIni" while no value
// was read on this thread: on when the value is "True", off for any other value, on when there is no
// such row, off when the configuration class cannot be created or read.
void LoadDebugSetting();
// An information entry in the application event log when the debug flag is on.
void LogDebug(const std::string& message);
// An error entry in the application event log, whatever the flag.
void LogError(const std::string& message);
// A new error object; the number is set last, so it wins over a number a numeric description set.
std::shared_ptr<IERPError> NewERPError(std::int32_t number, const std::string& objectName, const std::string& method,
                                       const Variant& description);

}  // namespace kx::baseerpimpl::DfltERPMain
