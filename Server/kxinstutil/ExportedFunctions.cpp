// The functions other programs find in libkxinstutil.so by name (dlsym), as the dispatcher
// assignment does when it first starts or stops the dispatch service. Text arguments are C strings;
// a null one is an empty name. They never throw: a failure is the function's failure result.
#include <cstdint>
#include <string>

#include "Server/kxinstutil/ProcessServices.h"

namespace {

std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

template <class F>
std::int32_t guarded(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return -1;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t StartNTService(const char* name) {
    return guarded([&] { return kx::instutil::ProcessServices::setup().StartNTService(textOf(name)); });
}

__attribute__((visibility("default"))) std::int32_t StopNTService(const char* name) {
    return guarded([&] { return kx::instutil::ProcessServices::setup().StopNTService(textOf(name)); });
}

__attribute__((visibility("default"))) std::int32_t IsNTServiceStopped(const char* name) {
    return guarded([&] { return kx::instutil::ProcessServices::setup().IsNTServiceStopped(textOf(name)); });
}

}  // extern "C"
