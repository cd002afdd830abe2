// The two uninstall steps the setup program calls around its own work, by the components chosen at
// setup: the first removes the web directories and stops and deletes the product's services, the last
// removes the installer's registry key. The dialog's status line is a progress callback. The web
// server itself is never stopped or started: only the product's own services are touched (its status
// texts still appear, so the steps read as before).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Server/kxinstutil/ServiceSetup.h"

namespace kx::win {
class Registry;
}

namespace kx::instutil {

class WebDirectories;

class Uninstall {
public:
    using Progress = std::function<void(const std::string& status)>;
    Uninstall(ServiceSetup& services, WebDirectories& web, win::Registry& registry, ServiceSetup::Wait wait,
              Progress progress);

    // Deletes the web directories ("WebVirtDir" and "RptExports" of site 1) when the web part was chosen,
    // stops and deletes the chosen services, then waits 20 s for them to go. Always 0.
    std::int32_t UninstInitialize();
    // Deletes the installer's key with everything below it. Always 0.
    std::int32_t UninstUnInitialize();

    // Deletes a key and its subkeys: 0, or 1010 for an empty key name, 2 for a key that does not exist.
    static std::int32_t DeleteRegistryTree(win::Registry& registry, const std::string& key);

private:
    void deleteWebDirectories();
    void stopAndDelete(const std::string& service);

    ServiceSetup& services_;
    WebDirectories& web_;
    win::Registry& registry_;
    ServiceSetup::Wait wait_;
    Progress progress_;
};

}  // namespace kx::instutil
