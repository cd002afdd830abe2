// File helpers that the system's classes use in place of the platform's directory search, Kill with a
// wildcard, ChDir/CurDir, and the whole-file reads and atomic replacements behind the registry store
// and the private-profile files.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kx::win {

class Files {
public:
    // The regular file named `name` directly in `folder`, matched without regard to case as the
    // platform's file system does (an exact match wins). nullopt when there is none, or when `name`
    // holds a path separator and so does not name a file of that folder.
    static std::optional<std::filesystem::path> findFile(const std::filesystem::path& folder, std::string_view name);

    // Deletes the files directly in `folder` whose names match `pattern` ("*" any run of characters,
    // "?" one character, without regard to case); returns how many were deleted. A pattern holding a
    // path separator or ".." could reach outside the folder: nothing is deleted and error 5 is raised.
    static std::size_t deleteMatching(const std::filesystem::path& folder, std::string_view pattern);
    static bool matchesWildcard(std::string_view name, std::string_view pattern);

    static bool exists(const std::filesystem::path& path);  // a file or a directory
    static bool directoryExists(const std::filesystem::path& path);
    static std::filesystem::path currentDirectory();
    static bool setCurrentDirectory(const std::filesystem::path& path);  // false when it cannot be entered

    // The whole file; nullopt when it does not exist. Other failures raise error 75.
    static std::optional<std::string> readText(const std::filesystem::path& path);
    // Writes a temporary file beside `path` and renames it over `path`, so a reader sees the old
    // content or the new, never a part. An existing file keeps its permissions; a new one is readable
    // by its owner only. Temporary files that dead writers of `path` left behind are removed first.
    static void replaceText(const std::filesystem::path& path, std::string_view content);
    // Lines without their terminators ("\n" or "\r\n"); a leading UTF-8 byte-order mark is dropped.
    static std::vector<std::string> splitLines(std::string_view text);

    // A file that outside input names (a path from a web page): read only when it is a regular file below
    // one of roots, judged after every link in its path is resolved and again on the file opened (a last
    // link is not followed, a FIFO not waited on). The caller turns a refusal into its own error.
    enum class Confined { Read, Missing, Outside, Unreadable, NotRegular };
    struct ConfinedFile {
        Confined outcome = Confined::Missing;
        std::string data;  // the bytes, when read
    };
    static ConfinedFile readConfined(const std::filesystem::path& path,
                                     const std::vector<std::filesystem::path>& roots);

    // Error 75 (path/file access error) naming the action, the path and the system's reason.
    [[noreturn]] static void raiseAccessError(const std::string& source, const std::string& action,
                                              const std::filesystem::path& path, std::error_code ec);
};

}  // namespace kx::win
