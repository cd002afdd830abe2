#include "Server/KxUtility/PerCallExecutor.h"

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxUtility/ParameterBinding.h"

namespace kx::utility {

PerCallExecutor::Call::~Call() {
    recordset.reset();
    connection.reset();
    command.reset();
}

PerCallExecutor::PerCallExecutor(std::string name) : Executor(std::move(name)) {}

bool PerCallExecutor::Clear() {
    return run<Outcome::Untouched>("Clear", [&] {
        clearSettings();
        enableTransAction_ = false;
        returnValue_ = Variant(1);
        return true;
    });
}

void PerCallExecutor::failedCall(Call& c) {
    setNoRows(true);
    if (enableTransAction_ && c.connection) c.connection->RollbackTrans();
}

void PerCallExecutor::beginTrans(Call& c) { c.connection->BeginTrans(); }

void PerCallExecutor::commitTrans(Call& c) { c.connection->CommitTrans(); }

void PerCallExecutor::prepare(Call& c, const std::string& text, std::int32_t commandType) {
    c.connection = std::make_shared<ado::Connection>();
    c.connection->setCommandTimeout(TimeOut());
    c.connection->setConnectionString(ConnString());
    c.connection->setCursorLocation(callSettings().cursorLocation);
    c.connection->Open("", "", "", ado::adConnectUnspecified);
    c.command = std::make_shared<ado::Command>();
    c.command->setActiveConnection(Variant(c.connection));
    c.command->setCommandTimeout(TimeOut());
    c.command->setCommandText(text);
    c.command->setCommandType(commandType);
}

void PerCallExecutor::openRecordset(Call& c, std::int32_t cursorType, std::int32_t lockType, std::int32_t options) {
    transacted(c, [&] {
        c.recordset = std::make_shared<ado::Recordset>();
        c.recordset->Open(Variant(c.command), Variant::missing(), cursorType, lockType, options);
    });
}

void PerCallExecutor::runProcedure(Call& c, const std::string& name, const ValueList& values) {
    prepare(c, name, ado::adCmdStoredProc);
    ParameterBinding::appendRange(*c.command, values, values.lower, values.upper(), ado::adParamInput, oracle());
    const CallSettings settings = callSettings();
    openRecordset(c, settings.cursorType, settings.lockType, settings.procedureOptions);
    setNoRows(ado::holdsNoRow(*c.recordset));
}

std::shared_ptr<ado::Recordset> PerCallExecutor::firstResult(Call& c) {
    if (!NoRows()) return c.recordset;
    Variant recordsAffected;
    c.recordset->NextRecordset(recordsAffected);
    return nullptr;
}

bool PerCallExecutor::SqlExecSp(const std::string& p_SpName, const ParamArray& p_IDs) {
    return call("SqlExecSp", [&](Call& c) {
        const ValueList values = ValueList::of(p_IDs.items, false);
        prepare(c, p_SpName, ado::adCmdStoredProc);
        ParameterBinding::appendRange(*c.command, values, values.lower, values.upper(), ado::adParamInput, oracle());
        transacted(c, [&] {
            Variant recordsAffected;
            c.command->Execute(recordsAffected, Variant::missing(), kStoredProcedureWithoutRecords);
        });
        setNoRows(true);
        return true;
    });
}

std::shared_ptr<ado::Recordset> PerCallExecutor::SqlExecSpRs(const std::string& p_SpName, const ParamArray& p_IDs) {
    return call("SqlExecSpRs", [&](Call& c) {
        runProcedure(c, p_SpName, ValueList::of(p_IDs.items, true));
        return firstResult(c);
    });
}

Variant PerCallExecutor::SqlExecGetRows(const std::string& p_SpName, const ParamArray& p_IDs) {
    return call(
        "SqlExecGetRows",
        [&](Call& c) {
            runProcedure(c, p_SpName, ValueList::of(p_IDs.items, false));
            if (!firstResult(c)) return Variant::nothing();
            return c.recordset->GetRows(ado::adGetRowsRest);
        },
        Variant::nothing());
}

std::shared_ptr<ado::Recordset> PerCallExecutor::SqlExecStringRs(const std::string& p_CmdString, const Variant&) {
    return call("SqlExecStringRs", [&](Call& c) {
        prepare(c, p_CmdString, ado::adCmdText);
        const CallSettings settings = callSettings();
        openRecordset(c, settings.cursorType, settings.lockType, ado::adOptionUnspecified);
        setNoRows(ado::holdsNoRow(*c.recordset));
        return firstResult(c);
    });
}

// True also when no row came back: only NoRows tells the caller that none was found.
bool PerCallExecutor::SqlExecSpID(const std::string& p_SpName, std::int32_t& p_IdentityCol, const ParamArray& p_IDs) {
    return call("SqlExecSpID", [&](Call& c) {
        runProcedure(c, p_SpName, ValueList::of(p_IDs.items, false));
        if (!NoRows()) p_IdentityCol = identityOf(*c.recordset);
        return true;
    });
}

bool PerCallExecutor::SqlExecSpIDs(const std::string& p_SpName, Variant& p_IdentityCols, const ParamArray& p_IDs) {
    return call("SqlExecSpIDs", [&](Call& c) {
        runProcedure(c, p_SpName, ValueList::of(p_IDs.items, false));
        if (!NoRows()) copyColumns(*c.recordset, p_IdentityCols, 0, p_IdentityCols.array().ubound());
        return true;
    });
}

bool PerCallExecutor::SqlExecSpOut(const std::string& p_SpName, ParamArray& p_IDs) {
    return runOutputs("SqlExecSpOut", p_SpName, 1, p_IDs);
}

// The outputs are read after the commit and after the recordset is gone; a value that cannot be
// stored into the caller's variable then fails the call with the procedure's work committed.
bool PerCallExecutor::runOutputs(std::string_view member, const std::string& name, std::int32_t outputs,
                                 ParamArray& ids) {
    return call(member, [&](Call& c) {
        const ValueList values = ValueList::of(ids.items, false);
        const std::int32_t n = static_cast<std::int32_t>(values.values.size());
        prepare(c, name, ado::adCmdStoredProc);
        ParameterBinding::appendRange(*c.command, values, 0, n - 1 - outputs, ado::adParamInput, oracle());
        ParameterBinding::appendRange(*c.command, values, n - outputs, n - 1, ado::adParamInputOutput, oracle());
        const CallSettings settings = callSettings();
        openRecordset(c, settings.cursorType, settings.lockType, settings.procedureOptions);
        setNoRows(true);
        c.recordset.reset();
        for (std::int32_t k = n - outputs; k <= n - 1; ++k)
            storeOutput(*c.command, k, ids.items[static_cast<std::size_t>(k)]);
        return true;
    });
}

const DispatchTable& PerCallExecutor::perCallMembers() {
    static const DispatchTable table =
        Dispatch<PerCallExecutor>()
            .extends(executorMembers())
            .method("Clear", &PerCallExecutor::Clear)
            .prop("EnableTransAction", &PerCallExecutor::EnableTransAction, &PerCallExecutor::setEnableTransAction)
            .get("MultiNoRows", &PerCallExecutor::MultiNoRows)
            .get("ReturnValue", &PerCallExecutor::ReturnValue)
            .method("SqlExecGetRows", &PerCallExecutor::SqlExecGetRows)
            .method("SqlExecSp", &PerCallExecutor::SqlExecSp)
            .method("SqlExecSpID", &PerCallExecutor::SqlExecSpID)
            .method("SqlExecSpIDs", &PerCallExecutor::SqlExecSpIDs)
            .method("SqlExecSpOut", &PerCallExecutor::SqlExecSpOut)
            .method("SqlExecSpRs", &PerCallExecutor::SqlExecSpRs)
            .method("SqlExecStringRs", &PerCallExecutor::SqlExecStringRs, {Variant::missing()})
            .build();
    return table;
}

}  // namespace kx::utility
