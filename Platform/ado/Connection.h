// ADODB.Connection: one open session on an engine, chosen by the connection string's provider. Recordsets
// opened on it keep it alive until they are released; releasing it with a transaction still open rolls
// the transaction back, while an explicit Close inside a transaction is refused, as ADO does. Open takes
// an idle session of the same string from the process's pool, and Close (or release) gives it back
// (SessionPool.h), unless the string says "Pooling=False".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/ConnectionString.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx::ado {

class Recordset;
class SqlSession;

class Connection : public virtual Object {
public:
    Connection() = default;
    ~Connection() override;

    // While open: the string without its password unless "Persist Security Info=True" was given.
    std::string ConnectionString() const;
    void setConnectionString(const std::string& text);  // 3705 when open
    std::int32_t CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(std::int32_t seconds);
    std::int32_t ConnectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(std::int32_t seconds);
    std::int32_t CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(std::int32_t location);
    std::int32_t IsolationLevel() const { return isolationLevel_; }
    void setIsolationLevel(std::int32_t level);
    std::string Provider() const;
    std::int32_t State() const { return session_ ? adStateOpen : adStateClosed; }
    std::string Version() const { return "2.8"; }

    // Empty arguments keep what the properties hold; a user or password given here joins the string.
    void Open(const std::string& connectionString = "", const std::string& userId = "",
              const std::string& password = "", std::int32_t options = adConnectUnspecified);
    void Close();
    // Returns the nesting level (1). A second BeginTrans is refused: the engines do not nest transactions.
    std::int32_t BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    std::shared_ptr<Recordset> Execute(const std::string& commandText, Variant& recordsAffected,
                                       std::int32_t options = adOptionUnspecified);
    // adSchemaTables: one row per table and view (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE,
    // DESCRIPTION) in the order of type, schema and name; restrictions: an array of catalog, schema,
    // name and type, Empty where any will do. Another schema raises 3251.
    std::shared_ptr<Recordset> OpenSchema(std::int32_t schema, const Variant& restrictions = Variant::missing(),
                                          const Variant& schemaId = Variant::missing());

    const DispatchTable& dispatchTable() const override;

    // The engine session; raises 3709 when the connection is not open.
    SqlSession& session();
    bool inTransaction() const;
    // Recordsets opened on this connection are closed with it.
    void track(const std::shared_ptr<Recordset>& recordset);
    // A new connection, opened on the given string.
    static std::shared_ptr<Connection> openNew(const std::string& connectionString);
    // Caller text about to run on the session: text that may change the session's settings keeps it
    // from going back to the pool.
    void noteText(std::string_view sql);

private:
    // Gives the session back to the pool, or closes it.
    void release();

    std::string text_;
    kx::ado::ConnectionString parsed_;
    std::shared_ptr<SqlSession> session_;
    std::int32_t commandTimeout_ = 30;
    std::int32_t connectionTimeout_ = 15;
    std::int32_t cursorLocation_ = adUseServer;
    std::int32_t isolationLevel_ = adXactReadCommitted;
    std::vector<std::weak_ptr<Recordset>> recordsets_;
    std::string poolKey_;  // empty: the session is not pooled
    int openedIn_ = 0;     // the process that opened the session
    bool settingsKept_ = true;
};

}  // namespace kx::ado
