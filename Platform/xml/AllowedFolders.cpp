#include "Platform/xml/AllowedFolders.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "Platform/com/ComError.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/xml/XmlErrors.h"

namespace kx::xml {
namespace fs = std::filesystem;

void AllowedFolders::add(const fs::path& folder) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(canonical)) raiseVbError(vbErrPathNotFound);
    folders_.push_back(canonical);
}

bool AllowedFolders::isUrl(std::string_view path) {
    if (path.empty() || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    const auto colon = path.find(':');
    if (colon == std::string_view::npos) return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool AllowedFolders::contains(const fs::path& file) const {
    return std::any_of(folders_.begin(), folders_.end(), [&](const fs::path& folder) {
        auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
        return f == folder.end() && p != file.end();
    });
}

AllowedFolders::Resolution AllowedFolders::resolve(std::string_view path) const {
    // No file has a longer path, and resolving a long text component by component (a whole document
    // taken for a path) costs seconds to minutes before it is refused.
    if (path.size() >= PATH_MAX) return {{}, xmlErrPathRefused, "The path is longer than a file's path can be."};
    if (isUrl(path)) return {{}, xmlErrPathRefused, "Only a file path can be loaded, not a URL."};
    std::error_code ec;
    const fs::path file = fs::canonical(fs::path(path), ec);
    // A missing file outside the folders is refused, not reported missing: the answer would tell a
    // caller which files exist elsewhere.
    if (ec) {
        const fs::path near = fs::weakly_canonical(fs::path(path), ec);
        if (ec || !contains(near) || win::InstallRoot::holdsKeys(near))
            return {{}, xmlErrPathRefused, "The path lies outside the folders allowed."};
        return {{}, xmlErrFileUnreadable, "The system cannot locate the file specified."};
    }
    // The installation's keys are no document, whichever folder a caller allowed.
    if (!contains(file) || win::InstallRoot::holdsKeys(file))
        return {{}, xmlErrPathRefused, "The path lies outside the folders allowed."};
    if (!fs::is_regular_file(file, ec)) return {{}, xmlErrFileUnreadable, "The path does not name a file."};
    return {file, 0, {}};
}

}  // namespace kx::xml
