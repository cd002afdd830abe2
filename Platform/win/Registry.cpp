// The registry store. Reads see the file as it is at that moment (renames make each read see one
// whole version); writes hold the lock file across read, change and replace, so concurrent writers in
// any process each see the other's values and none is lost. A version already parsed by this process
// is not parsed again: the object factory reads the store on every creation.
#include "Platform/win/Registry.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/com/ComError.h"
#include "Platform/win/FileLock.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/RegistryDocument.h"

namespace kx::win {

namespace {

// The platform's "registry database is corrupt" (ERROR_BADDB).
constexpr std::int32_t kErrorRegistryCorrupt = 1015;

RegistryDocument load(const std::filesystem::path& file) {
    const auto text = Files::readText(file);
    return text ? RegistryDocument::parse(*text) : RegistryDocument{};
}

// What tells one version of the file from another: the generation writers raise, and the file's
// identity on disk for changes made by hand (a rename gives a new inode, an edit a new time or size).
struct Version {
    std::uint64_t generation = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const Version&) const = default;
};

std::optional<Version> versionOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return Version{FileLock::generation(file), st.st_dev, st.st_ino, st.st_size,
                   st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

// A file changed within the last tick of the file system's clock could change again without its time
// moving; only a version older than that is known by its time and size.
bool settled(const Version& version) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return version.modifiedNs < (now.tv_sec - 1) * 1'000'000'000LL + now.tv_nsec;
}

struct Snapshot {
    Version version;
    std::shared_ptr<const RegistryDocument> doc;
};

// A look at a file made inside a read scope: what it found, when, and how many writes this process
// had made by then.
struct Look {
    std::chrono::steady_clock::time_point at;
    std::uint64_t writes = 0;
    std::shared_ptr<const RegistryDocument> doc;
};

// The last version parsed of each registry file, and the last look a read scope made at it.
struct Snapshots {
    std::mutex mutex;
    std::map<std::filesystem::path, Snapshot> byFile;
    std::unordered_map<std::string, Look> lastLook;
};

// How long a read scope's look at a file stands for the next scope's, on any thread: a change made
// by hand or by another process reaches the scopes that begin after it at most this late.
constexpr std::chrono::milliseconds kLookStands{100};

// The writes this process has made to any registry file: one of them makes every earlier look stale.
std::atomic<std::uint64_t> localWrites{0};

Snapshots& snapshots() {
    static Snapshots cache;
    return cache;
}

// The versions read inside this thread's RegistryReadScope (usually one file).
struct ScopedVersions {
    int depth = 0;
    std::vector<std::pair<std::string, std::shared_ptr<const RegistryDocument>>> byFile;
};

ScopedVersions& scoped() {
    thread_local ScopedVersions versions;
    return versions;
}

std::shared_ptr<const RegistryDocument> loadChecked(const std::filesystem::path& file);

// A scope's first read of a file: the last scope's look when it is recent and this process has not
// written since, else a look of its own.
std::shared_ptr<const RegistryDocument> loadLooked(const std::filesystem::path& file) {
    auto& cache = snapshots();
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t writes = localWrites.load();
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.lastLook.find(file.native());
        if (it != cache.lastLook.end() && it->second.writes == writes && now - it->second.at < kLookStands)
            return it->second.doc;
    }
    auto doc = loadChecked(file);
    std::lock_guard lock(cache.mutex);
    cache.lastLook.insert_or_assign(file.native(), Look{now, writes, doc});
    return doc;
}

std::shared_ptr<const RegistryDocument> loadForReading(const std::filesystem::path& file) {
    ScopedVersions& scope = scoped();
    if (scope.depth == 0) return loadChecked(file);
    for (const auto& [name, doc] : scope.byFile)
        if (name == file.native()) return doc;
    auto doc = loadLooked(file);
    scope.byFile.emplace_back(file.native(), doc);
    return doc;
}

void forgetScoped(const std::filesystem::path& file) {
    std::erase_if(scoped().byFile, [&](const auto& entry) { return entry.first == file.native(); });
}

