// The registry stand-in: one file in the registry editor's text format under the installation root
// ("Windows Registry Editor Version 5.00", [HKEY_LOCAL_MACHINE\SOFTWARE\...], "Name"="text", @= for the
// default value, dword:, hex(2): for expandable text, hex: for raw bytes). Key and value names match
// without regard to case. Every read sees the file as it is now, as the platform's registry is shared by
// all processes (a version this process has parsed already is not parsed again; inside a
// RegistryReadScope, below, the version the scope looked at first, at most 100 ms old); every write
// takes a lock and replaces the file atomically.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::win {

class RegistryDocument;

// The platform's value type codes.
enum class RegType : std::uint32_t { None = 0, String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7 };

struct RegValue {
    RegType type = RegType::String;
    std::string text;                 // String, ExpandString (UTF-8; may hold NUL characters), and
                                      // MultiString as its strings joined by NUL characters
    std::vector<std::uint8_t> bytes;  // Binary, None and any other type code: the raw data
    std::uint32_t dword = 0;          // DWord

    static RegValue string(std::string text) { return RegValue{RegType::String, std::move(text), {}, 0}; }
    static RegValue expandString(std::string text) { return RegValue{RegType::ExpandString, std::move(text), {}, 0}; }
    static RegValue number(std::uint32_t v) { return RegValue{RegType::DWord, {}, {}, v}; }
    static RegValue binary(std::vector<std::uint8_t> data) { return RegValue{RegType::Binary, {}, std::move(data), 0}; }
    static RegValue multiString(const std::vector<std::string>& strings);

    // The strings of a MultiString.
    std::vector<std::string> strings() const;
    bool operator==(const RegValue&) const = default;
};

class Registry {
public:
    // The store of the installation root (<KX_HOME>/registry.reg); the first write sets the root up.
    Registry();
    explicit Registry(std::filesystem::path file);

    // keyPath is the full path with its root: "HKEY_LOCAL_MACHINE\SOFTWARE\Velmora\PO".
    // An empty valueName is the key's default value. nullopt when the key or value is absent.
    std::optional<RegValue> read(std::string_view keyPath, std::string_view valueName) const;
    // Several values of one key, all from the same version of the file, in the order of the names.
    std::vector<std::optional<RegValue>> read(std::string_view keyPath,
                                              std::initializer_list<std::string_view> valueNames) const;
    bool keyExists(std::string_view keyPath) const;
    std::vector<std::string> subKeys(std::string_view keyPath) const;
    std::vector<std::string> valueNames(std::string_view keyPath) const;

    // Writes create missing keys. Each call is one locked read-modify-replace of the file. A key path
    // must begin with one of the five root keys (error 5 otherwise); a file with lines that cannot be
    // read is not rewritten (error 1015, the platform's "registry is corrupted"), so nothing in it is lost.
    void write(std::string_view keyPath, std::string_view valueName, const RegValue& value);
    void createKey(std::string_view keyPath);
    bool deleteValue(std::string_view keyPath, std::string_view valueName);
    bool deleteKey(std::string_view keyPath);  // with its subkeys; a root key cannot be deleted (error 5)

    const std::filesystem::path& file() const { return file_; }

private:
    // One locked read-change-replace; `change` tells whether it changed anything worth writing.
    void modify(const std::function<bool(RegistryDocument&)>& change);

    std::filesystem::path file_;
    bool installation_ = false;  // the installation's own store, whose root a write creates when missing
};

// While one lives on a thread, each registry file that thread reads is looked at once: later reads on
// that thread take the version read first, and a write from the thread is seen at once. Looking at a
// file costs a call into the kernel; a web facade call, whose objects the factory creates each after
// asking the store for a replacement, holds one so that it looks once per call rather than once per
// object. A scope that begins within 100 ms of another scope's look at a file (on any thread) takes
// what that look found, unless this process has written a registry file since: a write of this
// process is seen by every scope that begins after it, a change by hand or by another process within
// 100 ms. Reads outside a scope see every change at once. Scopes nest; the outermost decides.
class RegistryReadScope {
public:
    RegistryReadScope();
    ~RegistryReadScope();
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;
};

}  // namespace kx::win
