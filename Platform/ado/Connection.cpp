/*
 * Lends out one engine session at a time: Open builds the effective connection string, takes a
 * session from the pool under that text or has one made by the factory, and Close or the
 * destructor lets it go through release(). Whether the object is open is decided by session_
 * alone, so work that needs the engine goes through session(), which raises when there is none.
 * Transactions are checked against the session's own state, not a flag kept here. Execute hands
 * its text to a Command, while OpenSchema builds its rows in memory and wraps them in a Recordset.
 * Recordsets passed to track() are held weakly and told when Close runs.
 */
#include "Platform/ado/Connection.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

KX_REGISTER_CLASS("ADODB.Connection", Connection);

namespace {
const std::string kConnectionSource = "ADODB.Connection";
}

// A transaction left open is rolled back as the session goes back to the pool or closes.
Connection::~Connection() {
    try {
        release();
    } catch (...) {
        // Nothing may leave a destructor; the session closes instead of being reused.
    }
}

// Does nothing when no session is held, so the destructor can run it after Close. The member is
// emptied first, which leaves the connection closed even if the pool throws. Without a pool key
// the local pointer is simply dropped on return; otherwise the pool also gets the opening process
// and the settings flag.
void Connection::release() {
    if (!session_) return;
    auto session = std::move(session_);
    if (poolKey_.empty()) return;
    SessionPool::instance().give(poolKey_, std::move(session), openedIn_, settingsKept_);
}

void Connection::noteText(std::string_view sql) {
    // The flag only goes from true to false between two Opens. Testing it first skips the scan
    // once it is false, and stops a later harmless text from setting it back to true.
    if (settingsKept_ && !poolKey_.empty()) settingsKept_ = SqlText::keepsSettings(sql);
}

std::string Connection::ConnectionString() const {
    // Before Open the text comes back exactly as set, password included. A user or password passed
    // to Open is never stored in text_ or parsed_, so it does not show up here.
    if (!session_ || vb::EqualsText(parsed_.get({"Persist Security Info"}), "True")) return text_;
    return parsed_.withoutSecrets();
}

void Connection::setConnectionString(const std::string& text) {
    if (session_) raiseAdoError(adErrObjectOpen, kConnectionSource);
    // Parsing comes before the assignment of text_: a malformed string raises here and leaves the
    // previous text and pairs in place, still matching each other.
    parsed_ = kx::ado::ConnectionString(text);
    text_ = text;
}

void Connection::setCommandTimeout(std::int32_t seconds) {
    if (seconds < 0) raiseAdoError(adErrInvalidArgument, kConnectionSource);
    commandTimeout_ = seconds;
}

void Connection::setConnectionTimeout(std::int32_t seconds) {
    if (session_) raiseAdoError(adErrObjectOpen, kConnectionSource);
    if (seconds < 0) raiseAdoError(adErrInvalidArgument, kConnectionSource);
    connectionTimeout_ = seconds;
}

void Connection::setCursorLocation(std::int32_t location) {
    if (location != adUseServer && location != adUseClient) raiseAdoError(adErrInvalidArgument, kConnectionSource);
    cursorLocation_ = location;
}

// Read by BeginTrans, so a change made during a transaction counts from the next one.
void Connection::setIsolationLevel(std::int32_t level) { isolationLevel_ = level; }

std::string Connection::Provider() const { return parsed_.provider(); }

void Connection::Open(const std::string& connectionString, const std::string& userId, const std::string& password,
                      std::int32_t) {
    if (session_) raiseAdoError(adErrObjectOpen, kConnectionSource);
    if (!connectionString.empty()) setConnectionString(connectionString);
    std::string text = text_;
    // The separator is needed only when a pair follows. "Provider=X" with user "sa" becomes
    // "Provider=X;User ID=sa;". Since lookups take the last matching pair, an appended value
    // overrides one of the same name in the string.
    if (!text.empty() && text.back() != ';' && !(userId.empty() && password.empty())) text += ';';
    if (!userId.empty()) text += kx::ado::ConnectionString::formatPair("User ID", userId);
    if (!password.empty()) text += kx::ado::ConnectionString::formatPair("Password", password);
    // The string as set is parsed already; only a user or password given here makes another.
    std::optional<kx::ado::ConnectionString> extended;
    if (text != text_) extended.emplace(text);
    const kx::ado::ConnectionString& effective = extended ? *extended : parsed_;
    // The whole effective text is the key, credentials included, so sessions opened for different
    // users are not mixed. Two strings that differ only in the order of their pairs have different
    // keys too.
    poolKey_ = SessionPool::enabledFor(effective) ? text : "";
    settingsKept_ = true;
    openedIn_ = SessionPool::currentProcess();
    if (!poolKey_.empty()) session_ = SessionPool::instance().take(poolKey_);
    // Reached when pooling is off or the pool had no session to give.
    if (!session_) session_ = SessionFactory::open(effective, OpenOptions{false, connectionTimeout_});
    // Applied to a reused session as well, so it runs with this connection's time-out.
    session_->setTimeout(commandTimeout_);
}

