// Where the installation lives. Every path is worked out afresh from the environment, so a test (or a
// tool) that points KX_HOME elsewhere gets the new root at once.
#include "Platform/win/InstallRoot.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>

#include "Platform/com/ComError.h"

namespace kx::win {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolders[] = {"windows", "logs", "data", "reports", "mail", "keys"};

fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    raiseError(vbErrPathNotFound, "InstallRoot", "Path not found: neither KX_HOME nor the home directory is known");
}

// KX_HOME when set; otherwise the per-user data folder ~/.local/share/kx. A relative KX_HOME is taken
// against the current directory of the moment, so installations should give it absolute.
fs::path configuredRoot() {
    if (const char* root = std::getenv("KX_HOME"); root && *root) return fs::absolute(root);
    return homeDirectory() / ".local" / "share" / "kx";
}

[[noreturn]] void raiseAccessError(const std::string& action, const fs::path& path, std::error_code ec) {
    raiseError(vbErrPathFileAccess, "InstallRoot",
               "Path/File access error: cannot " + action + " " + path.string() + ": " + ec.message());
}

// A folder of the installation, made owner-only when this creates it, whatever the umask: the root
// holds the database, the settings, the registry and logs with session identifiers.
void createPrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);
        return;
    }
    if (errno != EEXIST) raiseAccessError("create", folder, {errno, std::generic_category()});
}

void createFolders(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        // The folders above the root are the user's and keep the usual mode.
        fs::create_directories(root.parent_path(), ec);
        if (ec) raiseAccessError("create", root.parent_path(), ec);
        createPrivateFolder(root);
    }
    for (const char* folder : kFolders) createPrivateFolder(root / folder);
}

// Takes away the group's and others' access, on the entry itself and never through a link.
void restrictEntry(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & 077) == 0) return;
    if (::chmod(path.c_str(), st.st_mode & 07700) != 0)
        raiseAccessError("restrict access to", path, {errno, std::generic_category()});
}

}  // namespace

// Every path of the installation passes through here, on every object that reads a setting, so a root
// this process has already set up costs one look instead of six folder creations; a root removed
// since (a test's temporary one) is set up again.
fs::path InstallRoot::path() {
    static std::mutex mutex;
    static std::unordered_set<std::string> prepared;
    const fs::path root = configuredRoot();
    std::error_code ec;
    {
        std::lock_guard lock(mutex);
        if (prepared.contains(root.string()) && fs::is_directory(root / kFolders[0], ec)) return root;
    }
    createFolders(root);
    std::lock_guard lock(mutex);
    prepared.insert(root.string());
    return root;
}

void InstallRoot::initialize() { createFolders(configuredRoot()); }

fs::path InstallRoot::privateFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    fs::path made;
    for (const auto& part : fs::absolute(folder)) {
        made /= part;
        if (!fs::is_directory(made, ec)) createPrivateFolder(made);
    }
    return folder;
}

void InstallRoot::restrictAccess() {
    const fs::path root = configuredRoot();
    createFolders(root);
    restrictEntry(root);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        restrictEntry(it->path());
    if (ec) raiseAccessError("read", root, ec);
}

fs::path InstallRoot::windowsDirectory() { return path() / "windows"; }
// Only where it is: a missing file reads as an empty registry, so reading needs no folder, and the
// registry's writers set the root up themselves.
const fs::path& InstallRoot::registryFile() {
    thread_local std::string lastRoot;
    thread_local fs::path lastFile;
    const char* root = std::getenv("KX_HOME");
    // A relative root is taken against the current directory of the moment: made anew each time.
    if (!root || root[0] != '/') {
        lastRoot.clear();
        lastFile = configuredRoot() / "registry.reg";
        return lastFile;
    }
    if (lastRoot.empty() || lastRoot != root) {
        lastRoot = root;
        lastFile = fs::path(root) / "registry.reg";
    }
    return lastFile;
}
fs::path InstallRoot::logDirectory() { return path() / "logs"; }
fs::path InstallRoot::dataDirectory() { return path() / "data"; }
// Only where it is: a command that finds no database there must not leave an empty root behind.
fs::path InstallRoot::databaseFile() { return configuredRoot() / "data" / "ordavia.db"; }
fs::path InstallRoot::reportDirectory() { return path() / "reports"; }
fs::path InstallRoot::mailDirectory() { return path() / "mail"; }
fs::path InstallRoot::keyDirectory() { return path() / "keys"; }

bool InstallRoot::holdsKeys(const fs::path& path) {
    std::error_code ec;
    const fs::path keys = fs::weakly_canonical(keyDirectory(), ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // A path that cannot even be resolved is refused: it could name the folder through a link not yet read.
    if (ec) return true;
    const auto [k, f] = std::mismatch(keys.begin(), keys.end(), file.begin(), file.end());
    return k == keys.end();
}

}  // namespace kx::win
