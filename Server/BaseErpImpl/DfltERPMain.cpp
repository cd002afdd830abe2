#include "Server/BaseErpImpl/DfltERPMain.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/win/EventLog.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::baseerpimpl::DfltERPMain {
namespace {

// The source under which the implementation's entries appear in the application event log.
constexpr const char* kEventSource = "BaseErpImpl03";

void report(int type, const std::string& message) {
    win::EventLog("Application").report(type, kEventSource, 0, message);
}

}  // namespace

ThreadState& state() {
    thread_local ThreadState threadState;
    return threadState;
}

void LoadDebugSetting() {
    ThreadState& s = state();
    if (!s.debugSetting.empty()) return;
    s.debug = true;
    try {
        const ObjectPtr config = createObject("KxCom.AppIni");
        if (!config) {
            s.debug = false;
            return;
        }
        if (!vb::CBool(callMember(config, "GetData", {Variant("Ordavia"), Variant("Startup"), Variant("ERP Debug")})))
            return;
        s.debugSetting = vb::CStr(getProperty(config, "Value"));
        s.debug = s.debugSetting == "True";
    } catch (const ComError&) {
        s.debug = false;
    }
}

void LogDebug(const std::string& message) {
    if (state().debug) report(win::EventLog::Information, message);
}

void LogError(const std::string& message) { report(win::EventLog::Error, message); }

std::shared_ptr<IERPError> NewERPError(std::int32_t number, const std::string& objectName, const std::string& method,
                                       const Variant& description) {
    auto error = std::make_shared<erpassist::SuppERPError>();
    error->setErrorDescription(description);
    error->setObjectName(objectName);
    error->setObjectMethod(method);
    error->setErrorNumber(number);
    return error;
}

}  // namespace kx::baseerpimpl::DfltERPMain
