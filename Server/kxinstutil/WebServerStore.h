// The web server's configuration as the setup program keeps it: keys named by metabase paths
// ("/LM/W3SVC/1/ROOT/Ordavia") holding values by number (1002 key type, 3001 path, 6016 access flags
// ...), with the applications recorded on their keys. There is no web server to configure here: the
// store is a file in the installation root ("webserver.reg", in the registry store's format and under its
// lock, the paths below HKEY_LOCAL_MACHINE), and WebServerExport turns it into a snippet an
// administrator gives Apache or nginx.
//
// Failures raise the platform's error codes (3 no such key, 183 the key exists, 50 a value type not
// supported, 87 a bad argument) with the platform's texts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/win/Registry.h"

namespace kx::instutil {

// Value identifiers the setup writes and the exporter reads.
inline constexpr std::uint32_t kMdKeyType = 1002;
inline constexpr std::uint32_t kMdAppRoot = 2103;
inline constexpr std::uint32_t kMdAppIsolated = 2104;
inline constexpr std::uint32_t kMdVrPath = 3001;
inline constexpr std::uint32_t kMdVrUserName = 3002;
inline constexpr std::uint32_t kMdVrPassword = 3003;
inline constexpr std::uint32_t kMdAccessPerm = 6016;
inline constexpr std::uint32_t kMdAnonymousUserName = 6020;
inline constexpr std::uint32_t kMdAnonymousPassword = 6021;
inline constexpr std::uint32_t kMdAspAllowSessionState = 7011;

// Data types of a value: 1 a 32-bit number, 2 text, 3 bytes, 4 expandable text (0 none and 5 lists of
// texts are not supported).
struct MetabaseValue {
    std::uint32_t identifier = 0;
    std::uint32_t attributes = 1;
    std::uint32_t userType = 2;
    std::uint32_t dataType = 2;
    std::string text;
    std::uint32_t number = 0;
    std::vector<std::uint8_t> bytes;

    static MetabaseValue ofText(std::uint32_t identifier, std::string text);
    static MetabaseValue ofNumber(std::uint32_t identifier, std::uint32_t number);
    // A value of any data type, its data empty (for the refusals of types not supported).
    static MetabaseValue ofType(std::uint32_t identifier, std::uint32_t dataType);
};

// The platform's texts of the error codes the store raises.
std::string windowsErrorText(std::int32_t code);
[[noreturn]] void raiseWindowsError(std::int32_t code);

class WebServerStore {
public:
    // The installation's store (<root>/webserver.reg).
    WebServerStore();
    explicit WebServerStore(std::filesystem::path file);
    virtual ~WebServerStore() = default;

    // A web site's root key ("/LM/W3SVC/<n>/ROOT"): the web server's own, made when the server is set up.
    void addSite(std::int32_t site);
    bool keyExists(const std::string& path) const;
    std::vector<std::string> subKeys(const std::string& path) const;
    // Adds child below the existing parent; 3 when the parent is missing, 183 when the child exists.
    void addKey(const std::string& parent, const std::string& child);
    // Sets one value on an existing key.
    void setData(const std::string& path, const MetabaseValue& value);
    // The text or number of a value, empty / 0 when it is not there.
    std::string text(const std::string& path, std::uint32_t identifier) const;
    std::uint32_t number(const std::string& path, std::uint32_t identifier) const;
    bool hasValue(const std::string& path, std::uint32_t identifier) const;
    void deleteKey(const std::string& parent, const std::string& child);

    // Applications: recorded on their keys (root, isolation); nothing runs them.
    virtual void appCreate(const std::string& path, bool inProcess);
    // Removes the application of the key, and with recursive those of the keys below it.
    virtual void appDelete(const std::string& path, bool recursive);

private:
    std::string keyOf(const std::string& path) const;

    win::Registry registry_;
};

}  // namespace kx::instutil
