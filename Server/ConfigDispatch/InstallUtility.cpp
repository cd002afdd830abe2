/*
 * Finds the installation library in the component folders on first use, keeps its handle, and
 * calls one of its functions by name.
 */
#include "Server/ConfigDispatch/InstallUtility.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"

namespace kx::configdispatch {
namespace {

constexpr const char* kSource = "ConfigDispatch";
constexpr std::int32_t kFunctionNotFound = 453;

// Guards libraryName and loaded. It is not recursive, so library() expects its caller to hold it
// and must not lock it again.
std::mutex mutex;
std::string libraryName = "libkxinstutil.so";
// Libraries loaded, by file name; a handle stays open for the process's life.
std::map<std::string, void*> loaded;

void* library() {
    if (const auto it = loaded.find(libraryName); it != loaded.end()) return it->second;
    // The first folder whose file loads wins; a file that exists but cannot be loaded is passed
    // over for the next folder. Failures are not remembered, so the next call searches again.
    for (const auto& folder : ClassRegistry::instance().libraryPath()) {
        const auto file = std::filesystem::path(folder) / libraryName;
        if (!std::filesystem::exists(file)) continue;
        if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return loaded[libraryName] = handle;
    }
    raiseError(vbErrFileNotFound, kSource, "File not found: " + libraryName);
}

}  // namespace

std::int32_t InstallUtility::call(const char* function, const std::string& serviceName) {
    using Function = std::int32_t (*)(const char*);
    Function f = nullptr;
    {
        // Held for the lookup only. The function itself runs after the lock is released, so a slow
        // service start does not hold up other callers.
        const std::lock_guard lock(mutex);
        f = reinterpret_cast<Function>(dlsym(library(), function));
    }
    if (!f)
        raiseError(kFunctionNotFound, kSource,
                   std::string("Can't find DLL entry point ") + function + " in " + libraryName);
    return f(serviceName.c_str());
}

void InstallUtility::setLibraryName(const std::string& name) {
    const std::lock_guard lock(mutex);
    libraryName = name;
}

}  // namespace kx::configdispatch
