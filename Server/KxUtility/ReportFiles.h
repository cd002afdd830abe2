// The temporary report files of a session ("rpt_" + the session's token + "~~" + a twelve-digit number +
// ".pdf" or ".rtf") in the folder that the configuration row "Ordavia"/"Reports"/"TempRptFiles" names.
// Shared by the report classes, which write them, and the session, which removes them at sign-out.
//
// The token stands for the session's GUID without giving it away: the GUID keys the session and its
// edit locks, while a file name is handed to the page. It is a keyed hash of the GUID under the
// installation's report-file key (created on first use, owner-only, in the installation's Windows
// directory), so every process of the installation finds the same session's files.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace kx::utility::ReportFiles {

// The folder a configured value names. "/" and "\" both separate (values are often written the
// Windows way), separators at the end do not count, and a relative folder lies in the installation
// root: a database shared by several hosts names the same folder in each host's own root.
std::filesystem::path folderOf(const std::string& configured);

// Raises 5 unless the text is a well-formed session GUID: only such a GUID makes a file pattern
// that can match nothing but that session's files.
void requireSessionGuid(const std::string& sessionGuid);

// The session's token: 32 hexadecimal digits, the same for the GUID in any letter case.
std::string sessionToken(const std::string& sessionGuid);

// A new report file name of the session in the folder, without folder and extension
// ("rpt_<token>~~<digits>"), so two reports never share a name: drawn until no file holds it, and
// held by its draft (draftOf), created empty and owner-only with an exclusive open. The report is
// written as the draft's name's file only when finished (publish); a run that dies on the way leaves
// the draft alone, which removeStaleDrafts clears. The number comes from a secure generator. A missing
// folder raises 76.
std::string reserve(const std::filesystem::path& folder, const std::string& sessionGuid, const std::string& extension);

// The draft that holds a reserved report file's name: the file's name followed by ".part".
std::filesystem::path draftOf(const std::filesystem::path& file);

// Ends a reservation: removes the file's draft (the finished report is already in place, or the run
// failed and leaves nothing).
void release(const std::filesystem::path& file);

// Removes the report files' temporaries in the folder, of any session, not written to for longer than
// `age`: the drafts of reservations whose run died, and the hidden files ("." + a report file's name +
// a suffix) a writer fills before renaming them onto the report's name. Returns how many.
std::size_t removeStaleDrafts(const std::filesystem::path& folder, std::chrono::seconds age);

// Deletes the session's PDF and RTF report files directly in the folder (after requireSessionGuid);
// returns how many.
std::size_t deleteSessionFiles(const std::filesystem::path& folder, const std::string& sessionGuid);

}  // namespace kx::utility::ReportFiles
