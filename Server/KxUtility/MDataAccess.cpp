#include "Server/KxUtility/MDataAccess.h"

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ParameterBinding.h"

namespace kx::utility {

MDataAccess::MDataAccess() : Executor("MDataAccess") {}

bool MDataAccess::Prepared() const { return command_ && command_->Prepared(); }

void MDataAccess::setPrepared(bool value) {
    if (command_) command_->setPrepared(value);
}

// The transaction members raise nothing, so that a failure path may roll back in any state. A
// BeginTrans that fails is kept, not dropped: the next execution fails with it (see execute).
void MDataAccess::BeginTrans() {
    if (!connection_) return;
    failedBegin_.reset();
    try {
        connection_->BeginTrans();
    } catch (...) {
        failedBegin_ = currentError();
    }
}

// A commit the database refuses (a deferred check, a lost serialisation) is recorded and leaves
// Success False, and a commit that holds leaves it True, so a caller can tell work thrown away from
// work done. Without a connection or a transaction there is nothing to commit, and nothing changes.
void MDataAccess::CommitTrans() {
    failedBegin_.reset();
    if (!connection_ || !connection_->inTransaction()) return;
    run("CommitTrans", [&] {
        connection_->CommitTrans();
        return true;
    });
}

void MDataAccess::RollbackTrans() {
    failedBegin_.reset();
    if (connection_) ignoringErrors([&] { connection_->RollbackTrans(); });
}

// The kept connection and command, with any transaction and parameters, stay as they are.
bool MDataAccess::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        clearSettings();
        SetCursorForward();
        isolationLevel_ = ado::adXactReadCommitted;
        return true;
    });
}

// Its result is never set: it returns False in every case.
bool MDataAccess::ConnectionClose(const Variant&) {
    failedBegin_.reset();
    if (connection_) ignoringErrors([&] { connection_->Close(); });
    return false;
}

// A string given here (without its outer blanks) is used for this connection only; neither
// ConnString nor the Oracle 8 note changes. On a failure the new, unopened objects stay kept.
bool MDataAccess::ConnectionOpen(const std::string& p_ConnectionString, const Variant&) {
    return run<Outcome::Untouched>("ConnectionOpen", [&] {
        failedBegin_.reset();
        connection_ = std::make_shared<ado::Connection>();
        command_ = std::make_shared<ado::Command>();
        const std::string given = vb::Trim(p_ConnectionString);
        connection_->setConnectionString(given.empty() ? ConnString() : given);
        connection_->setIsolationLevel(isolationLevel_);
        connection_->setCommandTimeout(TimeOut());
        connection_->setCursorLocation(CursorLocation());
        connection_->Open("", "", "", ado::adConnectUnspecified);
        command_->setActiveConnection(Variant(connection_));
        return true;
    });
}

void MDataAccess::ParameterAdd(const std::string& ParamName, const Variant& ParamValue, const Variant&) {
    run<Outcome::Untouched>("ParameterAdd", [&] {
        ParameterBinding::append(command(), ParamName, ParamValue, ado::adParamInput, oracle());
        return true;
    });
}

bool MDataAccess::ParametersDelete() {
    return run<Outcome::Untouched>("ParametersDelete", [&] {
        deleteParameters();
        return true;
    });
}

void MDataAccess::deleteParameters() {
    auto& parameters = *command().Parameters();
    for (std::int32_t i = parameters.Count() - 1; i >= 0; --i) parameters.Delete(Variant(i));
}

// Public here: the number comes as text, and one that is no number changes nothing.
bool MDataAccess::SetError(const std::string& p_Module, const std::string& p_Number, const std::string& p_Description,
                           const std::string& p_Source, const Variant&) {
    ignoringErrors([&] { ClassFrame::SetError(p_Module, vb::CLng(Variant(p_Number)), p_Description, p_Source); });
    return false;
}

ado::Command& MDataAccess::command() const {
    if (!command_) raiseVbError(vbErrObjectNotSet);
    return *command_;
}

