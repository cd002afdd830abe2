// The service control that the library's exported functions use in this process: systemd on a host,
// or what a test puts in its place for its scope.
#pragma once
#include <memory>

#include "Server/kxinstutil/ServiceSetup.h"

namespace kx::instutil {

class ProcessServices {
public:
    // The process's service setup, made at first use over the systemd manager, the installation's
    // registry store and Application log, waiting with a real sleep.
    static ServiceSetup& setup();
    // Puts `replacement` in place until the returned guard ends (tests: a fake manager and clock).
    class Replacement {
    public:
        explicit Replacement(std::shared_ptr<ServiceSetup> replacement);
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        std::shared_ptr<ServiceSetup> previous_;
    };
};

}  // namespace kx::instutil