std::shared_ptr<const RegistryDocument> loadChecked(const std::filesystem::path& file) {
    const auto before = versionOf(file);
    // No file yet is the usual case (nothing has written a value): an empty registry, without opening.
    if (!before && errno == ENOENT) {
        static const auto empty = std::make_shared<const RegistryDocument>();
        return empty;
    }
    auto& cache = snapshots();
    if (before) {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.byFile.find(file);
        if (it != cache.byFile.end() && it->second.version == *before) return it->second.doc;
    }
    auto doc = std::make_shared<const RegistryDocument>(load(file));
    // Kept only when nothing changed while the file was read, so the version names what was parsed.
    if (before && settled(*before) && versionOf(file) == before) {
        std::lock_guard lock(cache.mutex);
        cache.byFile.insert_or_assign(file, Snapshot{*before, doc});
    }
    return doc;
}

}  // namespace

RegistryReadScope::RegistryReadScope() { ++scoped().depth; }

RegistryReadScope::~RegistryReadScope() {
    if (--scoped().depth == 0) scoped().byFile.clear();
}

Registry::Registry() : file_(InstallRoot::registryFile()), installation_(true) {}

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<RegValue> Registry::read(std::string_view keyPath, std::string_view valueName) const {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    const auto doc = loadForReading(file_);
    const RegistryDocument::Key* key = doc->find(path);
    const RegValue* value = key ? key->find(valueName) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

std::vector<std::optional<RegValue>> Registry::read(std::string_view keyPath,
                                                    std::initializer_list<std::string_view> valueNames) const {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    const auto doc = loadForReading(file_);
    const RegistryDocument::Key* key = doc->find(path);
    std::vector<std::optional<RegValue>> values;
    for (const std::string_view name : valueNames) {
        const RegValue* value = key ? key->find(name) : nullptr;
        values.push_back(value ? std::optional(*value) : std::nullopt);
    }
    return values;
}

std::shared_ptr<const RegistryDocument> documentOf(const Registry& registry) { return loadForReading(registry.file()); }

std::shared_ptr<const RegistryDocument> installationDocument() { return loadForReading(InstallRoot::registryFile()); }

bool Registry::keyExists(std::string_view keyPath) const {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    return loadForReading(file_)->exists(path);
}

std::vector<std::string> Registry::subKeys(std::string_view keyPath) const {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    return loadForReading(file_)->children(path);
}

std::vector<std::string> Registry::valueNames(std::string_view keyPath) const {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    const auto doc = loadForReading(file_);
    std::vector<std::string> names;
    if (const RegistryDocument::Key* key = doc->find(path))
        for (const auto& [name, value] : key->values()) names.push_back(name);
    return names;
}

void Registry::modify(const std::function<bool(RegistryDocument&)>& change) {
    if (installation_) InstallRoot::path();
    FileLock lock(file_);
    RegistryDocument doc = load(file_);
    if (!doc.malformedLines().empty())
        raiseError(kErrorRegistryCorrupt, "Registry",
                   "The registry is corrupted: line " + std::to_string(doc.malformedLines().front()) + " of " +
                       file_.string() + " cannot be read, so the file is not rewritten");
    if (!change(doc)) return;
    Files::replaceText(file_, doc.format());
    lock.advanceGeneration();
    ++localWrites;
    forgetScoped(file_);
}

void Registry::write(std::string_view keyPath, std::string_view valueName, const RegValue& value) {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    RegistryDocument::checkValueName(valueName);
    modify([&](RegistryDocument& doc) {
        doc.obtain(path).set(valueName, value);
        return true;
    });
}

void Registry::createKey(std::string_view keyPath) {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    modify([&](RegistryDocument& doc) {
        if (doc.find(path)) return false;
        doc.obtain(path);
        return true;
    });
}

bool Registry::deleteValue(std::string_view keyPath, std::string_view valueName) {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    bool deleted = false;
    modify([&](RegistryDocument& doc) {
        RegistryDocument::Key* key = doc.find(path);
        deleted = key && key->erase(valueName);
        return deleted;
    });
    return deleted;
}

bool Registry::deleteKey(std::string_view keyPath) {
    const std::string path = RegistryDocument::normalizePath(keyPath);
    if (RegistryDocument::isRoot(path))
        raiseError(vbErrInvalidCall, "Registry", "Invalid procedure call or argument: a root key cannot be deleted");
    bool deleted = false;
    modify([&](RegistryDocument& doc) {
        deleted = doc.erase(path);
        return deleted;
    });
    return deleted;
}

}  // namespace kx::win
