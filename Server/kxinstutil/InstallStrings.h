// The installation utility's texts by number, and its error logger.
#pragma once
#include <string>
#include <string_view>

namespace kx::win {
class EventLog;
}

namespace kx::instutil {

// The string table: 1 product name, 2 the installer's key below HKEY_LOCAL_MACHINE, 3-5 the application
// service (display name, service name, program), 6-8 the dispatch service, 9-10 uninstall status texts.
std::string loadString(int id);

// The installer's key as a full registry path.
std::string installerKey();

// One error entry in the Application log, source "Ordavia Install Utility": the tag ("StopNTService:
// OpenService") and the system's text for the failure.
void logLastError(const win::EventLog& log, std::string_view tag, std::string_view text);

}  // namespace kx::instutil
