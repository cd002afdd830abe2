#include "Server/KxUtility/ReportFiles.h"

#include <fcntl.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxUtility/UserGUID.h"

namespace kx::utility::ReportFiles {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kTokenDigits = 32;
constexpr std::uint64_t kSmallest = 100000000000ULL;  // twelve digits, the first not 0
constexpr std::uint64_t kNumbers = 900000000000ULL;

void randomBytes(unsigned char* out, std::size_t count) {
    if (RAND_bytes(out, static_cast<int>(count)) != 1)
        raiseError(vbErrPathFileAccess, "ReportFiles", "Path/File access error: no random numbers to name a file");
}

std::string hex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

// Writes the whole text to a descriptor; false when the system refuses.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The installation's key: read when it exists, else made and published whole with link(), which
// fails when another process published first (whose key is then read).
std::string installationKey() {
    const fs::path file = win::InstallRoot::windowsDirectory() / "ReportFiles.key";
    if (const auto key = win::Files::readText(file); key && key->size() == 2 * kKeyBytes) return *key;
    fs::create_directories(file.parent_path());
    std::array<unsigned char, kKeyBytes> bytes{};
    randomBytes(bytes.data(), bytes.size());
    std::array<unsigned char, 8> suffix{};
    randomBytes(suffix.data(), suffix.size());
    const fs::path draft = file.string() + "." + hex(suffix.data(), suffix.size()) + ".new";
    const int fd = ::open(draft.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) win::Files::raiseAccessError("ReportFiles", "create", draft, {errno, std::generic_category()});
    const bool written = writeAll(fd, hex(bytes.data(), bytes.size()));
    ::close(fd);
    const int linked = written ? ::link(draft.c_str(), file.c_str()) : -1;
    const int linkError = errno;
    std::error_code ignored;
    fs::remove(draft, ignored);
    if (!written || (linked != 0 && linkError != EEXIST))
        win::Files::raiseAccessError("ReportFiles", "create", file, {linkError, std::generic_category()});
    const auto key = win::Files::readText(file);
    if (!key || key->size() != 2 * kKeyBytes)
        raiseError(vbErrPathFileAccess, "ReportFiles", "Path/File access error: the report-file key is unreadable");
    return *key;
}

constexpr std::string_view kDraftSuffix = ".part";

// A draft ("rpt_...~~<digits>.pdf.part") or a writer's hidden file (".rpt_...~~<digits>.pdf.XXXXXX").
bool isTemporary(const std::string& name) {
    if (name.starts_with(".rpt_")) return name.find("~~") != std::string::npos;
    return name.starts_with("rpt_") && name.find("~~") != std::string::npos && name.ends_with(kDraftSuffix);
}

std::string twelveDigits() {
    std::uint64_t drawn = 0;
    randomBytes(reinterpret_cast<unsigned char*>(&drawn), sizeof drawn);
    return std::to_string(kSmallest + drawn % kNumbers);
}

}  // namespace

fs::path folderOf(const std::string& configured) {
    std::string text = configured;
    std::replace(text.begin(), text.end(), '\\', '/');
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const fs::path folder(text);
    if (folder.is_absolute()) return folder;
    return text.empty() ? win::InstallRoot::path() : win::InstallRoot::path() / folder;
}

void requireSessionGuid(const std::string& sessionGuid) {
    if (!UserGUID::isWellFormed(sessionGuid))
        raiseError(
            vbErrInvalidCall, "ReportFiles",
            "Invalid procedure call or argument: a session GUID is 36 hexadecimal digits and hyphens (8-4-4-4-12)");
}

std::string sessionToken(const std::string& sessionGuid) {
    requireSessionGuid(sessionGuid);
    const std::string key = installationKey();
    const std::string guid = vb::UCase(sessionGuid);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(guid.data()), guid.size(), digest.data(), &length))
        raiseError(vbErrPathFileAccess, "ReportFiles", "Path/File access error: the session token cannot be made");
    return hex(digest.data(), length).substr(0, kTokenDigits);
}

// The draft held by whoever drew the number, so a report file of that name appears only through it.
std::string reserve(const fs::path& folder, const std::string& sessionGuid, const std::string& extension) {
    const std::string prefix = "rpt_" + sessionToken(sessionGuid) + "~~";
    for (;;) {
        const std::string name = prefix + twelveDigits();
        const fs::path file = folder / (name + extension);
        const fs::path draft = draftOf(file);
        const int fd = ::open(draft.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0 && errno == ENOENT)
            raiseError(vbErrPathNotFound, "ReportFiles", "Path not found: " + folder.string());
        if (fd < 0) win::Files::raiseAccessError("ReportFiles", "create", draft, {errno, std::generic_category()});
        ::close(fd);
        if (!win::Files::exists(file)) return name;
        release(file);  // an earlier report of the same number: draw again
    }
}

fs::path draftOf(const fs::path& file) { return file.string() + std::string(kDraftSuffix); }

void release(const fs::path& file) {
    std::error_code ignored;
    fs::remove(draftOf(file), ignored);
}

std::size_t removeStaleDrafts(const fs::path& folder, std::chrono::seconds age) {
    const auto oldest = fs::file_time_type::clock::now() - age;
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || !isTemporary(it->path().filename().string())) continue;
        const auto written = it->last_write_time(entryError);
        // Another generation may remove the same file at the same moment: whoever removes it counts it.
        if (!entryError && written < oldest && fs::remove(it->path(), entryError)) ++removed;
    }
    return removed;
}

std::size_t deleteSessionFiles(const fs::path& folder, const std::string& sessionGuid) {
    const std::string prefix = "rpt_" + sessionToken(sessionGuid) + "~~*";
    return win::Files::deleteMatching(folder, prefix + ".pdf") + win::Files::deleteMatching(folder, prefix + ".rtf");
}

}  // namespace kx::utility::ReportFiles