void MDataAccess::bind(const std::string& name, const ValueList& values, std::optional<std::int32_t> outputs) {
    auto& command = this->command();
    if (command.Parameters()->Count() == 0) return build(name, values, outputs);
    if (vb::EqualsText(command.CommandText(), name)) return refill(values);
    // Another procedure than the kept command runs: its parameters would send these values to
    // the wrong procedure, so they are built afresh for the one named.
    deleteParameters();
    build(name, values, outputs);
}

void MDataAccess::build(const std::string& name, const ValueList& values, std::optional<std::int32_t> outputs) {
    auto& command = this->command();
    command.setCommandTimeout(TimeOut());
    command.setCommandType(ado::adCmdStoredProc);
    command.setCommandText(name);
    const std::int32_t first = values.lower, last = values.upper();
    if (!outputs) return ParameterBinding::appendRange(command, values, first, last, ado::adParamInput, oracle());
    if (first < last)
        ParameterBinding::appendRange(command, values, first, last - *outputs, ado::adParamInput, oracle());
    ParameterBinding::appendRange(command, values, last + 1 - *outputs, last, ado::adParamInputOutput, oracle());
}

// Position 0 is set to 0 first, also when no value comes; each value then goes to the parameter at
// its own index, whatever that parameter's name.
void MDataAccess::refill(const ValueList& values) {
    auto& parameters = *command().Parameters();
    parameters.Item(Variant(0))->setValue(Variant(short{0}));
    for (std::int32_t i = values.lower; i <= values.upper(); ++i)
        ParameterBinding::refill(*parameters.Item(Variant(i)), values.at(i), oracle());
}

std::shared_ptr<ado::Recordset> MDataAccess::openResult() {
    auto result = std::make_shared<ado::Recordset>();
    result->Open(Variant(command_), Variant::missing(), CursorType(), LockType(), CommandType());
    setNoRows(ado::holdsNoRow(*result));
    return result;
}

std::shared_ptr<ado::Recordset> MDataAccess::firstResult(const std::shared_ptr<ado::Recordset>& result) {
    if (!NoRows()) return result;
    Variant recordsAffected;
    result->NextRecordset(recordsAffected);
    return nullptr;
}

bool MDataAccess::SqlExecSp(const std::string& p_SpName, const ParamArray& p_IDs) {
    return execute("SqlExecSp", [&] {
        bind(p_SpName, ValueList::of(p_IDs.items, false), std::nullopt);
        Variant recordsAffected;
        command().Execute(recordsAffected, Variant::missing(), kStoredProcedureWithoutRecords);
        setNoRows(true);
        return true;
    });
}

bool MDataAccess::SqlExecSpID(const std::string& p_SpName, std::int32_t& p_IdentityCol, const ParamArray& p_IDs) {
    return execute("SqlExecSpID", [&] {
        bind(p_SpName, ValueList::of(p_IDs.items, false), std::nullopt);
        const auto result = openResult();
        if (!NoRows()) p_IdentityCol = identityOf(*result);
        return true;
    });
}

bool MDataAccess::SqlExecSpIDs(const std::string& p_SpName, Variant& p_IdentityCols, const ParamArray& p_IDs) {
    return execute("SqlExecSpIDs", [&] {
        bind(p_SpName, ValueList::of(p_IDs.items, false), std::nullopt);
        const auto result = openResult();
        if (NoRows()) return true;
        const SafeArray& columns = p_IdentityCols.array();
        copyColumns(*result, p_IdentityCols, columns.lbound(), columns.ubound());
        return true;
    });
}

std::shared_ptr<ado::Recordset> MDataAccess::SqlExecSpRs(const std::string& p_SpName, const ParamArray& p_IDs) {
    return execute("SqlExecSpRs", [&] {
        bind(p_SpName, ValueList::of(p_IDs.items, true), std::nullopt);
        return firstResult(openResult());
    });
}

bool MDataAccess::SqlExecSpOut(const std::string& p_SpName, ParamArray& p_IDs) {
    return runOutputs("SqlExecSpOut", p_SpName, 1, p_IDs, true);
}

