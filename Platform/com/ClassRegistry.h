// The class registry: ProgID -> constructor, matched without regard to case. Libraries register
// their classes when they load; creating a ProgID that is not registered yet loads the library
// named after the ProgID's component part ("KxUtility03.KxError" -> libKxUtility03.so) from the
// library path and tries again, so extension libraries dropped into that path work without relinking.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/com/Object.h"

namespace kx {

class ClassRegistry {
public:
    using Constructor = std::function<ObjectPtr()>;
    // Answers a ProgID that no library registers by name (for example a family of per-locale classes);
    // returns an empty function when it does not serve that ProgID.
    using Resolver = std::function<Constructor(std::string_view progId)>;

    static ClassRegistry& instance();

    void add(std::string_view progId, Constructor constructor);
    void remove(std::string_view progId);
    // Registers constructor in place of the class registered now and returns that one (empty when
    // none is), so a test can stand in for a class and put it back afterwards.
    Constructor replace(std::string_view progId, Constructor constructor);
    // A resolver counts as a change of the classes: a creation that missed looks again after one is added.
    void addResolver(Resolver resolver);
    bool isRegistered(std::string_view progId);

    // Raises 429 ("ActiveX component can't create object") with the ProgID as source when no class serves it.
    ObjectPtr create(std::string_view progId);
    // The object of the class that serves progId, or none where create raises 429: for a caller that tries
    // a class the installation may lack and goes on without it (a per-locale language server), so that a
    // miss costs no raised error.
    ObjectPtr tryCreate(std::string_view progId);
    // The constructor that serves a ProgID, loading its library as create does; empty when none does.
    Constructor constructorOf(std::string_view progId);

    // Folders searched for component libraries: $KX_LIB_PATH (colon-separated), then the "lib" folder
    // beside the running program's folder.
    std::vector<std::string> libraryPath() const;

private:
    ClassRegistry() = default;
    Constructor find(std::string_view progId);
    // Loads the library of progId's component; changesSeen is the count of changes of the classes before
    // the caller's own find missed, so that the look is repeated only when the classes changed since.
    bool loadLibraryFor(std::string_view progId, std::uint64_t changesSeen);
    // libraryPath(), worked out again only when $KX_LIB_PATH changes; with loading_ held.
    const std::vector<std::string>& searchPath();
    // The library file of a folder whose name folded is foldedFile, or empty; with loading_ held.
    std::string libraryIn(const std::string& folder, const std::string& foldedFile);

    // A folder's file names as last read, read again when the folder changes: a class that no library
    // provides (a per-locale language server of a locale without one, say) is looked for on every
    // creation, and reading the folders each time would cost more than the creation.
    struct Listing {
        std::filesystem::file_time_type written;
        std::map<std::string, std::string> byFoldedName;  // the first file of each name without regard to case
    };

    std::mutex mutex_;
    // Held while a library loads: recursive, since a library's registrations may load another.
    std::recursive_mutex loading_;
    std::map<std::string, Constructor> classes_;  // key: upper-cased ProgID
    std::vector<Resolver> resolvers_;
    std::vector<std::string> triedLibraries_;
    // With loading_ held: the folded file names of the libraries loaded, which are not looked for again
    // (a per-locale ProgID names its base component's library at every miss); the library path as last
    // worked out and the $KX_LIB_PATH it was worked out from.
    std::set<std::string> loadedLibraries_;
    std::optional<std::string> searchedVariable_;
    std::vector<std::string> searched_;
    bool searchedOnce_ = false;
    std::map<std::string, Listing> listings_;  // with loading_ held
};

// CreateObject.
ObjectPtr createObject(std::string_view progId);

template <class T>
bool registerClass(std::string_view progId) {
    ClassRegistry::instance().add(progId, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
    return true;
}

}  // namespace kx

// Registers a class under its ProgID when its library loads. Use once per class, in its .cpp file.
#define KX_REGISTER_CLASS(progId, Class) \
    [[maybe_unused]] static const bool kxRegistered_##Class = ::kx::registerClass<Class>(progId)
