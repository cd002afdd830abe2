#include "Platform/ado/Command.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlText.h"
#include "Platform/ado/SqlTransaction.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

KX_REGISTER_CLASS("ADODB.Command", Command);

namespace {

const std::string kSource = "ADODB.Command";

bool isIdentifier(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
    return true;
}

// One part of a table name: a bare name, or one in brackets or double quotes. Bare and bracketed
// names fold to lower case on PostgreSQL, as the server folds the unquoted names the schema was
// created with; a double-quoted name is taken as written.
std::optional<std::string> tableNamePart(std::string_view part, bool foldsCase) {
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') {
        part = part.substr(1, part.size() - 2);
        if (part.empty() || part.find_first_of(std::string_view("\"\0", 2)) != std::string_view::npos)
            return std::nullopt;
        return std::string(part);
    }
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') {
        part = part.substr(1, part.size() - 2);
        if (part.empty() || part.find_first_of(std::string_view("[]\"\0", 4)) != std::string_view::npos)
            return std::nullopt;
    } else {
        const auto bare = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; };
        if (part.empty() || std::isdigit(static_cast<unsigned char>(part.front())) ||
            !std::all_of(part.begin(), part.end(), bare))
            return std::nullopt;
    }
    std::string name(part);
    if (foldsCase)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// "SELECT * FROM" the table or view a table command names ("Item", "[Order Lines]", "kx.Item"), the
// name quoted as an identifier; anything else in its place is refused, so no statement rides along.
std::string tableQuery(std::string_view text, const std::string& engine) {
    const std::string trimmed = vb::Trim(text);
    std::string quoted;
    std::size_t parts = 0;
    for (std::string_view rest = trimmed;; ++parts) {
        const std::size_t dot = rest.find('.');
        const auto part = tableNamePart(rest.substr(0, dot), engine == "PostgreSQL");
        if (!part || parts == 2)
            raiseProviderError(kProviderCommandError, engine,
                               "\"" + std::string(text) + "\" is not the name of a table or view.");
        quoted += (parts ? ".\"" : "\"") + *part + "\"";
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return "SELECT * FROM " + quoted;
}

VariantList elementsOf(const Variant& values) {
    if (values.isMissing() || values.isEmpty()) return {};
    if (!values.isArray()) return {values.deref()};
    return values.array().elements();
}

}  // namespace

Command::Command() = default;

std::shared_ptr<kx::ado::Parameters> Command::Parameters() const {
    if (!parameters_) {
        // The collection asks the command about the procedure only while the command still exists.
        std::weak_ptr<const Object> owner = weak_from_this();
        parameters_ = std::make_shared<kx::ado::Parameters>([owner](kx::ado::Parameters& parameters) {
            if (const auto command = std::dynamic_pointer_cast<const Command>(owner.lock()))
                command->refreshParameters(parameters);
        });
    }
    return parameters_;
}

Variant Command::ActiveConnection() const { return connection_ ? Variant(connection_) : Variant::nothing(); }

void Command::setActiveConnection(const Variant& connection) {
    if (connection.isNothing() || connection.isEmpty()) {
        connection_.reset();
        return;
    }
    connection_ = connection.isObject() ? objectAs<Connection>(connection) : Connection::openNew(vb::CStr(connection));
}

void Command::setCommandType(std::int32_t type) {
    switch (type) {
        case adCmdUnspecified:
        case adCmdUnknown: type_ = adCmdUnknown; return;
        case adCmdText:
        case adCmdTable:
        case adCmdStoredProc:
        case adCmdTableDirect: type_ = type; return;
        default: raiseAdoError(adErrInvalidArgument, kSource);
    }
}

void Command::setCommandTimeout(std::int32_t seconds) {
    if (seconds < 0) raiseAdoError(adErrInvalidArgument, kSource);
    timeout_ = seconds;
}

std::shared_ptr<Parameter> Command::CreateParameter(const std::string& name, std::int32_t type, std::int32_t direction,
                                                    std::int32_t size, const Variant& value) {
    return std::make_shared<Parameter>(name, type, direction, size, value);
}

std::shared_ptr<Recordset> Command::Execute(Variant& recordsAffected, const Variant& parameters, std::int32_t options) {
    Execution execution = run(options, parameters);
    recordsAffected = Variant(static_cast<int>(execution.recordsAffected));
    if (options != adOptionUnspecified && (options & adExecuteNoRecords)) return nullptr;
    auto recordset = std::make_shared<Recordset>();
    recordset->openResults(std::move(execution.results), connection_,
                           std::dynamic_pointer_cast<Command>(shared_from_this()), adOpenForwardOnly, adLockReadOnly);
    return recordset;
}