bool MDataAccess::SqlExecSpOuts(const std::string& p_SpName, std::int32_t p_OutParameters, ParamArray& p_IDs) {
    return runOutputs("SqlExecSpOuts", p_SpName, p_OutParameters, p_IDs, false);
}

// A result set of the procedure is not read; the outputs are read once the recordset is gone.
bool MDataAccess::runOutputs(std::string_view member, const std::string& name, std::int32_t outputs, ParamArray& ids,
                             bool fromLastParameter) {
    return execute(member, [&] {
        const ValueList values = ValueList::of(ids.items, false);
        bind(name, values, outputs);
        {
            auto result = std::make_shared<ado::Recordset>();
            result->Open(Variant(command_), Variant::missing(), CursorType(), LockType(), CommandType());
            setNoRows(true);
        }
        const std::int32_t last = values.upper();
        const std::int32_t lastParameter = command().Parameters()->Count() - 1;
        for (std::int32_t k = last + 1 - outputs; k <= last; ++k) {
            values.at(k);  // 9 for an element outside the list
            storeOutput(command(), fromLastParameter ? lastParameter : k, ids.items[static_cast<std::size_t>(k)]);
        }
        return true;
    });
}

bool MDataAccess::SqlExecString(const std::string& p_CmdString, const Variant&) {
    return execute("SqlExecString", [&] {
        auto& command = this->command();
        command.setCommandTimeout(TimeOut());
        command.setCommandText(p_CmdString);
        command.setCommandType(ado::adCmdText);
        Variant recordsAffected;
        command.Execute(recordsAffected, Variant::missing(), ado::adOptionUnspecified);
        setNoRows(true);
        return true;
    });
}

std::shared_ptr<ado::Recordset> MDataAccess::SqlExecStringRs(const std::string& p_CmdString, const Variant&) {
    return execute("SqlExecStringRs", [&] {
        auto& command = this->command();
        command.setCommandTimeout(TimeOut());
        command.setCommandText(p_CmdString);
        command.setCommandType(ado::adCmdText);
        return firstResult(openResult());
    });
}

const DispatchTable& MDataAccess::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<MDataAccess>()
            .extends(executorMembers())
            .extends(cursorMembers())
            .prop("IsolationLevel", &MDataAccess::IsolationLevel, &MDataAccess::setIsolationLevel)
            .prop("Prepared", &MDataAccess::Prepared, &MDataAccess::setPrepared)
            .method("BeginTrans", &MDataAccess::BeginTrans)
            .method("Clear", &MDataAccess::Clear, {Variant::missing()})
            .method("CommitTrans", &MDataAccess::CommitTrans)
            .method("ConnectionClose", &MDataAccess::ConnectionClose, {Variant::missing()})
            .method("ConnectionOpen", &MDataAccess::ConnectionOpen, {Variant(""), Variant::missing()})
            .method("ParameterAdd", &MDataAccess::ParameterAdd, {Variant::missing()})
            .method("ParametersDelete", &MDataAccess::ParametersDelete)
            .method("RollbackTrans", &MDataAccess::RollbackTrans)
            .method("SetError", &MDataAccess::SetError, {Variant::missing()})
            .method("SqlExecSp", &MDataAccess::SqlExecSp)
            .method("SqlExecSpID", &MDataAccess::SqlExecSpID)
            .method("SqlExecSpIDs", &MDataAccess::SqlExecSpIDs)
            .method("SqlExecSpOut", &MDataAccess::SqlExecSpOut)
            .method("SqlExecSpOuts", &MDataAccess::SqlExecSpOuts)
            .method("SqlExecSpRs", &MDataAccess::SqlExecSpRs)
            .method("SqlExecString", &MDataAccess::SqlExecString, {Variant::missing()})
            .method("SqlExecStringRs", &MDataAccess::SqlExecStringRs, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUtility03.MDataAccess", MDataAccess);

}  // namespace kx::utility
