/*
 * Builds and removes virtual directories as keys and values in the web-server store. Each change
 * to the store goes through step, which turns a ComError into a log entry and a false result, so
 * the public functions can chain changes and answer 1 or 0. The last error code is kept in the
 * object, which lets a function report a failure that happened in another one it called.
 */
#include "Server/kxinstutil/WebDirectories.h"

#include "Platform/com/ComError.h"
#include "Platform/win/EventLog.h"
#include "Server/kxinstutil/InstallStrings.h"

namespace kx::instutil {
namespace {

// The platform's paths are buffers of 260 characters with their terminator.
constexpr std::size_t kMaxPath = 259;

}  // namespace

std::string virtualRootPath(const std::string& name, std::int32_t site) {
    return "/LM/W3SVC/" + std::to_string(site) + "/ROOT/" + name;
}

WebDirectories::WebDirectories(WebServerStore& store, const win::EventLog& log) : store_(store), log_(log) {}

// Catches ComError alone; other exceptions pass to the caller. A success leaves lastError_ as it
// was, so the code is meaningful only right after a failure.
template <class F>
bool WebDirectories::step(const char* tag, F&& f) {
    try {
        f();
        return true;
    } catch (const ComError& e) {
        lastError_ = e.number();
        logLastError(tag);
        return false;
    }
}

// The qualification is needed: inside the class the member's name hides the free function.
void WebDirectories::logLastError(const char* tag) { instutil::logLastError(log_, tag, windowsErrorText(lastError_)); }

std::int32_t WebDirectories::WrAddKey(const std::string& path) {
    return step("WrAddKey", [&] {
        const auto slash = path.rfind('/');
        // Raised inside the step, so a bad path is logged and answered like an error of the store.
        // A path of 259 characters passes, one of 260 does not.
        if (slash == std::string::npos || path.size() > kMaxPath) raiseWindowsError(87);
        // Splits at the last slash: "/LM/W3SVC/1/ROOT/shop" becomes the parent "/LM/W3SVC/1/ROOT"
        // and the new key "shop".
        store_.addKey(path.substr(0, slash), path.substr(slash + 1));
    });
}

std::int32_t WebDirectories::WrSetData(const std::string& path, const MetabaseValue& value) {
    return step("WrSetData", [&] { store_.setData(path, value); });
}

// The key, its type and path (each must succeed) and its access flags (whose outcome is not tested).
bool WebDirectories::addDirectory(const std::string& key, const std::string& path, std::int32_t access) {
    // The chain stops at the first failure, since values can only be set on a key that was added.
    if (!WrAddKey(key) || !WrSetData(key, MetabaseValue::ofText(kMdKeyType, "IIsWebVirtualDir")) ||
        !WrSetData(key, MetabaseValue::ofText(kMdVrPath, path)))
        return false;
    WrSetData(key, MetabaseValue::ofNumber(kMdAccessPerm, static_cast<std::uint32_t>(access)));
    return true;
}

std::int32_t WebDirectories::CreateVirtualRoot(const std::string& name, const std::string& path, std::int32_t access,
                                               std::int32_t site) {
    const std::string key = virtualRootPath(name, site);
    if (!addDirectory(key, path, access)) return 0;
    // This last value decides the result; a failure to set the access flags shows only in the log.
    return WrSetData(key, MetabaseValue::ofNumber(kMdAspAllowSessionState, 0)) ? 1 : 0;
}

std::int32_t WebDirectories::CreateVirtualRootEx(const std::string& name, const std::string& path, std::int32_t access,
                                                 std::int32_t site, const std::string& user,
                                                 const std::string& password) {
    const std::string key = virtualRootPath(name, site);
    if (!addDirectory(key, path, access)) return 0;
    // An empty password stays empty, so the store still tells "none given" from "given".
    const std::string kept = password.empty() ? "" : kPasswordGiven;
    WrSetData(key, MetabaseValue::ofText(kMdVrUserName, user));
    WrSetData(key, MetabaseValue::ofText(kMdVrPassword, kept));
    WrSetData(key, MetabaseValue::ofText(kMdAnonymousUserName, user));
    // Of the four account values only this one affects the result; the others merely log their
    // failures.
    return WrSetData(key, MetabaseValue::ofText(kMdAnonymousPassword, kept)) ? 1 : 0;
}

std::int32_t WebDirectories::DeleteVirtualRoot(const std::string& name, std::int32_t site) {
    const std::string key = virtualRootPath(name, site);
    const auto slash = key.rfind('/');
    // The applications go first; when they cannot, the directory stays, and this step reports their error too.
    if (!DeleteApplication(key, 0, 1)) {
        // Uses the code DeleteApplication left in lastError_, so one failure gives two entries
        // with the same text under different tags.
        logLastError("DeleteVirtualRoot");
        return 0;
    }
    return step("DeleteVirtualRoot", [&] { store_.deleteKey(key.substr(0, slash), key.substr(slash + 1)); }) ? 1 : 0;
}

std::int32_t WebDirectories::CreateApplication(const std::string& path, std::int32_t inProc) {
    // "W3SVC/1/ROOT/shop" becomes "/LM/W3SVC/1/ROOT/shop". DeleteApplication completes paths by
    // the same rule, so either form reaches the same application.
    const std::string full = path.starts_with('/') ? path : "/LM/" + path;
    return step("CreateApplication", [&] { store_.appCreate(full, inProc != 0); }) ? 1 : 0;
}

// The recoverable delete is recorded as any other: nothing keeps applications to recover.
std::int32_t WebDirectories::DeleteApplication(const std::string& path, std::int32_t, std::int32_t recursive) {
    const std::string full = path.starts_with('/') ? path : "/LM/" + path;
    return step("DeleteApplication", [&] { store_.appDelete(full, recursive != 0); }) ? 1 : 0;
}

}  // namespace kx::instutil
