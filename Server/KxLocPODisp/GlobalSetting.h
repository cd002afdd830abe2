// Module GlobalSetting of the local dispatch library: the settings every class of the library shares,
// read through "KxRegLog.KxRegister" at each call that uses them (a value written while the process runs
// counts from the next call), and the error logger that writes the library's failures to the event log.
//
// Settings (HKEY_LOCAL_MACHINE\SOFTWARE\Velmora):
//   POEmail     "Use MAPI" (DWORD: 0 CDONTS, else CDO; 2 also sends on behalf of the sender), default 0
//               "MAPI Logon Profile" (text: a profile of mail/profiles.ini), default "POManager"
//   POPrint     "Timeout" (DWORD, seconds), default 4
//   POTransform "Load Folders" (text, folders separated by ";") and "Output Folder" (text): where the order
//               rendering may read documents and style sheets and write its pages; default the report folder
// A value that cannot be read, or one of the three numbers that does not fit 16 bits, gives every setting
// its default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kx::locpodisp {

struct Settings {
    std::int16_t useMapi = 0;
    std::string mapiLogonProfile = "POManager";
    std::int16_t printTimeout = 4;
    std::vector<std::string> loadFolders;
    std::string outputFolder;

    static Settings defaults();
};

namespace GlobalSetting {

// The settings as they stand now, read afresh.
Settings current();

bool GetUseCDONTS();
std::int16_t GetPrintTimeout();

// An error entry of category "PO local service" through "KxRegLog.KxEventLog" ("Error in " prefix,
// "Error Code = " number, "Description: " step); without that class, a plain entry under the library's own
// source. A failure inside is swallowed: the logger is what callers use when nobody else can be told.
void LogError(const std::string& prefix, std::int32_t number, const std::string& step);

// A failure's description: the step it reached, what it worked on (a file, an address) and why it failed,
// "in load xsl. examples/order.xsl: The path lies outside the folders allowed."
std::string failure(const std::string& step, const std::string& subject, const std::string& reason);

}  // namespace GlobalSetting

}  // namespace kx::locpodisp
