// File helpers over POSIX and std::filesystem, with the platform's habits where callers rely on them:
// names match without regard to case, and wildcards are "*" and "?" only.
#include "Platform/win/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Platform/win/FileDescriptor.h"
#include "Platform/win/InstallRoot.h"

namespace kx::win {
namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::u32string foldedCodePoints(std::string_view s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(vb::UCase(s));
    std::u32string out(static_cast<std::size_t>(u.countChar32()), U'\0');
    UErrorCode status = U_ZERO_ERROR;
    u.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    return out;
}

// Greedy match with one backtrack point per "*", linear in practice.
bool wildcardMatch(const std::u32string& name, const std::u32string& pattern) {
    std::size_t n = 0, p = 0, starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool holdsSeparator(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

void writeAll(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Files::raiseAccessError("Files", "write", path, lastError());
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A fresh temporary file "<path>.<pid>.<n>.tmp" beside `path`, readable by its owner only: the files
// replaced this way (registry, settings) hold connection strings.
FileDescriptor createTemporary(const fs::path& path, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        temporary = path;
        temporary += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.valid()) return fd;
        if (errno != EEXIST) Files::raiseAccessError("Files", "create", temporary, lastError());
    }
}

bool allDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// The process that wrote a temporary file of `path`, from its name "<name>.<pid>.<n>.tmp"; 0 when the
// name is not one.
pid_t writerOf(std::string_view name, std::string_view fileName) {
    if (!name.starts_with(fileName) || !name.ends_with(".tmp")) return 0;
    name = name.substr(fileName.size(), name.size() - fileName.size() - 4);
    if (!name.starts_with('.')) return 0;
    name.remove_prefix(1);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || !allDigits(name.substr(0, dot)) || !allDigits(name.substr(dot + 1)) || dot > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dot))));
}

// Temporary files of `path` left by writers that died before renaming them (killed, or stopped by
// the file-size limit). A live writer's file is its own business; a dead one's is nobody's.
void removeStaleTemporaries(const fs::path& path) {
    const std::string fileName = path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const pid_t writer = writerOf(it->path().filename().string(), fileName);
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        ::unlink(it->path().c_str());
    }
}

void syncDirectory(const fs::path& folder) {
    const FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());  // durability of the rename only; the content is already safe
}

}  // namespace

std::optional<fs::path> Files::findFile(const fs::path& folder, std::string_view name) {
    if (name.empty() || holdsSeparator(name)) return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::is_regular_file(exact, ec)) return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (vb::EqualsText(it->path().filename().string(), name)) return it->path();
    }
    return std::nullopt;
}

bool Files::matchesWildcard(std::string_view name, std::string_view pattern) {
    return wildcardMatch(foldedCodePoints(name), foldedCodePoints(pattern));
}

std::size_t Files::deleteMatching(const fs::path& folder, std::string_view pattern) {
    if (holdsSeparator(pattern) || pattern.find("..") != std::string_view::npos)
        raiseError(vbErrInvalidCall, "Files",
                   "Invalid procedure call or argument: the pattern \"" + std::string(pattern) +
                       "\" reaches outside the folder " + folder.string());
    std::size_t deleted = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        // Links are removed themselves, never followed; directories are not files to delete.
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError || (!fs::is_regular_file(status) && !fs::is_symlink(status))) continue;
        if (!matchesWildcard(it->path().filename().string(), pattern)) continue;
        if (!fs::remove(it->path(), entryError)) raiseAccessError("Files", "delete", it->path(), entryError);
        ++deleted;
    }
    return deleted;
}

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::directoryExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

fs::path Files::currentDirectory() {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    if (ec) raiseAccessError("Files", "read the current directory", "", ec);
    return current;
}

bool Files::setCurrentDirectory(const fs::path& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

std::optional<std::string> Files::readText(const fs::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT) return std::nullopt;
    if (!fd.valid()) raiseAccessError("Files", "open", path, lastError());
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseAccessError("Files", "read", path, lastError());
        if (n == 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

void Files::replaceText(const fs::path& path, std::string_view content) {
    removeStaleTemporaries(path);
    fs::path temporary;
    FileDescriptor fd = createTemporary(path, temporary);
    try {
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0) ::fchmod(fd.get(), existing.st_mode & 07777);
        writeAll(fd.get(), content, temporary);
        if (::fsync(fd.get()) != 0) raiseAccessError("Files", "flush", temporary, lastError());
        fd.reset();
        if (::rename(temporary.c_str(), path.c_str()) != 0) raiseAccessError("Files", "replace", path, lastError());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncDirectory(path.parent_path());
}

std::vector<std::string> Files::splitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void Files::raiseAccessError(const std::string& source, const std::string& action, const fs::path& path,
                             std::error_code ec) {
    raiseError(vbErrPathFileAccess, source,
               "Path/File access error: cannot " + action + " " + path.string() + ": " + ec.message());
}

namespace {

bool isBelow(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return false;
    const auto rel = file.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

}  // namespace

Files::ConfinedFile Files::readConfined(const fs::path& path, const std::vector<fs::path>& roots) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) return {Confined::Missing, {}};
    bool inside = false;
    for (const auto& root : roots) inside = inside || isBelow(resolved, root);
    // Even below a configured root (the installation root itself, say) the keys are not outside input's.
    if (!inside || InstallRoot::holdsKeys(resolved)) return {Confined::Outside, {}};
    FileDescriptor fd(::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return {Confined::Unreadable, {}};
    if (!S_ISREG(info.st_mode)) return {Confined::NotRegular, {}};
    std::string data;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
    if (n < 0) return {Confined::Unreadable, {}};
    return {Confined::Read, std::move(data)};
}

}  // namespace kx::win
