#include "Server/KxLocPODisp/GlobalSetting.h"

#include <sstream>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/InstallRoot.h"
#include "Server/References/KxRegLog.h"

namespace kx::locpodisp {

namespace {

// The source of the entries written when the event-log class cannot be made.
constexpr const char* kLibrarySource = "KxLocPODisp";

std::vector<std::string> folderList(const std::string& text) {
    std::vector<std::string> folders;
    std::stringstream list(text);
    std::string folder;
    while (std::getline(list, folder, ';'))
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}

Settings readSettings() {
    const auto reg = queryInterface<IKxRegister>(createObject("KxRegLog.KxRegister"));
    Settings s = Settings::defaults();
    s.useMapi = vb::CInt(Variant(reg->GetIntegerValue("POEmail", "Use MAPI", 0)));
    s.mapiLogonProfile = reg->GetStringValue("POEmail", "MAPI Logon Profile", "POManager");
    s.printTimeout = vb::CInt(Variant(reg->GetIntegerValue("POPrint", "Timeout", 4)));
    const std::string loads = reg->GetStringValue("POTransform", "Load Folders", "");
    if (!loads.empty()) s.loadFolders = folderList(loads);
    s.outputFolder = reg->GetStringValue("POTransform", "Output Folder", s.outputFolder);
    return s;
}

}  // namespace

Settings Settings::defaults() {
    Settings s;
    const std::string reports = win::InstallRoot::reportDirectory().string();
    s.loadFolders = {reports};
    s.outputFolder = reports;
    return s;
}

namespace GlobalSetting {

// Read at every call, never kept: a process that mailed before the settings were written would otherwise
// render, mail and print with the defaults until it ends.
Settings current() {
    try {
        return readSettings();
    } catch (const ComError&) {
        return Settings::defaults();
    }
}

bool GetUseCDONTS() { return current().useMapi == 0; }
std::int16_t GetPrintTimeout() { return current().printTimeout; }

void LogError(const std::string& prefix, std::int32_t number, const std::string& step) {
    try {
        ObjectPtr log;
        try {
            log = createObject("KxRegLog.KxEventLog");
        } catch (const ComError&) {}
        if (log) {
            queryInterface<IKxEventLog>(log)->LogErrorDescription(2, prefix, number, step);
            return;
        }
        win::EventLog().report(win::EventLog::Error, kLibrarySource, 0,
                               prefix + " Error: " + std::to_string(number) + ": " + step);
    } catch (...) {
        // nothing is left to tell
    }
}

std::string failure(const std::string& step, const std::string& subject, const std::string& reason) {
    return step + " " + subject + ": " + reason;
}

}  // namespace GlobalSetting

}  // namespace kx::locpodisp
