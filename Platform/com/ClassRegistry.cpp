#include "Platform/com/ClassRegistry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "Platform/com/ThreadKept.h"
#include "Platform/com/VbString.h"

namespace kx {
namespace {

std::string key(std::string_view progId) { return vb::UCase(progId); }

// Moves with every change of the registered classes (add, remove, replace).
std::atomic<std::uint64_t> classChanges{0};

// The registered classes this thread has found, by the ProgID's text as asked: a creation asks for the
// same few texts all the time, and matching without regard to case takes a copy of the text. Dropped
// when the classes change; what a resolver answers is never kept (the files it looks for may come).
struct FoundClasses {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::uint64_t changes = 0;
    std::unordered_map<std::string, ClassRegistry::Constructor, Hash, std::equal_to<>> byText;
};

// A process runs one program file all its life.
const std::string& programFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().string();
    }();
    return folder;
}

// "KxOvLang_de_DE03" is served by the library of its base component "KxOvLang03".
std::string baseComponent(const std::string& component) {
    const auto underscore = component.find('_');
    if (underscore == std::string::npos || component.size() < 2) return "";
    return component.substr(0, underscore) + component.substr(component.size() - 2);
}

}  // namespace

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(std::string_view progId, Constructor constructor) {
    std::lock_guard lock(mutex_);
    classes_[key(progId)] = std::move(constructor);
    ++classChanges;
}

void ClassRegistry::remove(std::string_view progId) {
    std::lock_guard lock(mutex_);
    classes_.erase(key(progId));
    ++classChanges;
}

ClassRegistry::Constructor ClassRegistry::replace(std::string_view progId, Constructor constructor) {
    std::lock_guard lock(mutex_);
    Constructor& slot = classes_[key(progId)];
    std::swap(slot, constructor);
    ++classChanges;
    return constructor;
}

void ClassRegistry::addResolver(Resolver resolver) {
    std::lock_guard lock(mutex_);
    resolvers_.push_back(std::move(resolver));
    ++classChanges;
}

bool ClassRegistry::isRegistered(std::string_view progId) { return static_cast<bool>(find(progId)); }

ClassRegistry::Constructor ClassRegistry::find(std::string_view progId) {
    FoundClasses* found = threadKept<FoundClasses>();
    const std::uint64_t changes = classChanges.load();
    if (found && found->changes != changes) {
        found->byText.clear();
        found->changes = changes;
    }
    if (found) {
        if (const auto it = found->byText.find(progId); it != found->byText.end()) return it->second;
    }
    std::lock_guard lock(mutex_);
    if (const auto it = classes_.find(key(progId)); it != classes_.end()) {
        // Kept under the count read before the lookup: a change since then drops it at the next find.
        if (found && found->byText.size() < 256) found->byText.emplace(progId, it->second);
        return it->second;
    }
    for (const auto& resolve : resolvers_)
        if (auto c = resolve(progId)) return c;
    return {};
}

std::vector<std::string> ClassRegistry::libraryPath() const {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("KX_LIB_PATH")) {
        for (const auto& part : vb::Split(env, ":"))
            if (!part.empty()) folders.push_back(part);
    }
    const std::string here = programFolder();
    if (!here.empty()) {
        folders.push_back((std::filesystem::path(here).parent_path() / "lib").string());
        folders.push_back(here);
    }
    return folders;
}

bool ClassRegistry::loadLibraryFor(std::string_view progId, std::uint64_t changesSeen) {
    const auto dot = progId.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string component(progId.substr(0, dot));
    // One load at a time: a thread asking for a class of a library that another thread is loading
    // waits for its registrations instead of finding the library tried and the class missing.
    std::lock_guard wait(loading_);
    if (classChanges.load() != changesSeen && find(progId)) return true;
    for (const std::string& name : {component, baseComponent(component)}) {
        if (name.empty()) continue;
        const std::string wanted = vb::FoldText("lib" + name + ".so");
        if (loadedLibraries_.contains(wanted)) continue;
        for (const auto& folder : searchPath()) {
            const std::string file = libraryIn(folder, wanted);
            if (file.empty()) continue;
            {
                std::lock_guard lock(mutex_);
                if (std::find(triedLibraries_.begin(), triedLibraries_.end(), file) != triedLibraries_.end()) continue;
                triedLibraries_.push_back(file);
            }
            // Loading runs the library's registrations; the handle stays open for the process's life.
            if (!dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) break;
            loadedLibraries_.insert(wanted);
            return true;
        }
    }
    return false;
}

const std::vector<std::string>& ClassRegistry::searchPath() {
    const char* variable = std::getenv("KX_LIB_PATH");
    const bool same = variable ? searchedVariable_ && *searchedVariable_ == variable : !searchedVariable_;
    if (searchedOnce_ && same) return searched_;
    searched_ = libraryPath();
    searchedVariable_ = variable ? std::optional<std::string>(variable) : std::nullopt;
    searchedOnce_ = true;
    return searched_;
}

// ProgIDs match without regard to case, so the component's library file does too.
std::string ClassRegistry::libraryIn(const std::string& folder, const std::string& foldedFile) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(folder, ec);
    if (ec) return "";
    Listing& listing = listings_[folder];
    if (listing.byFoldedName.empty() || listing.written != written) {
        listing = {written, {}};
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            listing.byFoldedName.try_emplace(vb::FoldText(name), name);
        }
    }
    const auto found = listing.byFoldedName.find(foldedFile);
    return found == listing.byFoldedName.end() ? "" : (std::filesystem::path(folder) / found->second).string();
}

ClassRegistry::Constructor ClassRegistry::constructorOf(std::string_view progId) {
    const std::uint64_t changes = classChanges.load();
    Constructor constructor = find(progId);
    if (!constructor && loadLibraryFor(progId, changes)) constructor = find(progId);
    return constructor;
}

ObjectPtr ClassRegistry::create(std::string_view progId) {
    const Constructor constructor = constructorOf(progId);
    if (!constructor) raiseError(vbErrCannotCreateObject, std::string(progId), vbErrorText(vbErrCannotCreateObject));
    return constructor();
}

ObjectPtr ClassRegistry::tryCreate(std::string_view progId) {
    const Constructor constructor = constructorOf(progId);
    return constructor ? constructor() : nullptr;
}

ObjectPtr createObject(std::string_view progId) { return ClassRegistry::instance().create(progId); }

}  // namespace kx
