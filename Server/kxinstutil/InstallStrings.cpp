/*
 * Holds the utility's fixed texts and builds the registry path and the event log source from them,
 * so changing an entry also changes what those two produce.
 */
#include "Server/kxinstutil/InstallStrings.h"

#include <array>

#include "Platform/win/EventLog.h"

namespace kx::instutil {
namespace {

// Position matters: callers count from 1, so loadString(2) reads index 1, and an entry inserted in
// the middle would shift the numbers after it.
constexpr std::array<std::string_view, 10> kStrings = {
    "Ordavia",
    "SOFTWARE\\Halvory\\Zentavo",
    "Velmora Service 03",
    "KxService03",
    "Kxsvc03.exe",
    "Velmora Dispatch Service",
    "KxDISPATCH",
    "kxdispatchservice03.exe",
    "Deleting Virtual Directories...",
    "Stopping IIS Admin Service...",
};

}  // namespace

std::string loadString(int id) {
    return id >= 1 && id <= static_cast<int>(kStrings.size()) ? std::string(kStrings[id - 1]) : std::string();
}

std::string installerKey() { return "HKEY_LOCAL_MACHINE\\" + loadString(2); }

void logLastError(const win::EventLog& log, std::string_view tag, std::string_view text) {
    log.report(win::EventLog::Error, loadString(1) + " Install Utility", 0,
               std::string(tag) + ": " + std::string(text));
}

}  // namespace kx::instutil
