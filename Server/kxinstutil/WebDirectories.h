// The web directories of the product: virtual directories of a web site and their applications, kept
// in the web-server store. Every function answers 1 or 0; a failing store step writes an error entry
// tagged with the step ("WrAddKey", "WrSetData", "DeleteVirtualRoot", "CreateApplication",
// "DeleteApplication") and the platform's text for its error code.
#pragma once
#include <cstdint>
#include <string>

#include "Server/kxinstutil/WebServerStore.h"

namespace kx::win {
class EventLog;
}

namespace kx::instutil {

class WebDirectories {
public:
    WebDirectories(WebServerStore& store, const win::EventLog& log);

    // The directory "/LM/W3SVC/<site>/ROOT/<name>" with its physical path and access flags; a directory
    // that exists already is not created (0, "WrAddKey").
    std::int32_t CreateVirtualRoot(const std::string& name, const std::string& path, std::int32_t access,
                                   std::int32_t site);
    // The same with a user and password for the directory and for anonymous visitors. The password's
    // text is never stored: only that one was given.
    std::int32_t CreateVirtualRootEx(const std::string& name, const std::string& path, std::int32_t access,
                                     std::int32_t site, const std::string& user, const std::string& password);
    // Removes the directory's applications first; when that fails the directory stays.
    std::int32_t DeleteVirtualRoot(const std::string& name, std::int32_t site);
    // A path without a leading "/" is taken below "/LM/".
    std::int32_t CreateApplication(const std::string& path, std::int32_t inProc);
    std::int32_t DeleteApplication(const std::string& path, std::int32_t recoverable, std::int32_t recursive);

    std::int32_t WrAddKey(const std::string& path);
    std::int32_t WrSetData(const std::string& path, const MetabaseValue& value);

    // What the store keeps in place of a password that was given.
    static constexpr const char* kPasswordGiven = "(password given)";

private:
    // Runs one store step; on failure logs the tag with the error's text and answers false.
    template <class F>
    bool step(const char* tag, F&& f);
    void logLastError(const char* tag);
    bool addDirectory(const std::string& key, const std::string& path, std::int32_t access);

    WebServerStore& store_;
    const win::EventLog& log_;
    std::int32_t lastError_ = 0;
};

// "/LM/W3SVC/<site>/ROOT/<name>".
std::string virtualRootPath(const std::string& name, std::int32_t site);

}  // namespace kx::instutil
