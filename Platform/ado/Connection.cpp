#include "Platform/ado/Connection.h"

#include <optional>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

KX_REGISTER_CLASS("ADODB.Connection", Connection);

namespace {
const std::string kSource = "ADODB.Connection";
}

// A transaction left open is rolled back as the session goes back to the pool or closes.
Connection::~Connection() {
    try {
        release();
    } catch (...) {
        // Nothing may leave a destructor; the session closes instead of being reused.
    }
}

void Connection::release() {
    if (!session_) return;
    auto session = std::move(session_);
    if (poolKey_.empty()) return;
    SessionPool::instance().give(poolKey_, std::move(session), openedIn_, settingsKept_);
}

void Connection::noteText(std::string_view sql) {
    if (settingsKept_ && !poolKey_.empty()) settingsKept_ = SqlText::keepsSettings(sql);
}

std::string Connection::ConnectionString() const {
    if (!session_ || vb::EqualsText(parsed_.get({"Persist Security Info"}), "True")) return text_;
    return parsed_.withoutSecrets();
}

void Connection::setConnectionString(const std::string& text) {
    if (session_) raiseAdoError(adErrObjectOpen, kSource);
    parsed_ = kx::ado::ConnectionString(text);
    text_ = text;
}

void Connection::setCommandTimeout(std::int32_t seconds) {
    if (seconds < 0) raiseAdoError(adErrInvalidArgument, kSource);
    commandTimeout_ = seconds;
}

void Connection::setConnectionTimeout(std::int32_t seconds) {
    if (session_) raiseAdoError(adErrObjectOpen, kSource);
    if (seconds < 0) raiseAdoError(adErrInvalidArgument, kSource);
    connectionTimeout_ = seconds;
}

void Connection::setCursorLocation(std::int32_t location) {
    if (location != adUseServer && location != adUseClient) raiseAdoError(adErrInvalidArgument, kSource);
    cursorLocation_ = location;
}

void Connection::setIsolationLevel(std::int32_t level) { isolationLevel_ = level; }

std::string Connection::Provider() const { return parsed_.provider(); }

void Connection::Open(const std::string& connectionString, const std::string& userId, const std::string& password,
                      std::int32_t) {
    if (session_) raiseAdoError(adErrObjectOpen, kSource);
    if (!connectionString.empty()) setConnectionString(connectionString);
    std::string text = text_;
    if (!text.empty() && text.back() != ';' && !(userId.empty() && password.empty())) text += ';';
    if (!userId.empty()) text += kx::ado::ConnectionString::formatPair("User ID", userId);
    if (!password.empty()) text += kx::ado::ConnectionString::formatPair("Password", password);
    // The string as set is parsed already; only a user or password given here makes another.
    std::optional<kx::ado::ConnectionString> extended;
    if (text != text_) extended.emplace(text);
    const kx::ado::ConnectionString& effective = extended ? *extended : parsed_;
    poolKey_ = SessionPool::enabledFor(effective) ? text : "";
    settingsKept_ = true;
    openedIn_ = SessionPool::currentProcess();
    if (!poolKey_.empty()) session_ = SessionPool::instance().take(poolKey_);
    if (!session_) session_ = SessionFactory::open(effective, OpenOptions{false, connectionTimeout_});
    session_->setTimeout(commandTimeout_);
}

void Connection::Close() {
    if (!session_) raiseAdoError(adErrObjectClosed, kSource);
    if (session_->inTransaction()) raiseAdoError(adErrInTransaction, kSource);
    for (const auto& weak : recordsets_)
        if (auto rs = weak.lock()) rs->connectionClosed();
    recordsets_.clear();
    release();
}

SqlSession& Connection::session() {
    if (!session_) raiseAdoError(adErrInvalidConnection, kSource);
    return *session_;
}

bool Connection::inTransaction() const { return session_ && session_->inTransaction(); }

std::int32_t Connection::BeginTrans() {
    SqlSession& s = session();
    if (s.inTransaction())
        raiseProviderError(kProviderTransactionActive, s.engine(),
                           "Only one transaction can be active on this session.");
    s.begin(isolationLevel_);
    return 1;
}

void Connection::CommitTrans() {
    SqlSession& s = session();
    if (!s.inTransaction()) raiseProviderError(kProviderNoTransaction, s.engine(), "No transaction is active.");
    s.commit();
}

void Connection::RollbackTrans() {
    SqlSession& s = session();
    if (!s.inTransaction()) raiseProviderError(kProviderNoTransaction, s.engine(), "No transaction is active.");
    s.rollback();
}

std::shared_ptr<Recordset> Connection::Execute(const std::string& commandText, Variant& recordsAffected,
                                               std::int32_t options) {
    session();
    const auto command =
        Command::forText(std::dynamic_pointer_cast<Connection>(shared_from_this()), commandText, options);
    return command->Execute(recordsAffected, Variant::missing(), options);
}

void Connection::track(const std::shared_ptr<Recordset>& recordset) {
    std::erase_if(recordsets_, [](const auto& weak) { return weak.expired(); });
    recordsets_.push_back(recordset);
}

std::shared_ptr<Connection> Connection::openNew(const std::string& connectionString) {
    auto connection = std::make_shared<Connection>();
    connection->Open(connectionString);
    return connection;
}

const DispatchTable& Connection::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Connection>()
            .prop("ConnectionString", &Connection::ConnectionString, &Connection::setConnectionString)
            .prop("CommandTimeout", &Connection::CommandTimeout, &Connection::setCommandTimeout)
            .prop("ConnectionTimeout", &Connection::ConnectionTimeout, &Connection::setConnectionTimeout)
            .prop("CursorLocation", &Connection::CursorLocation, &Connection::setCursorLocation)
            .prop("IsolationLevel", &Connection::IsolationLevel, &Connection::setIsolationLevel)
            .get("Provider", &Connection::Provider)
            .get("State", &Connection::State)
            .get("Version", &Connection::Version)
            .method("Open", &Connection::Open,
                    {Variant(""), Variant(""), Variant(""), Variant(static_cast<int>(adConnectUnspecified))})
            .method("Close", &Connection::Close)
            .method("BeginTrans", &Connection::BeginTrans)
            .method("CommitTrans", &Connection::CommitTrans)
            .method("RollbackTrans", &Connection::RollbackTrans)
            .method("Execute", &Connection::Execute,
                    {Variant::missing(), Variant(static_cast<int>(adOptionUnspecified))})
            .defaultMember("ConnectionString")
            .build();
    return table;
}

}  // namespace kx::ado
