// The registry store's file in memory: its keys with their values, read from and written back to the
// registry editor's text format. Registry loads one for every call; nothing here touches the disk.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/win/Registry.h"

namespace kx::win {

class RegistryDocument {
public:
    class Key {
    public:
        explicit Key(std::string path);

        const std::string& path() const { return path_; }  // components joined by "\", spelled as first written
        const std::string& foldedPath() const { return folded_; }
        const std::vector<std::pair<std::string, RegValue>>& values() const { return values_; }

        const RegValue* find(std::string_view name) const;
        void set(std::string_view name, const RegValue& value);  // an existing name keeps its spelling
        bool erase(std::string_view name);

    private:
        // Keys hold a few values as a rule, found by comparing folded names; a key with many gets an index.
        static constexpr std::size_t kIndexedFrom = 16;
        std::optional<std::size_t> position(const std::string& folded) const;
        void reindex();

        std::string path_;
        std::string folded_;
        std::vector<std::pair<std::string, RegValue>> values_;
        std::vector<std::string> foldedNames_;                 // beside values_
        std::unordered_map<std::string, std::size_t> byName_;  // folded name -> position, from kIndexedFrom values
    };

    static RegistryDocument parse(std::string_view text);
    std::string format() const;
    // Numbers (from 1) of the lines that could not be read; parse skipped them.
    const std::vector<std::size_t>& malformedLines() const { return malformed_; }

    // The path without empty components, its root spelled in capitals; error 5 when it does not begin
    // with a root key or holds a line break or NUL.
    static std::string normalizePath(std::string_view keyPath);
    static bool isRoot(std::string_view normalizedPath);
    // Error 5 for a name that would break its line of the file (a line break or NUL).
    static void checkValueName(std::string_view name);

    // All take normalized paths. A key exists when it has a section of its own or a subkey has one.
    const Key* find(std::string_view path) const;
    Key* find(std::string_view path);
    Key& obtain(std::string_view path);
    bool exists(std::string_view path) const;
    std::vector<std::string> children(std::string_view path) const;
    bool erase(std::string_view path);  // with its subkeys

private:
    bool parseValueLine(Key& key, std::string_view line);
    void reindex();

    std::vector<Key> keys_;
    std::unordered_map<std::string, std::size_t> byPath_;  // folded path -> position in keys_
    std::vector<std::size_t> malformed_;
};

// The version of a registry's file a read would see now (inside a RegistryReadScope, the scope's): the
// same object while that version stands, so a caller may keep what it worked out from it (the
// factory's replacement answers) and compare the object. Defined with Registry.
std::shared_ptr<const RegistryDocument> documentOf(const Registry& registry);
// documentOf(Registry()), the installation's store, without making the store's object and its copy of
// the file's path: the factory asks at every creation.
std::shared_ptr<const RegistryDocument> installationDocument();

}  // namespace kx::win