std::shared_ptr<Command> Command::forText(std::shared_ptr<Connection> connection, const std::string& text,
                                          std::int32_t options) {
    auto command = std::make_shared<Command>();
    command->setCommandTimeout(connection->CommandTimeout());
    command->setConnection(std::move(connection));
    command->setCommandText(text);
    const std::int32_t type = options == adOptionUnspecified ? adCmdUnspecified : (options & kCommandTypeBits);
    if (type > 0) command->setCommandType(type);
    return command;
}

Command::Execution Command::run(std::int32_t options, const Variant& parameterValues) {
    if (!connection_ || connection_->State() != adStateOpen) raiseAdoError(adErrInvalidConnection, kSource);
    if (text_.empty())
        raiseProviderError(kProviderCommandTextNotSet, kSource, "Command text was not set for the command object.");
    const std::int32_t requested = options == adOptionUnspecified ? 0 : (options & kCommandTypeBits);
    std::int32_t type = type_;
    if (requested != 0 && requested != adCmdUnknown) {
        // Options that name another kind of command than the command's own are refused, as ADO does.
        if (type != adCmdUnknown && requested != type) raiseAdoError(adErrInvalidArgument, kSource);
        type = requested;
    }
    if (type == adCmdUnknown)
        type = isIdentifier(text_) && ProcedureCatalog::instance().find(text_) ? adCmdStoredProc : adCmdText;
    SqlSession& session = connection_->session();
    session.setTimeout(timeout_);
    const VariantList overrides = elementsOf(parameterValues);
    switch (type) {
        case adCmdStoredProc: return runProcedure(session, overrides);
        case adCmdTable:
        case adCmdTableDirect: return runText(session, tableQuery(text_, session.engine()), overrides);
        default: return runText(session, text_, overrides);
    }
}

VariantList Command::inputValues(const VariantList& overrides) const {
    const auto& parameters = Parameters()->items();
    VariantList values;
    values.reserve(std::max(parameters.size(), overrides.size()));
    std::size_t position = 0;
    for (const auto& p : parameters) {
        if (p->Direction() == adParamReturnValue) continue;
        if (p->Direction() == adParamOutput) values.push_back(Variant::null());
        else values.push_back(position < overrides.size() ? p->convertInput(overrides[position]) : p->inputValue());
        ++position;
    }
    for (; position < overrides.size(); ++position) values.push_back(overrides[position].deref());
    return values;
}

Command::Execution Command::runText(SqlSession& session, const std::string& text, const VariantList& overrides) {
    connection_->noteText(text);
    Execution execution;
    execution.recordsAffected = 0;
    const VariantList values = inputValues(overrides);
    // Text that carries values is one statement on both engines (the server takes no more with
    // values), so a value can never reach a second statement.
    if (!values.empty() && SqlText::statementCount(text) > 1)
        raiseProviderError(kProviderCommandError, session.engine(),
                           "A command with parameters holds exactly one statement.");
    session.memo().endRun(session);
    auto results = session.executeBatch(text, values);
    for (auto& result : results) {
        if (!result.isRowSet() && result.recordsAffected > 0) execution.recordsAffected += result.recordsAffected;
        execution.results.push_back(std::move(result));
    }
    if (execution.recordsAffected == 0) execution.recordsAffected = -1;
    return execution;
}

namespace {

// Whether a value goes to its declared parameter as it is: a parameter of a type that takes any value,
// or a value that is no single value to convert.
bool passesAsIs(const Variant& value, const ProcedureParameter& declared) {
    if (declared.type == adVariant || TypeMap::isText(declared.type) || TypeMap::isBinary(declared.type)) return true;
    return value.isEmpty() || value.isNull() || value.isMissing() || value.isArray() || value.isObject();
}

// A procedure's values in the types its parameters declare (conformedValue); one that passes as it is
// is left in place, not copied.
void conformToDeclared(VariantList& values, const ProcedureInfo& procedure) {
    std::size_t i = 0;
    for (const auto& p : procedure.parameters) {
        if (i == values.size()) return;
        if (p.direction == adParamReturnValue) continue;  // a declared return value takes no value
        if (!passesAsIs(values[i], p)) values[i] = conformedValue(values[i], p, procedure.name);
        ++i;
    }
}

// A procedure's body, then what it sent unwaited (ProcedureCall::executeUnwaited). A failure of a write
// sent unwaited came before whatever the procedure raised after it, so that failure is the one raised.
void runSettled(SqlSession& session, const ProcedureInfo& procedure, ProcedureCall& call) {
    auto* server = dynamic_cast<PgSession*>(&session);
    try {
        procedure.body(call);
    } catch (...) {
        if (server) server->settle();
        throw;
    }
    if (server) server->settle();
}

}  // namespace

