#include "Server/kxinstutil/ProcessServices.h"

#include <mutex>
#include <thread>
#include <utility>

#include "Platform/service/SystemdServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"

namespace kx::instutil {
namespace {

// What the host's setup is made of, kept for the life of the process.
struct HostParts {
    service::SystemdServiceManager services;
    win::Registry registry;
    win::EventLog log;
};

std::mutex mutex;
std::shared_ptr<ServiceSetup> current;

std::shared_ptr<ServiceSetup> hostSetup() {
    static HostParts* parts = new HostParts();  // never destroyed: the setup may be used at exit
    return std::make_shared<ServiceSetup>(parts->services, parts->registry, parts->log,
                                          [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
}

}  // namespace

ServiceSetup& ProcessServices::setup() {
    const std::lock_guard lock(mutex);
    if (!current) current = hostSetup();
    return *current;
}

ProcessServices::Replacement::Replacement(std::shared_ptr<ServiceSetup> replacement) {
    const std::lock_guard lock(mutex);
    previous_ = std::exchange(current, std::move(replacement));
}

ProcessServices::Replacement::~Replacement() {
    const std::lock_guard lock(mutex);
    current = std::move(previous_);
}

}  // namespace kx::instutil
