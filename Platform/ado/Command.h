// ADODB.Command: SQL text with "?" markers, a table name, or a stored procedure of the catalogue, run on
// its active connection with its parameters by position. A stored procedure runs as one unit: when it
// fails, its work is undone and an enclosing transaction stays usable.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/ResultSet.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx::ado {

class Connection;
class Parameter;
class Parameters;
class ProcedureCall;
struct ProcedureInfo;
class Recordset;
class SqlSession;

class Command : public virtual Object {
public:
    Command();

    // The Connection object, or Nothing.
    Variant ActiveConnection() const;
    // A Connection object, a connection string (a new connection is opened on it) or Nothing.
    void setActiveConnection(const Variant& connection);
    std::string CommandText() const { return text_; }
    void setCommandText(const std::string& text) { text_ = text; }
    std::int32_t CommandType() const { return type_; }
    void setCommandType(std::int32_t type);
    std::int32_t CommandTimeout() const { return timeout_; }
    void setCommandTimeout(std::int32_t seconds);
    bool Prepared() const { return prepared_; }
    void setPrepared(bool prepared) { prepared_ = prepared; }
    std::string Name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    std::int32_t State() const { return adStateClosed; }
    std::shared_ptr<kx::ado::Parameters> Parameters() const;

    std::shared_ptr<Parameter> CreateParameter(const std::string& name = "", std::int32_t type = adEmpty,
                                               std::int32_t direction = adParamInput, std::int32_t size = 0,
                                               const Variant& value = Variant::missing());
    // Returns the first result as a recordset (closed when it is not a row set), or Nothing with
    // adExecuteNoRecords. parameters: an array of input values that replaces the parameters' values.
    std::shared_ptr<Recordset> Execute(Variant& recordsAffected, const Variant& parameters = Variant::missing(),
                                       std::int32_t options = adOptionUnspecified);

    const DispatchTable& dispatchTable() const override;

    struct Execution {
        std::vector<ResultSet> results;  // every result, in order
        std::int64_t recordsAffected = -1;
    };
    // Runs the command and writes output values back.
    Execution run(std::int32_t options, const Variant& parameterValues = Variant::missing());
    std::shared_ptr<Connection> connection() const { return connection_; }
    // A command for text run straight on a connection (Connection.Execute, Recordset.Open): the
    // connection's time-out, the command type from the options' type bits.
    static std::shared_ptr<Command> forText(std::shared_ptr<Connection> connection, const std::string& text,
                                            std::int32_t options);
    void setConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }

private:
    Variant parametersOrItem(const Variant& index) const;
    Execution runProcedure(SqlSession& session, const VariantList& overrides);
    static void runReading(SqlSession& session, const ProcedureInfo& procedure, ProcedureCall& call);
    Execution runText(SqlSession& session, const std::string& text, const VariantList& overrides);
    // The values sent, by position: input values converted to their parameters' types, Null for outputs.
    VariantList inputValues(const VariantList& overrides) const;
    void refreshParameters(kx::ado::Parameters& parameters) const;

    std::shared_ptr<Connection> connection_;
    std::string text_;
    std::string name_;
    std::int32_t type_ = adCmdUnknown;
    std::int32_t timeout_ = 30;
    bool prepared_ = false;
    mutable std::shared_ptr<kx::ado::Parameters> parameters_;
};

}  // namespace kx::ado
