// The installation utility's service functions as the dispatcher assignment reaches them: from
// libkxinstutil.so, loaded from the component folders when one is first called, so a computer without
// the library still creates the assignment class and only the service calls fail.
#pragma once
#include <cstdint>
#include <string>

namespace kx::configdispatch {

class InstallUtility {
public:
    // Calls an exported function of the library ("StartNTService") with a service name. Raises 53
    // when the library is not found, 453 when it lacks the function.
    static std::int32_t call(const char* function, const std::string& serviceName);
    // The library's file name; tests name a missing one.
    static void setLibraryName(const std::string& name);
};

}  // namespace kx::configdispatch
