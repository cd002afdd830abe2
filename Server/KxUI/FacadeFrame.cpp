/*
 * Base for facade objects that runs their initialisation steps without letting a failure escape.
 * The constructor clears the error object, the steps make it through makeErrorObject, and an
 * exception thrown by them is recorded with SetError instead of reaching the creator. Two dispatch
 * tables offer Error alone, or Error together with Success.
 */
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

FacadeFrame::FacadeFrame(std::string name, Deferred) : ClassFrame({std::move(name), "KxUI03"}) {
    replaceError(nullptr);  // made by initialise() only, never later on first need
}

FacadeFrame::FacadeFrame(std::string name) : FacadeFrame(std::move(name), Deferred{}) {
    initialise([this] { makeErrorObject(); });
}

void FacadeFrame::initialise(const std::function<void()>& steps) noexcept {
    initialiseAt(location("Class_Initialize"), steps);
}

void FacadeFrame::initialiseAt(const std::string& where, const std::function<void()>& steps, Logging logging) noexcept {
    try {
        steps();
    } catch (...) {
        const ComError e = utility::currentError();
        SetError(where, e.number(), e.description(), e.source());
        // When the step that makes the error object fails, Error() is still null, and the failure
        // is logged only if the caller asked for Logging::Always.
        if (Error() || logging == Logging::Always) logFailure(where + " " + e.source(), e.description());
    }
}

void FacadeFrame::makeErrorObject() { replaceError(create<IKxError>("KxUtility03.KxError")); }

void FacadeFrame::raiseBusinessFailure(const IKxFrame& other, Source source) {
    utility::raiseFailureOf(other, source, utility::FailureNumber::ZeroAsInvalidCall);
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
