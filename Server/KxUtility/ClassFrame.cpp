#include "Server/KxUtility/ClassFrame.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/win/EventLog.h"

namespace kx::utility {

ComError currentError() {
    try {
        throw;
    } catch (const ComError& e) {
        return e;
    } catch (const std::exception& e) {
        return toComError(e);
    } catch (...) {
        return ComError(vbErrAutomation, "", vbErrorText(vbErrAutomation));
    }
}

ClassFrame::ClassFrame(Identity identity) : identity_(std::move(identity)) {
    if (identity_.onConstructionFailure == ConstructionFailure::Raise) makeError();
}

void ClassFrame::makeError() const {
    errorMade_ = true;
    if (!factory_) factory_ = objectFactory();
    error_ = queryInterface<IKxError>(factory_->KxCreateObject("KxUtility03.KxError"));
}

// Recording needs the error object that could not be made, so an object whose error object fails to
// be made stays without one: Error returns no object.
const std::shared_ptr<IKxError>& ClassFrame::madeError() const {
    if (!errorMade_) {
        try {
            makeError();
        } catch (...) {
            error_.reset();
        }
    }
    return error_;
}

const DispatchTable& ClassFrame::frameMembers() {
    static const DispatchTable table =
        Dispatch<ClassFrame>().extends(frameMembersWithoutSuccess()).get("Success", &ClassFrame::Success).build();
    return table;
}

const DispatchTable& ClassFrame::frameMembersWithoutSuccess() {
    static const DispatchTable table =
        Dispatch<ClassFrame>().get("DLLName", &ClassFrame::DLLName).get("Error", &ClassFrame::Error).build();
    return table;
}

void ClassFrame::SetError(std::string_view location, std::int32_t number, const std::string& description,
                          const std::string& source) {
    const auto& error = madeError();
    if (!error) return;
    // Each field is written in turn; a failure part-way leaves the fields not yet written as they were.
    ignoringErrors([&] {
        error->setNumber(number);
        error->setDescription(recordedDescription(description));
        error->setLocation(std::string(location) + " " + source);
    });
}

void ClassFrame::recordFailureOf(std::string_view member, const IKxFrame& other) {
    const auto error = other.Error();
    const IKxError& reported = required(error);
    SetError(location(member), reported.Number(), reported.Description(), reported.Location());
}

std::string ClassFrame::location(std::string_view member) const { return identity_.name + "::" + std::string(member); }

ICFactory& ClassFrame::factory() {
    if (!factory_) factory_ = objectFactory();
    return *factory_;
}

IKxError& ClassFrame::errorObject() const {
    const auto& error = madeError();
    if (!error) raiseVbError(vbErrObjectNotSet);
    return *error;
}

std::string ClassFrame::messageText(const std::shared_ptr<IKxSession>& session, std::int16_t message,
                                    const std::string& defaultText, const ParamArray& args) {
    return errorObject().GetErrorMsg(session, message, defaultText, args);
}

void ClassFrame::raiseMessage(const std::shared_ptr<IKxSession>& session, std::int16_t message,
                              const std::string& defaultText, const ParamArray& args) {
    const std::string text = messageText(session, message, defaultText, args);
    raiseError(vbObjectError + message, "", text);
}

void ClassFrame::logEvent(const std::string& entry) {
    const auto log = create<INTLog>("KxUtility03.NTLog");
    log->setNTLogErrType(win::EventLog::Error);
    log->setMessage(entry);
    log->WriteError();
}

void ClassFrame::logFailure(const std::string& fullLocation, const std::string& description) noexcept {
    ignoringErrors([&] { logEvent(fullLocation + " :: " + description); });
}

void ClassFrame::logFailure() noexcept {
    ignoringErrors([&] {
        const auto error = Error();
        const IKxError& recorded = required(error);
        logFailure(recorded.Location(), recorded.Description());
    });
}

void raiseFailureOf(const IKxFrame& other, FailureSource source, FailureNumber number) {
    const auto error = other.Error();
    if (!error) raiseVbError(vbErrObjectNotSet);
    if (number == FailureNumber::ZeroAsInvalidCall && error->Number() == 0)
        raiseError(vbErrInvalidCall, error->Location(), vbErrorText(vbErrInvalidCall));
    raiseError(error->Number(), source == FailureSource::Location ? error->Location() : "", error->Description());
}

void commitOrRaise(IMDataAccess& data) {
    data.CommitTrans();
    if (!data.Success()) raiseFailureOf(data);
}

void openConnection(IMDataAccess& data, const std::string& connectionString) {
    data.setConnString(connectionString);
    // One blank: the executor opens its ConnString.
    if (!data.ConnectionOpen(" ")) raiseFailureOf(data);
}

}  // namespace kx::utility
