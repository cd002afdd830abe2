/*
 * Takes the installation apart in two calls that share the installer's key. UninstInitialize reads
 * the mask and the web directory's name from it, and UninstUnInitialize deletes it, so it has to
 * come last. The results of the single removals are not tested: one failure does not keep the rest
 * from being tried.
 */
#include "Server/kxinstutil/Uninstall.h"

#include "Platform/win/Registry.h"
#include "Server/kxinstutil/InstallStrings.h"
#include "Server/kxinstutil/WebDirectories.h"

namespace kx::instutil {
namespace {

constexpr std::chrono::milliseconds kSettleTime{20000};
constexpr std::int32_t kBadKey = 1010;
constexpr std::int32_t kFileNotFound = 2;
constexpr std::int32_t kWebSite = 1;

}  // namespace

Uninstall::Uninstall(ServiceSetup& services, WebDirectories& web, win::Registry& registry, ServiceSetup::Wait wait,
                     Progress progress)
    : services_(services), web_(web), registry_(registry), wait_(std::move(wait)), progress_(std::move(progress)) {}

std::int32_t Uninstall::UninstInitialize() {
    const std::int32_t mask = services_.ReadCompItems();
    if (ServiceSetup::IsComponentSelected(mask, kWebServer)) {
        progress_(loadString(9));
        deleteWebDirectories();
        progress_(loadString(10));  // the web server is left running: it is not the product's to stop
        progress_(" ");
    }
    if (ServiceSetup::IsComponentSelected(mask, kDispatchService)) stopAndDelete(loadString(7));
    // Either bit suffices, matching KxInstall, which creates this service for the web server part
    // as well.
    if (ServiceSetup::IsComponentSelected(mask, kApplicationService) ||
        ServiceSetup::IsComponentSelected(mask, kWebServer))
        stopAndDelete(loadString(4));
    // Unconditional, so even a mask of 0 waits, and it adds to the time StopNTService has already
    // spent.
    wait_(kSettleTime);
    return 0;
}

std::int32_t Uninstall::UninstUnInitialize() {
    DeleteRegistryTree(registry_, installerKey());
    return 0;
}

void Uninstall::deleteWebDirectories() {
    const auto name = registry_.read(installerKey(), "WebVirtDir");
    // Without a name RptExports stays untouched too; the install command creates neither in that
    // case.
    if (!name || name->text.empty()) return;
    web_.DeleteVirtualRoot(name->text, kWebSite);
    web_.DeleteVirtualRoot("RptExports", kWebSite);
}

void Uninstall::stopAndDelete(const std::string& service) {
    // The delete follows even when the service has not reported stopped within the wait.
    services_.StopNTService(service);
    services_.DeleteNTService(service);
}

std::int32_t Uninstall::DeleteRegistryTree(win::Registry& registry, const std::string& key) {
    // An empty name is refused before the registry is asked to delete anything.
    if (key.empty()) return kBadKey;
    return registry.deleteKey(key) ? 0 : kFileNotFound;
}

}  // namespace kx::instutil
