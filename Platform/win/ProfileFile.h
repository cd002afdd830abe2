// Private-profile (INI) files as the platform reads and writes them: the Windows directory of the
// installation root for a bare file name, section and key names without regard to case, defaults,
// buffer sizes, trimmed and unquoted values. Files are UTF-8 text, read afresh on every call; a new
// file is readable by its owner only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::win {

class ProfileFile {
public:
    // A name without a folder lies in the Windows directory; any other path is taken as it is. An
    // existing file whose name differs only in case is the same file, as on the platform. A file of the
    // key folder (InstallRoot::keyDirectory) raises 75: its keys are never read or written as settings.
    explicit ProfileFile(std::string_view fileName);

    // The file that a read or write reaches now.
    std::filesystem::path file() const;

    // GetPrivateProfileString: the value of `key` in `section`, blanks around it removed and one pair
    // of matching quotes (" or ') around it removed; `defaultValue` less its trailing blanks when the
    // file, section or key is missing. The result is cut to bufferSize - 1 characters (counted in UTF-16
    // units), the room that the caller's buffer leaves beside its terminator.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::int32_t bufferSize) const;
    // GetPrivateProfileString without a section (the section names) or without a key (the key names).
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    // GetPrivateProfileSection: the section's keys with their values, blanks around them removed.
    std::vector<std::pair<std::string, std::string>> section(std::string_view section) const;

    // WritePrivateProfileString: creates the file, the section or the key as needed and replaces an
    // existing value in place; nullopt deletes the key. Names that would not read back as written
    // (line breaks, "]" in a section, "=" in a key, empty names) raise error 5. Writers are serialised
    // by a lock file and the file is replaced whole, so concurrent writers lose nothing.
    void writeString(std::string_view section, std::string_view key, std::optional<std::string_view> value);
    // Writes `values` (key, value) into `section` unless `key` already has a value there, checking and
    // writing under the one lock, so of concurrent callers exactly one writes; returns whether it wrote.
    bool writeUnlessSet(std::string_view section, std::string_view key,
                        const std::vector<std::pair<std::string, std::string>>& values);
    // WritePrivateProfileString without a key: removes the section with all its keys.
    void deleteSection(std::string_view section);

private:
    std::filesystem::path requested_;
};

}  // namespace kx::win
