#include "Server/KxUtility/Executor.h"

#include "Platform/ado/Command.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxUtility/DSN.h"
#include "Server/KxUtility/Util.h"

namespace kx::utility {

Executor::Executor(std::string name) : ClassFrame({std::move(name)}) {}

std::string Executor::ConnString() { return connString_.empty() ? DSN::GetDSN(session_) : connString_; }

void Executor::setConnString(const std::string& value) {
    connString_ = value;
    oracle_ = Util::IsOracle(value);
}

// The session's string is taken as it is: the Oracle 8 note follows only ConnString assignments.
void Executor::setSession(const std::shared_ptr<IKxSession>& value) {
    session_ = value;
    if (!value) raiseVbError(vbErrObjectNotSet);
    connString_ = value->ConnectionString();
}

std::int32_t Executor::VarTypeToAdo(const Variant& p_Value, const Variant&) { return Util::VarTypeToAdo(p_Value); }

std::string Executor::recordedDescription(const std::string& description) const {
    return oracle_ ? Util::CleanProviderError(description) : description;
}

void Executor::clearSettings() {
    connString_.clear();
    noRows_ = true;
    setSuccess(false);
    timeOut_ = 30;
}

const DispatchTable& Executor::executorMembers() {
    static const DispatchTable table = Dispatch<Executor>()
                                           .extends(frameMembers())
                                           .prop("ConnString", &Executor::ConnString, &Executor::setConnString)
                                           .objectProp("Session", &Executor::Session, &Executor::setSession)
                                           .prop("TimeOut", &Executor::TimeOut, &Executor::setTimeOut)
                                           .get("NoRows", &Executor::NoRows)
                                           .method("VarTypeToAdo", &Executor::VarTypeToAdo, {Variant::missing()})
                                           .build();
    return table;
}

std::int32_t Executor::identityOf(ado::Recordset& result) { return Util::NullToLong(result.Collect(Variant(0))); }

void Executor::copyColumns(ado::Recordset& result, Variant& array, std::int32_t first, std::int32_t last) {
    if (last > 32766) raiseVbError(vbErrOverflow);
    SafeArray& elements = array.arrayMut();
    for (std::int32_t j = first; j <= last; ++j) elements.put(j, result.Collect(Variant(j)));
}

void Executor::storeOutput(ado::Command& command, std::int32_t position, Variant& element) {
    element.assignThroughRef(command.Parameters()->Item(Variant(position))->Value());
}

}  // namespace kx::utility