Variant conformedValue(const Variant& value, const ProcedureParameter& declared, const std::string& procedure) {
    if (passesAsIs(value, declared)) return value;
    try {
        return TypeMap::coerce(value, declared.type);
    } catch (const ComError&) {
        raiseError(vbErrTypeMismatch, procedure,
                   vbErrorText(vbErrTypeMismatch) + ": " + declared.name + " of " + procedure + " is not " +
                       "a value of its type");
    }
}

Command::Execution Command::runProcedure(SqlSession& session, const VariantList& overrides) {
    const auto procedure = ProcedureCatalog::instance().find(text_);
    if (!procedure)
        raiseProviderError(kProviderCommandError, session.engine(), "Could not find stored procedure '" + text_ + "'.");
    VariantList values = inputValues(overrides);
    conformToDeclared(values, *procedure);
    ProcedureCall call(session, procedure->name, std::move(values), procedure->writes());
    try {
        // What earlier calls of the transaction deferred is written before anything else runs in it.
        if (!procedure->defers()) session.memo().endRun(session);
        if (!procedure->writes() && !session.inTransaction()) {
            runReading(session, *procedure, call);
        } else {
            // One unit: a procedure that fails half-way leaves the data as it was.
            SqlTransaction scope(session);
            runSettled(session, *procedure, call);
            scope.commit();
        }
    } catch (const ComError&) {
        throw;
    } catch (const std::exception& e) {
        raiseProviderError(kProviderCommandError, session.engine(), e.what());
    }
    std::size_t position = 0;
    for (const auto& p : Parameters()->items()) {
        if (p->Direction() == adParamReturnValue) {
            p->setReturnedValue(Variant(static_cast<int>(call.returnValue())));
            continue;
        }
        if (p->isOutput()) {
            const auto it = call.outputs().find(position);
            if (it != call.outputs().end()) p->setReturnedValue(it->second);
            else if (p->Direction() == adParamOutput) p->setReturnedValue(Variant::null());
        }
        ++position;
    }
    Execution execution;
    execution.recordsAffected = call.recordsAffected() > 0 ? call.recordsAffected() : -1;
    execution.results = std::move(call.results());
    return execution;
}

// A reading procedure outside a transaction: what the engine reads in (SQLite: a transaction that
// takes no lock, so the procedure's statements see one state of the data; PostgreSQL: none).
void Command::runReading(SqlSession& session, const ProcedureInfo& procedure, ProcedureCall& call) {
    if (!session.beginRead()) return procedure.body(call);
    try {
        procedure.body(call);
    } catch (...) {
        try {
            if (session.inTransaction()) session.rollback();
        } catch (...) {
            // The procedure's own error is the one to report.
        }
        throw;
    }
    session.commit();
}

void Command::refreshParameters(kx::ado::Parameters& parameters) const {
    const auto procedure = ProcedureCatalog::instance().find(text_);
    if (!procedure) return;
    parameters.clear();
    for (const auto& declared : procedure->parameters)
        parameters.Append(std::make_shared<Parameter>(declared.name, declared.type, declared.direction,
                                                      declared.size > 0 ? declared.size : 1, Variant::missing()));
}

Variant Command::parametersOrItem(const Variant& index) const {
    if (index.isMissing()) return Variant(Parameters());
    return Variant(Parameters()->Item(index));
}

const DispatchTable& Command::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Command>()
            .objectProp("ActiveConnection", &Command::ActiveConnection, &Command::setActiveConnection)
            .let("ActiveConnection", &Command::setActiveConnection)
            .prop("CommandText", &Command::CommandText, &Command::setCommandText)
            .prop("CommandType", &Command::CommandType, &Command::setCommandType)
            .prop("CommandTimeout", &Command::CommandTimeout, &Command::setCommandTimeout)
            .prop("Prepared", &Command::Prepared, &Command::setPrepared)
            .prop("Name", &Command::Name, &Command::setName)
            .get("State", &Command::State)
            .get("Parameters", &Command::parametersOrItem, {Variant::missing()})
            .method("CreateParameter", &Command::CreateParameter,
                    {Variant(""), Variant(static_cast<int>(adEmpty)), Variant(static_cast<int>(adParamInput)),
                     Variant(0), Variant::missing()})
            .method("Execute", &Command::Execute,
                    {Variant::missing(), Variant::missing(), Variant(static_cast<int>(adOptionUnspecified))})
            .defaultMember("Parameters")
            .build();
    return table;
}

}  // namespace kx::ado
