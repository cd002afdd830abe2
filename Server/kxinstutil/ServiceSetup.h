// The product's services: control of services through the platform's service manager, and the setup
// of the two services by the components chosen at setup ("CompItems" in the installer's key).
//
// Results keep the values callers read, odd senses included: StopNTService gives 0 only when the
// service reported stopped at once, otherwise 1 (its last status query succeeded), whether or not it
// stopped while waited for; IsNTServiceStopped gives 1 stopped, 0 not, -1 for no such service;
// CreateNTService gives non-zero even when the creation failed (the failure is in the event log).
// Every failure to find, start, create or delete a service writes an event-log entry tagged
// "<function>:<call>" ("StopNTService:OpenService") with the failure's text.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kx::service {
class ServiceManager;
}
namespace kx::win {
class EventLog;
class Registry;
}  // namespace kx::win

namespace kx::instutil {

// Bits of "CompItems".
inline constexpr std::int32_t kWebServer = 1;
inline constexpr std::int32_t kApplicationService = 4;
inline constexpr std::int32_t kDispatchService = 8;

class ServiceSetup {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;
    ServiceSetup(service::ServiceManager& services, win::Registry& registry, const win::EventLog& log, Wait wait);

    std::int32_t StartNTService(const std::string& name);
    // Stops the service (its running dependents first when they hold it up) and waits up to 20 s,
    // a second at a time, for it to stop.
    std::int32_t StopNTService(const std::string& name);
    std::int32_t IsNTServiceStopped(const std::string& name);
    // Mode 1 starts the inactive dependents, mode 2 stops the active ones; another mode does nothing.
    std::int32_t ControlDependentNTServices(const std::string& name, std::int32_t mode);
    // An existing service is left as it is.
    std::int32_t CreateNTService(const std::string& name, const std::string& displayName, const std::string& program);
    // The same for a service allowed to interact with the desktop (which means nothing here).
    std::int32_t CreateNTServiceA(const std::string& name, const std::string& displayName, const std::string& program);
    std::int32_t DeleteNTService(const std::string& name);

    // The components chosen at setup: the first byte of "CompItems" as a signed number; 0 when missing.
    std::int32_t ReadCompItems() const;
    static bool IsComponentSelected(std::int32_t mask, std::int32_t bit) { return (mask & bit) == bit; }
    // Creates the services of the chosen components in the folder of the setup's command line; starts
    // the application service, never the dispatch service.
    void KxInstall(const std::string& commandLine);

private:
    bool opened(const std::string& name, const char* function);
    std::int32_t create(const std::string& name, const std::string& displayName, const std::string& program,
                        bool interactive);

    service::ServiceManager& services_;
    win::Registry& registry_;
    const win::EventLog& log_;
    Wait wait_;
};

}  // namespace kx::instutil
