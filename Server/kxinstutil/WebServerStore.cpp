/*
 * Keeps metabase keys and values in a registry file, translating a path with storeKey and an
 * identifier with valueName before each access to registry_, the only state. The changing methods
 * check their keys first and raise a platform code through raiseWindowsError, while the readers
 * answer empty or 0 for a missing value. Order matters to callers: addSite makes a site's root,
 * addKey needs that parent, and setData and appCreate need the key itself.
 */
#include "Server/kxinstutil/WebServerStore.h"

#include "Platform/com/ComError.h"
#include "Platform/win/InstallRoot.h"

namespace kx::instutil {
namespace {

constexpr const char* kRoot = "HKEY_LOCAL_MACHINE";

// A metabase path as a key of the store: "/LM/W3SVC/1" -> "HKEY_LOCAL_MACHINE\LM\W3SVC\1". A path
// holding "\" or a control character would name another key than it says: 87.
std::string storeKey(const std::string& path) {
    // The path is appended straight to the root name, so its leading slash supplies the separator
    // between the two.
    if (path.empty() || path.front() != '/') raiseWindowsError(87);
    std::string key = kRoot;
    for (const char c : path) {
        // Checked before the conversion, because afterwards a backslash from the caller looks like
        // a separator: "/LM/a\b" would reach key b below a.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) raiseWindowsError(87);
        key += c == '/' ? '\\' : c;
    }
    // A single closing slash is dropped, so "/LM/W3SVC/" and "/LM/W3SVC" name the same key, and
    // "/" names the root itself.
    if (key.back() == '\\') key.pop_back();
    return key;
}

// The decimal digits serve as the registry value's name: 3001 is stored as "3001".
std::string valueName(std::uint32_t identifier) { return std::to_string(identifier); }

}  // namespace

MetabaseValue MetabaseValue::ofText(std::uint32_t identifier, std::string text) {
    MetabaseValue value = ofType(identifier, 2);
    value.text = std::move(text);
    return value;
}

MetabaseValue MetabaseValue::ofNumber(std::uint32_t identifier, std::uint32_t number) {
    MetabaseValue value = ofType(identifier, 1);
    value.number = number;
    return value;
}

// Attributes and user type keep the defaults of the struct. The data type is not checked here;
// setData does that.
MetabaseValue MetabaseValue::ofType(std::uint32_t identifier, std::uint32_t dataType) {
    MetabaseValue value;
    value.identifier = identifier;
    value.dataType = dataType;
    return value;
}

std::string windowsErrorText(std::int32_t code) {
    switch (code) {
        case 3: return "The system cannot find the path specified.";
        case 8: return "Not enough memory resources are available to process this command.";
        case 50: return "The request is not supported.";
        case 87: return "The parameter is incorrect.";
        case 183: return "Cannot create a file when that file already exists.";
        default: return "Error " + std::to_string(code) + ".";
    }
}

// Does not return, which is why the checks in the methods below have no else branch and need no
// return after it.
void raiseWindowsError(std::int32_t code) { raiseError(code, "WebServerStore", windowsErrorText(code)); }

WebServerStore::WebServerStore() : WebServerStore(win::InstallRoot::path() / "webserver.reg") {}

WebServerStore::WebServerStore(std::filesystem::path file) : registry_(std::move(file)) {}

std::string WebServerStore::keyOf(const std::string& path) const { return storeKey(path); }

// Unlike addKey, this asks neither for the parent nor whether the key exists already, so it can be
// the first call on an empty store.
void WebServerStore::addSite(std::int32_t site) {
    registry_.createKey(keyOf("/LM/W3SVC/" + std::to_string(site) + "/ROOT"));
}

bool WebServerStore::keyExists(const std::string& path) const { return registry_.keyExists(keyOf(path)); }

std::vector<std::string> WebServerStore::subKeys(const std::string& path) const {
    return registry_.subKeys(keyOf(path));
}

void WebServerStore::addKey(const std::string& parent, const std::string& child) {
    // A slash in the child would add several levels at once, although only the given parent is
    // checked. Backslashes and control characters are caught by keyOf in the next checks.
    if (child.empty() || child.find('/') != std::string::npos) raiseWindowsError(87);
    if (!keyExists(parent)) raiseWindowsError(3);
    const std::string path = parent + "/" + child;
    if (keyExists(path)) raiseWindowsError(183);
    registry_.createKey(keyOf(path));
}

void WebServerStore::setData(const std::string& path, const MetabaseValue& value) {
    // The type is judged before the key, so type 5 on a missing key gives 50, not 3; type 6 gives
    // 87.
    if (value.dataType == 0 || value.dataType == 5) raiseWindowsError(50);
    if (value.dataType > 5) raiseWindowsError(87);
    if (!keyExists(path)) raiseWindowsError(3);
    win::RegValue stored;
    switch (value.dataType) {
        case 1: stored = win::RegValue::number(value.number); break;
        case 2: stored = win::RegValue::string(value.text); break;
        case 3: stored = win::RegValue::binary(value.bytes); break;
        // Only type 4 gets here, since the checks above refuse 0, 5 and anything higher.
        default: stored = win::RegValue::expandString(value.text); break;
    }
    // Only the identifier, the type and that type's data are stored; attributes and userType are
    // not kept.
    registry_.write(keyOf(path), valueName(value.identifier), stored);
}

std::string WebServerStore::text(const std::string& path, std::uint32_t identifier) const {
    const auto value = registry_.read(keyOf(path), valueName(identifier));
    return value ? value->text : std::string();
}

// A stored 0 and a missing value look the same here; hasValue tells them apart.
std::uint32_t WebServerStore::number(const std::string& path, std::uint32_t identifier) const {
    const auto value = registry_.read(keyOf(path), valueName(identifier));
    return value ? value->dword : 0;
}

bool WebServerStore::hasValue(const std::string& path, std::uint32_t identifier) const {
    return registry_.read(keyOf(path), valueName(identifier)).has_value();
}

void WebServerStore::deleteKey(const std::string& parent, const std::string& child) {
    if (!keyExists(parent)) raiseWindowsError(3);
    // A missing child raises the same code 3 as a missing parent.
    if (!registry_.deleteKey(keyOf(parent + "/" + child))) raiseWindowsError(3);
}

void WebServerStore::appCreate(const std::string& path, bool inProcess) {
    if (!keyExists(path)) raiseWindowsError(3);
    // The key's own path becomes the application root. The presence of this value is what marks an
    // application, as WebServerExport tests it with hasValue.
    setData(path, MetabaseValue::ofText(kMdAppRoot, path));
    setData(path, MetabaseValue::ofNumber(kMdAppIsolated, inProcess ? 0u : 1u));
}

// Removes the two values that appCreate sets and leaves the keys in place. With recursive, the
// call repeats for each child, so from "/LM/W3SVC/1/ROOT" it reaches "/LM/W3SVC/1/ROOT/Ordavia"
// and whatever lies below; an override in a derived class is called for the children too.
void WebServerStore::appDelete(const std::string& path, bool recursive) {
    if (!keyExists(path)) raiseWindowsError(3);
    registry_.deleteValue(keyOf(path), valueName(kMdAppRoot));
    registry_.deleteValue(keyOf(path), valueName(kMdAppIsolated));
    if (!recursive) return;
    for (const auto& child : subKeys(path)) appDelete(path + "/" + child, true);
}

}  // namespace kx::instutil