void Connection::Close() {
    if (!session_) raiseAdoError(adErrObjectClosed, kConnectionSource);
    // Checked before anything is touched: a refused Close leaves the recordsets and the session as
    // they were.
    if (session_->inTransaction()) raiseAdoError(adErrInTransaction, kConnectionSource);
    // Recordsets are told while the session is still held here; entries whose recordset is already
    // gone are skipped.
    for (const auto& weak : recordsets_)
        if (auto rs = weak.lock()) rs->connectionClosed();
    recordsets_.clear();
    release();
}

SqlSession& Connection::session() {
    if (!session_) raiseAdoError(adErrInvalidConnection, kConnectionSource);
    return *session_;
}

// Answers false on a closed connection, where session() would raise.
bool Connection::inTransaction() const { return session_ && session_->inTransaction(); }

std::int32_t Connection::BeginTrans() {
    SqlSession& s = session();
    // Asks the session itself, so a transaction it reports as active is refused here however it
    // was started.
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
    // Called only for its check: a closed connection raises before a command is built.
    session();
    // The cast has to be dynamic because Object is a virtual base, from which a static downcast is
    // not allowed. The command shares ownership of this connection.
    const auto command =
        Command::forText(std::dynamic_pointer_cast<Connection>(shared_from_this()), commandText, options);
    return command->Execute(recordsAffected, Variant::missing(), options);
}

namespace {

// Whether a listed table passes the restrictions' schema, name and type (the catalog is not listed).
bool passes(const TableEntry& table, const VariantList& restrictions) {
    // Slots line up with the restriction array: 0 is the catalog, which the loop skips, then
    // schema, name and type. With {Empty, Empty, Empty, "TABLE"} only the type is compared. The
    // comparison is exact, including case; a shorter array leaves the remaining columns
    // unrestricted, and elements past the fourth are ignored.
    const std::string* columns[] = {nullptr, &table.schema, &table.name, &table.type};
    for (std::size_t i = 1; i < restrictions.size() && i < 4; ++i) {
        const Variant& wanted = restrictions[i].deref();
        if (wanted.isEmpty() || wanted.isMissing() || wanted.isNull()) continue;
        if (vb::CStr(wanted) != *columns[i]) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Recordset> Connection::OpenSchema(std::int32_t schema, const Variant& restrictions, const Variant&) {
    if (schema != adSchemaTables) raiseAdoError(adErrFeatureNotAvailable, kConnectionSource);
    // Anything but an array, including a missing argument, means no restrictions.
    const VariantList wanted = restrictions.deref().isArray() ? restrictions.deref().array().elements() : VariantList{};
    std::vector<TableEntry> tables = session().tables();
    std::erase_if(tables, [&](const TableEntry& t) { return !passes(t, wanted); });
    std::sort(tables.begin(), tables.end(), [](const TableEntry& a, const TableEntry& b) {
        return std::tie(a.type, a.schema, a.name) < std::tie(b.type, b.schema, b.name);
    });
    auto rows = std::make_shared<RowSet>();
    // The order of these names must match that of values[] below, because cells are filled by
    // column index.
    for (const char* name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"})
        rows->fields.push_back(FieldInfo{name, adVarWChar, 128});
    // The row list takes its width from the fields, so they have to be complete by now.
    rows->rows = RowList(rows->fields.size());
    for (const TableEntry& t : tables) {
        // A table without a schema shows Null rather than an empty string; catalog and description
        // are Null in each row.
        const Variant values[] = {Variant::null(), t.schema.empty() ? Variant::null() : Variant(t.schema),
                                  Variant(t.name), Variant(t.type), Variant::null()};
        rows->rows.appendRow([&](std::size_t c) { return values[c]; });
    }
    std::vector<ResultSet> results(1);
    results.front().rowSet = std::move(rows);
    auto listing = std::make_shared<Recordset>();
    listing->openResults(std::move(results), std::dynamic_pointer_cast<Connection>(shared_from_this()), nullptr,
                         adOpenStatic, adLockReadOnly);
    return listing;
}

void Connection::track(const std::shared_ptr<Recordset>& recordset) {
    // Dropping dead entries on each call keeps the list from growing on a long-lived connection.
    // The pointers are weak because recordsets keep their connection alive, and strong ones would
    // form a cycle.
    std::erase_if(recordsets_, [](const auto& weak) { return weak.expired(); });
    recordsets_.push_back(recordset);
}

std::shared_ptr<Connection> Connection::openNew(const std::string& connectionString) {
    auto connection = std::make_shared<Connection>();
    // If Open raises, the new object is destroyed without a session and the caller gets the error.
    connection->Open(connectionString);
    return connection;
}

const DispatchTable& Connection::dispatchTable() const {
    // Built once, on the first call, and shared by all connections. Default arguments are lost
    // when a member function is used through a pointer, so they are repeated here for the trailing
    // parameters: Execute has three and lists two, which leaves commandText required. Keep them in
    // step with the header.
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
            .method("OpenSchema", &Connection::OpenSchema, {Variant::missing(), Variant::missing()})
            .defaultMember("ConnectionString")
            .build();
    return table;
}

}  // namespace kx::ado
