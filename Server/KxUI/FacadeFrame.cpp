#include "Server/KxUI/FacadeFrame.h"

#include "Platform/win/EventLog.h"

namespace kx::ui {

FacadeFrame::FacadeFrame(std::string name, Deferred) : ClassFrame({std::move(name), "KxUI03"}) {
    replaceError(nullptr);  // made by initialise() only, never later on first need
}

FacadeFrame::FacadeFrame(std::string name) : FacadeFrame(std::move(name), Deferred{}) {
    initialise([this] { makeErrorObject(); });
}

void FacadeFrame::initialise(const std::function<void()>& steps) noexcept {
    try {
        steps();
    } catch (...) {
        const ComError e = utility::currentError();
        SetError(location("Class_Initialize"), e.number(), e.description(), e.source());
        LogError();
    }
}

void FacadeFrame::makeErrorObject() {
    replaceError(create<IKxError>("KxUtility03.KxError"));
}

void FacadeFrame::LogError() noexcept {
    utility::ignoringErrors([this] {
        const auto error = Error();
        if (!error) return;
        const auto log = create<INTLog>("KxUtility03.NTLog");
        log->setNTLogErrType(win::EventLog::Error);
        log->setMessage(error->Location() + " :: " + error->Description());
        log->WriteError();
    });
}

void FacadeFrame::raiseBusinessFailure(const IKxFrame& other, Source source) {
    const auto error = other.Error();
    if (!error) raiseVbError(vbErrObjectNotSet);
    if (error->Number() == 0) raiseError(vbErrInvalidCall, error->Location(), vbErrorText(vbErrInvalidCall));
    raiseError(error->Number(), source == Source::Location ? error->Location() : "", error->Description());
}

const DispatchTable& FacadeFrame::facadeMembers() {
    static const DispatchTable table = Dispatch<FacadeFrame>().get("Error", &FacadeFrame::Error).build();
    return table;
}

const DispatchTable& FacadeFrame::facadeMembersWithSuccess() {
    static const DispatchTable table =
        Dispatch<FacadeFrame>().extends(facadeMembers()).get("Success", &FacadeFrame::Success).build();
    return table;
}

}  // namespace kx::ui
