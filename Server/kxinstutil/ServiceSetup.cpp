/*
 * Starts, stops, creates and deletes services by name through the service manager, turning the
 * platform's exceptions from those calls into result codes. Starting and stopping call
 * ControlDependentNTServices, which calls back into StartNTService or StopNTService, so a whole
 * tree of dependents is walked by mutual recursion. KxInstall ties this to the setup: it reads the
 * component mask from the registry, then creates the matching services and starts one of them.
 * Nothing is cached, so each call asks the manager or the registry afresh.
 */
#include "Server/kxinstutil/ServiceSetup.h"

#include "Platform/com/ComError.h"
#include "Platform/service/ServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/InstallDirectory.h"
#include "Server/kxinstutil/InstallStrings.h"

namespace kx::instutil {
namespace {

constexpr std::chrono::milliseconds kStopWait{20000};
constexpr std::chrono::milliseconds kPoll{1000};
constexpr std::int32_t kStartMode = 1;
constexpr std::int32_t kStopMode = 2;

}  // namespace

ServiceSetup::ServiceSetup(service::ServiceManager& services, win::Registry& registry, const win::EventLog& log,
                           Wait wait)
    : services_(services), registry_(registry), log_(log), wait_(std::move(wait)) {}

// Looks the service up before any other call on it. The function's name becomes the first half of
// the log tag, so an entry shows which operation met the missing service.
bool ServiceSetup::opened(const std::string& name, const char* function) {
    if (services_.exists(name)) return true;
    logLastError(log_, std::string(function) + ":OpenService", "The service " + name + " does not exist.");
    return false;
}

std::int32_t ServiceSetup::StartNTService(const std::string& name) {
    if (!opened(name, "StartNTService")) return -1;
    // A service that is starting, running or stopping counts as success here, and its dependents
    // are then not looked at. This also ends the recursion at dependents that are already up.
    if (services_.state(name) != service::ServiceState::Stopped) return 0;
    try {
        services_.start(name);
    } catch (const ComError& e) {
        logLastError(log_, "StartNTService:StartService", e.description());
        return -1;
    }
    // Dependents come after the service they need has been started. Their results are not tested,
    // so one that fails to start leaves only its log entry and this call still gives 0.
    ControlDependentNTServices(name, kStartMode);
    return 0;
}

std::int32_t ServiceSetup::StopNTService(const std::string& name) {
    if (!opened(name, "StopNTService")) return -1;
    try {
        services_.stop(name);
    } catch (const ComError& e) {
        // Only this error leads to a second attempt: the dependents are stopped, then the service
        // again. Other errors are not logged; the state queried below decides the result.
        if (e.number() == service::serviceErrDependentsRunning) {
            ControlDependentNTServices(name, kStopMode);
            try {
                services_.stop(name);
            } catch (const ComError&) {}
        }
    }
    service::ServiceState state = services_.state(name);
    if (state == service::ServiceState::Stopped) return 0;
    // At most 20 waits of one second, 20000 / 1000, ending early once the service reports stopped.
    // Dependents stopped above have had their own waits by then, so a service with one slow
    // dependent can take about 40 seconds.
    for (std::chrono::milliseconds spent{0}; state != service::ServiceState::Stopped && spent < kStopWait;
         spent += kPoll) {
        wait_(kPoll);
        state = services_.state(name);
    }
    return 1;
}

std::int32_t ServiceSetup::IsNTServiceStopped(const std::string& name) {
    if (!opened(name, "IsNTServiceStopped")) return -1;
    return services_.state(name) == service::ServiceState::Stopped ? 1 : 0;
}

std::int32_t ServiceSetup::ControlDependentNTServices(const std::string& name, std::int32_t mode) {
    if (!opened(name, "ControlDependentNTServices")) return -1;
    if (mode == kStopMode)
        for (const std::string& dependent : services_.dependents(name, true)) StopNTService(dependent);
    if (mode == kStartMode)
        for (const std::string& dependent : services_.dependents(name, false)) StartNTService(dependent);
    return 0;
}

std::int32_t ServiceSetup::create(const std::string& name, const std::string& displayName, const std::string& program,
                                  bool interactive) {
    if (services_.exists(name)) return 1;
    try {
        // A failure is logged and goes no further, so a caller cannot learn of it from the result.
        services_.create({name, displayName, program, true, interactive});
    } catch (const ComError& e) {
        logLastError(log_, "CreateNTService:CreateService", e.description());
    }
    return 1;
}

std::int32_t ServiceSetup::CreateNTService(const std::string& name, const std::string& displayName,
                                           const std::string& program) {
    return create(name, displayName, program, false);
}

std::int32_t ServiceSetup::CreateNTServiceA(const std::string& name, const std::string& displayName,
                                            const std::string& program) {
    return create(name, displayName, program, true);
}

// Does not stop the service; Uninstall::stopAndDelete does that beforehand.
std::int32_t ServiceSetup::DeleteNTService(const std::string& name) {
    if (!opened(name, "DeleteNTService")) return -1;
    try {
        services_.remove(name);
    } catch (const ComError& e) {
        logLastError(log_, "DeleteNTService:DeleteService", e.description());
        return -1;
    }
    return 0;
}

std::int32_t ServiceSetup::ReadCompItems() const {
    const auto value = registry_.read(installerKey(), "CompItems");
    if (!value) return 0;
    switch (value->type) {
        // The low byte alone counts and keeps its sign: 0x10D gives 13, which is 8 + 4 + 1, so all
        // three components; 0xFF gives -1, in which every bit is set.
        case win::RegType::DWord: return static_cast<signed char>(value->dword & 0xFF);
        case win::RegType::String:
        // The character's code is the mask, not the digit it shows: "5" gives 53, whose bits
        // include 1 and 4 but not 8.
        case win::RegType::ExpandString: return value->text.empty() ? 0 : static_cast<signed char>(value->text.front());
        default: return value->bytes.empty() ? 0 : static_cast<signed char>(value->bytes.front());
    }
}

void ServiceSetup::KxInstall(const std::string& commandLine) {
    const std::int32_t mask = ReadCompItems();
    const std::string directory = GetInstallDirectory(commandLine);
    if (IsComponentSelected(mask, kDispatchService))
        CreateNTServiceA(loadString(7), loadString(6), directory + "/" + loadString(8));
    // The web server part brings the application service with it, so a mask of 1 creates and
    // starts it just as 4 does. Creation must precede the start, which looks the service up by
    // name. A service that existed already is started too.
    if (IsComponentSelected(mask, kApplicationService) || IsComponentSelected(mask, kWebServer)) {
        CreateNTService(loadString(4), loadString(3), directory + "/" + loadString(5));
        StartNTService(loadString(4));
    }
}

}  // namespace kx::instutil
