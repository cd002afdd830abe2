#include "Platform/ado/postgres/PgSession.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Clock.h"
#include "Platform/ado/ReadAhead.h"
#include "Platform/ado/SqlText.h"
#include "Platform/ado/postgres/PgStatement.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

constexpr const char* kClockQuery = Clock::kQuery;

std::atomic<std::uint64_t> roundTripsMade{0};
std::atomic<std::uint64_t> waitsMade{0}, waitedNanoseconds{0};

struct ResultGuard {
    PGresult* result;
    ~ResultGuard() { PQclear(result); }
};

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::int32_t providerNumber(const char* sqlState) {
    const std::string state = sqlState ? sqlState : "";
    if (state.rfind("23", 0) == 0) return kProviderIntegrityViolation;
    if (state == "57014" || state == "40P01" || state == "55P03") return kProviderTimeout;
    if (state.rfind("08", 0) == 0) return kProviderConnectFailed;
    return kProviderCommandError;
}

bool hasUpper(const std::string& word) {
    for (const char c : word)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}

bool hasLower(const std::string& word) {
    for (const char c : word)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

// Spellings of names seen in schema scripts run by this process: the server folds unquoted names
// to lower case, and these give result columns back the case the schema was written in. Only mixed-case
// words count, so upper-case keywords never rename a column.
struct LearnedSpellings {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> byLower;
    std::atomic<std::uint64_t> count{0};  // how many are known: described fields keep the count they saw
};

LearnedSpellings& learnedSpellings() {
    static LearnedSpellings spellings;
    return spellings;
}

void learn(std::string_view sql) {
    auto& learned = learnedSpellings();
    std::lock_guard lock(learned.mutex);
    for (auto& word : SqlText::identifiers(sql))
        if (hasUpper(word) && hasLower(word) && learned.byLower.try_emplace(vb::LCase(word), word).second)
            learned.count.fetch_add(1, std::memory_order_relaxed);
}

std::string spelled(const std::string& name, const PgSession::Spellings& spellings) {
    if (hasUpper(name)) return name;  // a quoted name keeps its own spelling
    if (const auto it = spellings.find(name); it != spellings.end()) return it->second;
    auto& learned = learnedSpellings();
    std::lock_guard lock(learned.mutex);
    const auto it = learned.byLower.find(name);
    return it != learned.byLower.end() ? it->second : name;
}

// Domain names of table columns, by server, database and table: what the catalogue says does not
// change while the schema stands, so it is asked once per process.
struct DomainCache {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> byTable;
};

DomainCache& domainCache() {
    static DomainCache cache;
    return cache;
}

const char* isolationClause(std::int32_t level) {
    switch (level) {
        case adXactChaos:
        case adXactReadUncommitted: return "BEGIN ISOLATION LEVEL READ UNCOMMITTED";
        case adXactReadCommitted: return "BEGIN ISOLATION LEVEL READ COMMITTED";
        case adXactRepeatableRead: return "BEGIN ISOLATION LEVEL REPEATABLE READ";
        case adXactSerializable: return "BEGIN ISOLATION LEVEL SERIALIZABLE";
        default: return "BEGIN";
    }
}

// Keepalive probes find a peer that vanished without closing the connection (a host that went down, a
// dropped route) while a call waits on it.
constexpr const char* kKeepaliveIdleSeconds = "30";
constexpr const char* kKeepaliveIntervalSeconds = "10";
constexpr const char* kKeepaliveCount = "3";
// The server ends a statement at the command time-out itself and reports it; the client gives up only
// this much later, when the server has not answered at all.
constexpr auto kClientGrace = std::chrono::milliseconds(500);

// Asks the server to stop the statement of a connection being abandoned. The request needs the server
// to answer, which a server that stopped answering will not do; it runs on its own so nobody waits.
void cancelInBackground(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel) return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }).detach();
}

}  // namespace

PgSession::PgSession(const ConnectionString& connection, std::int32_t connectTimeout) {
    std::vector<std::pair<const char*, std::string>> settings = {
        {"host", connection.get({"Host", "Server", "Data Source"})},
        {"port", connection.get({"Port"})},
        {"dbname", connection.get({"Database", "Initial Catalog"})},
        {"user", connection.get({"User ID", "UID", "User", "Username"})},
        {"password", connection.get({"Password", "PWD"})},
        {"sslmode", connection.get({"SSL Mode", "SslMode"})},
        {"connect_timeout", connectTimeout > 0 ? std::to_string(connectTimeout) : ""},
        {"keepalives", "1"},
        {"keepalives_idle", kKeepaliveIdleSeconds},
        {"keepalives_interval", kKeepaliveIntervalSeconds},
        {"keepalives_count", kKeepaliveCount},
        {"application_name", "kx"},
        {"client_encoding", "UTF8"},
        {"options", "-c TimeZone=UTC -c DateStyle=ISO,YMD -c IntervalStyle=postgres"},
    };
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : settings) {
        if (value.empty()) continue;
        keys.push_back(key);
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn_) != CONNECTION_OK || PQsetnonblocking(conn_, 1) != 0) raiseConnectionError();
    waitSeconds_ = connectTimeout;
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    identity_ = std::string(PQhost(conn_)) + ":" + PQport(conn_) + "/" + PQdb(conn_);
    const std::string schema = connection.get({"Schema", "Search Path"});
    if (!schema.empty()) {
        char* quoted = PQescapeIdentifier(conn_, schema.c_str(), schema.size());
        const std::string sql = std::string("SET search_path TO ") + (quoted ? quoted : "\"\"");
        PQfreemem(quoted);
        exec(sql);
    }
}

PgSession::~PgSession() { PQfinish(conn_); }

void PgSession::raiseConnectionError() {
    const std::string text = trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    raiseProviderError(kProviderConnectFailed, "PostgreSQL", text);
}

void PgSession::raiseResultError(pg_result* result) {
    ResultGuard guard{result};
    if (!conn_) raiseClosed();
    if (PQstatus(conn_) != CONNECTION_OK)
        raiseProviderError(kProviderConnectFailed, "PostgreSQL", trimmed(PQerrorMessage(conn_)));
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    std::string text = primary ? primary : trimmed(PQerrorMessage(conn_));
    if (detail) text += " (" + std::string(detail) + ")";
    raiseProviderError(providerNumber(PQresultErrorField(result, PG_DIAG_SQLSTATE)), "PostgreSQL", text);
}

void PgSession::raiseClosed() {
    raiseProviderError(kProviderConnectFailed, "PostgreSQL",
                       "The connection was closed after the server did not answer in time.");
}

void PgSession::raiseSendError() {
    if (!conn_) raiseClosed();
    raiseProviderError(kProviderConnectFailed, "PostgreSQL", trimmed(PQerrorMessage(conn_)));
}

// Waits for the socket to become ready for `events` until the deadline (none when waitSeconds_ is 0);
// past it, the statement is cancelled and the connection given up, since the server is not answering.
void PgSession::waitFor(short events, std::chrono::steady_clock::time_point deadline) {
    pollfd socket{PQsocket(conn_), events, 0};
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        int wait = -1;
        if (waitSeconds_ > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - start);
            wait = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        const int ready = ::poll(&socket, 1, wait);
        waitsMade.fetch_add(1, std::memory_order_relaxed);
        waitedNanoseconds.fetch_add(static_cast<std::uint64_t>((std::chrono::steady_clock::now() - start).count()),
                                    std::memory_order_relaxed);
        if (ready > 0) return;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) raiseSendError();
        abandon();
    }
}

void PgSession::abandon() {
    cancelInBackground(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    pipelined_ = false;
    sent_.clear();
    segments_ = 1;
    held_.clear();
    raiseProviderError(
        kProviderTimeout, "PostgreSQL",
        "The server did not answer within " + std::to_string(waitSeconds_) + " seconds; the connection was closed.");
}

std::uint64_t PgSession::roundTrips() { return roundTripsMade.load(std::memory_order_relaxed); }

PgSession::Waits PgSession::waits() {
    return {waitsMade.load(std::memory_order_relaxed), waitedNanoseconds.load(std::memory_order_relaxed) / 1e6};
}

std::chrono::steady_clock::time_point PgSession::sendBuffered() {
    roundTripsMade.fetch_add(1, std::memory_order_relaxed);
    return flush();
}

std::chrono::steady_clock::time_point PgSession::flush() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds_) + kClientGrace;
    for (int left; (left = PQflush(conn_)) != 0;) {
        if (left < 0) raiseSendError();
        waitFor(POLLOUT, deadline);
    }
    return deadline;
}

pg_result* PgSession::nextResult(std::chrono::steady_clock::time_point deadline) {
    while (PQisBusy(conn_)) {
        waitFor(POLLIN, deadline);
        if (!PQconsumeInput(conn_)) raiseSendError();
    }
    return PQgetResult(conn_);
}

std::vector<PgSession::Result> PgSession::awaitResults() {
    const auto deadline = sendBuffered();
    std::vector<Result> results;
    while (PGresult* next = nextResult(deadline)) results.emplace_back(next, &PQclear);
    return results;
}

// The first failed result of a call, if any: raised once every result has arrived, so the connection
// is ready for the next call.
void PgSession::raiseFirstError(std::vector<Result>& results) {
    for (auto& result : results) {
        const auto status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            raiseResultError(result.release());
    }
}

namespace {

struct ValueArrays {
    std::vector<const char*> values;
    std::vector<Oid> types;
};

ValueArrays arraysOf(const std::vector<PgParam>& params) {
    ValueArrays arrays;
    arrays.values.reserve(params.size());
    arrays.types.reserve(params.size());
    for (const auto& p : params) {
        arrays.values.push_back(p.null ? nullptr : p.text.c_str());
        arrays.types.push_back(p.type);
    }
    return arrays;
}

std::string_view bytesOf(std::span<const Oid> types) {
    return {reinterpret_cast<const char*>(types.data()), types.size_bytes()};
}

// As a kept key compares with the key a text and its types would make (the text, a NUL, the types), in
// PgSession::ShorterFirst's order.
int compareKey(std::string_view key, std::string_view sql, std::span<const Oid> types) {
    const std::size_t size = sql.size() + 1 + types.size_bytes();
    if (key.size() != size) return key.size() < size ? -1 : 1;
    if (const int order = key.substr(0, sql.size()).compare(sql)) return order;
    if (key[sql.size()] != '\0') return 1;  // a longer kept text, of the same key length
    return key.substr(sql.size() + 1).compare(bytesOf(types));
}

std::string_view sqlStateOf(const pg_result* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state ? std::string_view(state) : std::string_view();
}

bool lostPrepared(std::string_view state) { return state == "0A000" || state == "26000"; }

// A key lock as ProcedureCall::lockKey writes it, "SELECT pg_advisory_xact_lock(<scope>, <key>)", and the
// same lock with the pair as values.
constexpr std::string_view kKeyLock = "SELECT pg_advisory_xact_lock(";
const std::string kKeyLockStatement = "SELECT pg_advisory_xact_lock($1, $2)";
constexpr Oid kInt4Oid = 23;

// The scope and key a key lock's text names; none for any other text.
std::optional<std::pair<std::string, std::string>> keyLockPair(std::string_view sql) {
    if (!sql.starts_with(kKeyLock) || !sql.ends_with(")")) return std::nullopt;
    const std::string_view pair = sql.substr(kKeyLock.size(), sql.size() - kKeyLock.size() - 1);
    const std::size_t comma = pair.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    std::pair<std::string, std::string> values{pair.substr(0, comma), pair.substr(comma + 2)};
    for (const std::string& value : {values.first, values.second})
        if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    return values;
}

// Sends a statement by the name it is prepared under on the server, or by its text when it has none.
int sendStatement(PGconn* conn, const std::string* preparedName, const std::string& sql, const ValueArrays& arrays) {
    const int count = static_cast<int>(arrays.values.size());
    if (preparedName)
        return PQsendQueryPrepared(conn, preparedName->c_str(), count, arrays.values.data(), nullptr, nullptr, 0);
    return PQsendQueryParams(conn, sql.c_str(), count, arrays.types.data(), arrays.values.data(), nullptr, nullptr, 0);
}

}  // namespace

bool PgSession::KeyOrder::operator()(std::string_view key, const StatementKey& probe) const {
    return compareKey(key, probe.sql, probe.types) < 0;
}

bool PgSession::KeyOrder::operator()(const StatementKey& probe, std::string_view key) const {
    return compareKey(key, probe.sql, probe.types) > 0;
}

std::string PgSession::statementKey(const StatementKey& statement) {
    const std::string_view types = bytesOf(statement.types);
    std::string key;
    key.reserve(statement.sql.size() + 1 + types.size());
    key.append(statement.sql).append(1, '\0').append(types);
    return key;
}

pg_result* PgSession::run(const std::string& sql, const std::vector<PgParam>& params, bool reads) {
    if (!conn_) raiseClosed();
    if (!held_.empty())
        if (pg_result* answer = heldAnswer(sql, params)) return answer;
    if (!reads) transactionWrites_ = true;
    const ValueArrays arrays = arraysOf(params);
    if (pg_result* result = runRepeated(sql, arrays.types, arrays.values)) return result;
    auto results = roundTrip([&] {
        return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), arrays.types.data(),
                                 arrays.values.data(), nullptr, nullptr, 0);
    });
    raiseFirstError(results);
    if (results.empty()) raiseSendError();
    return results.back().release();
}

// Sent into the pipeline behind the waiting control, its answer taken by the next call that waits.
void PgSession::runUnwaited(const std::string& sql, const std::vector<PgParam>& params, bool reads,
                            const std::function<void(std::int64_t)>& counted) {
    if (!conn_) raiseClosed();
    if (!reads) transactionWrites_ = true;
    held_.clear();
    collectCommit();
    const ValueArrays arrays = arraysOf(params);
    Sent sent{Sent::Kind::Unwaited, counted, ""};
    const std::string* prepared = preparedName(sql, arrays.types);
    if (prepared) sent.repeatedKey = statementKey({sql, arrays.types});
    const std::string name = prepared ? *prepared : "";
    pipe([&] { return sendStatement(conn_, prepared ? &name : nullptr, sql, arrays); }, std::move(sent));
}

// A text that comes a second time is prepared on the server, which then neither parses nor plans it
// again; a text seen once runs unnamed, as before. A prepared statement the server no longer holds (a
// caller's DEALLOCATE: every name is then forgotten) or whose result would change shape (a table made
// anew with other columns) is forgotten and prepared afresh at its next use. Outside a transaction the
// failure lost nothing and the statement runs unnamed at once; inside one the server has aborted the
// transaction, so the error stands and the caller's work rolls back, once per session and text.
pg_result* PgSession::runRepeated(const std::string& sql, const std::vector<Oid>& types,
                                  const std::vector<const char*>& values) {
    const std::string* prepared = preparedName(sql, types);
    if (!prepared) return nullptr;
    const std::string name = *prepared;
    const int count = static_cast<int>(types.size());
    auto results =
        roundTrip([&] { return PQsendQueryPrepared(conn_, name.c_str(), count, values.data(), nullptr, nullptr, 0); });
    for (const auto& result : results) {
        const std::string_view state = sqlStateOf(result.get());
        if (!lostPrepared(state)) continue;
        const bool idle = PQtransactionStatus(conn_) == PQTRANS_IDLE;
        forgetLost(statementKey({sql, types}), state, idle);
        if (idle) return nullptr;
        break;
    }
    raiseFirstError(results);
    if (results.empty()) raiseSendError();
    return results.back().release();
}

// The name of the server's prepared statement for a text run before, prepared now when it comes the
// second time; null for a text seen the first time, which runs unnamed.
const std::string* PgSession::preparedName(const std::string& sql, std::span<const Oid> types) {
    auto it = repeated_.find(StatementKey{sql, types});
    if (it == repeated_.end()) {
        if (repeated_.size() >= kRepeatedKept) forgetOldestRepeated();
        repeated_.emplace(statementKey({sql, types}), Repeated{"", ++uses_});
        return nullptr;
    }
    it->second.lastUse = ++uses_;
    if (it->second.name.empty()) {
        const std::string name = "kx_repeated_" + std::to_string(uses_);
        const int count = static_cast<int>(types.size());
        auto prepared = roundTrip([&] { return PQsendPrepare(conn_, name.c_str(), sql.c_str(), count, types.data()); });
        raiseFirstError(prepared);
        it->second.name = name;
    }
    return &it->second.name;
}

// A prepared statement the server no longer holds (26000: every name is forgotten) or whose result
// would change shape (0A000) is prepared afresh at its next use. An aborted transaction takes no
// DEALLOCATE: the server keeps that statement until the session ends.
void PgSession::forgetLost(const std::string& key, std::string_view state, bool idle) {
    const auto it = repeated_.find(key);
    if (it == repeated_.end()) return;
    const std::string name = state == "0A000" && idle ? it->second.name : "";
    if (state == "26000") forgetAllNames();
    repeated_.erase(it);
    if (!name.empty()) exec("DEALLOCATE " + name);
}

void PgSession::forgetOldestRepeated() {
    auto oldest = repeated_.begin();
    for (auto it = repeated_.begin(); it != repeated_.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    const std::string name = oldest->second.name;
    repeated_.erase(oldest);
    if (!name.empty()) exec("DEALLOCATE " + name);
}

std::string PgSession::declaredTypeName(unsigned int table, int column) {
    if (table == InvalidOid || column <= 0) return "";
    const std::string key = identity_ + "#" + std::to_string(table);
    auto& cache = domainCache();
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.byTable.find(key);
        if (it != cache.byTable.end())
            return static_cast<std::size_t>(column) < it->second.size() ? it->second[static_cast<std::size_t>(column)]
                                                                        : "";
    }
    ResultGuard names{
        run("SELECT a.attnum, CASE WHEN t.typtype = 'd' THEN t.typname ELSE '' END "
            "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
            "WHERE a.attrelid = $1::oid AND a.attnum > 0",
            {PgParam{std::to_string(table), 0, false}}, true)};
    std::vector<std::string> byColumn;
    for (int r = 0; r < PQntuples(names.result); ++r) {
        const auto attnum = static_cast<std::size_t>(std::stoi(PQgetvalue(names.result, r, 0)));
        if (byColumn.size() <= attnum) byColumn.resize(attnum + 1);
        byColumn[attnum] = PQgetvalue(names.result, r, 1);
    }
    std::lock_guard lock(cache.mutex);
    const auto& stored = cache.byTable.emplace(key, std::move(byColumn)).first->second;
    return static_cast<std::size_t>(column) < stored.size() ? stored[static_cast<std::size_t>(column)] : "";
}

PgSession::Spellings PgSession::spellingsOf(std::string_view sql) {
    Spellings spellings;
    for (const auto& word : SqlText::identifiers(sql))
        spellings.try_emplace(vb::LCase(word), word);  // the server's folding
    return spellings;
}

std::vector<FieldInfo> PgSession::describe(pg_result* result, const Spellings& spellings) {
    std::vector<FieldInfo> fields;
    const int n = PQnfields(result);
    for (int i = 0; i < n; ++i) {
        const Oid type = PQftype(result, i);
        const std::string declared =
            PgTypes::isNumeric(type) ? declaredTypeName(PQftable(result, i), PQftablecol(result, i)) : "";
        fields.push_back(PgTypes::field(spelled(PQfname(result, i), spellings), type, PQfmod(result, i), declared));
    }
    return fields;
}

namespace {

bool sameShape(const PgSession::ServerText::Described& described, pg_result* result, std::uint64_t learned) {
    const int n = PQnfields(result);
    if (described.learned != learned || described.columns.size() != static_cast<std::size_t>(n)) return false;
    for (int i = 0; i < n; ++i) {
        const auto& c = described.columns[static_cast<std::size_t>(i)];
        if (c.type != PQftype(result, i) || c.modifier != PQfmod(result, i) || c.table != PQftable(result, i) ||
            c.position != PQftablecol(result, i) || std::strcmp(c.name.c_str(), PQfname(result, i)) != 0)
            return false;
    }
    return true;
}

}  // namespace

PgSession::Fields PgSession::describe(pg_result* result, const ServerText& text) {
    const std::uint64_t learned = learnedSpellings().count.load(std::memory_order_relaxed);
    if (text.described && sameShape(*text.described, result, learned)) return text.described->fields;
    ServerText::Described described;
    described.learned = learned;
    described.fields = std::make_shared<const std::vector<FieldInfo>>(describe(result, text.spellings));
    for (int i = 0; i < PQnfields(result); ++i)
        described.columns.push_back(
            {PQftype(result, i), PQftable(result, i), PQfmod(result, i), PQftablecol(result, i), PQfname(result, i)});
    text.described = std::move(described);
    return text.described->fields;
}

Variant PgSession::cell(pg_result* result, int row, int column, PgOid type, const FieldInfo& field) {
    if (PQgetisnull(result, row, column)) return Variant::null();
    const std::string_view text(PQgetvalue(result, row, column),
                                static_cast<std::size_t>(PQgetlength(result, row, column)));
    return PgTypes::value(text, type, field);
}

ResultSet PgSession::toResultSet(pg_result* result, std::vector<FieldInfo> fields, int firstRow) {
    auto rows = std::make_shared<RowSet>();
    rows->fields = std::move(fields);
    const int columns = PQnfields(result);
    std::vector<PgOid> types;
    for (int c = 0; c < columns; ++c) types.push_back(PQftype(result, c));
    rows->rows = RowList(static_cast<std::size_t>(columns));
    rows->rows.reserve(static_cast<std::size_t>(std::max(PQntuples(result) - firstRow, 0)));
    for (int r = firstRow; r < PQntuples(result); ++r)
        rows->rows.appendRow(
            [&](std::size_t c) { return cell(result, r, static_cast<int>(c), types[c], rows->fields[c]); });
    return ResultSet{std::move(rows), -1};
}

std::shared_ptr<const PgSession::ServerText> PgSession::serverText(std::string_view sql) {
    if (const auto it = serverTexts_.find(sql); it != serverTexts_.end()) return it->second;
    auto text = std::make_shared<ServerText>();
    text->sql = SqlText::numberedMarkers(sql, text->markers);
    text->spellings = spellingsOf(sql);
    text->reads = SqlText::onlyReads(sql);
    if (serverTexts_.size() >= kServerTextsKept) serverTexts_.clear();
    serverTexts_.emplace(std::string(sql), text);
    return text;
}

std::unique_ptr<SqlStatement> PgSession::prepare(std::string_view sql) {
    return std::make_unique<PgStatement>(*this, sql);
}

std::vector<ResultSet> PgSession::runBatch(std::string_view sql, const VariantList& params) {
    const auto text = serverText(sql);
    if (text->markers > 0) {
        // With values the server takes one statement at a time.
        PgStatement statement(*this, sql);
        statement.bindAll(params);
        return {statement.fetchAll()};
    }
    if (!conn_) raiseClosed();
    if (!text->reads) transactionWrites_ = true;
    drainPending();
    // The waiting control goes ahead on its own: the server parses a text as a whole, and a statement
    // it cannot parse would take a savepoint of the same text with it, leaving nothing to roll back to.
    sendWaiting();
    transactionTime_.reset();  // the text may end the transaction or begin another
    if (!PQsendQuery(conn_, std::string(sql).c_str())) raiseSendError();
    // Every result is collected before any is read: describing one may ask the catalogue, which the
    // connection cannot do while the batch is still arriving.
    auto raw = awaitResults();
    const auto spellings = spellingsOf(sql);
    std::vector<ResultSet> results;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto& result = raw[i];
        const auto status = PQresultStatus(result.get());
        if (status == PGRES_TUPLES_OK) {
            results.push_back(toResultSet(result.get(), describe(result.get(), spellings), 0));
        } else if (status == PGRES_COMMAND_OK) {
            const std::string count = PQcmdTuples(result.get());
            results.push_back(ResultSet{nullptr, count.empty() ? 0 : std::stoll(count)});
        } else if (status != PGRES_EMPTY_QUERY) {
            raiseResultError(result.release());
        }
    }
    return results;
}

std::vector<ResultSet> PgSession::executeBatch(std::string_view sql, const VariantList& params) {
    if (!inTransaction()) return runBatch(sql, params);
    // A setting for the rest of the transaction goes with the next statement, as transaction control
    // does; one the server refuses fails that statement and with it the transaction.
    if (params.empty() && SqlText::isLocalSetting(sql)) {
        control(sql);
        return {ResultSet{nullptr, 0}};
    }
    // The server abandons a whole transaction after a failed statement; a savepoint keeps the failure to
    // the statement, as SQLite does. Set, released and rolled back to with the next statements.
    control("SAVEPOINT kx_statement");
    try {
        auto results = runBatch(sql, params);
        control("RELEASE SAVEPOINT kx_statement");
        return results;
    } catch (...) {
        control("ROLLBACK TO SAVEPOINT kx_statement; RELEASE SAVEPOINT kx_statement");
        throw;
    }
}

void PgSession::executeScript(std::string_view sql) {
    transactionTime_.reset();
    transactionWrites_ = true;
    learn(sql);
    exec(sql);
}

std::string PgSession::takeWaiting() {
    std::string text;
    for (const std::string& control : waiting_) text += control + "; ";
    waiting_.clear();
    return text;
}

// The waiting control goes first, in the same text.
std::vector<PgSession::Result> PgSession::exec(std::string_view sql) {
    if (!conn_) raiseClosed();
    drainPending();
    if (!PQsendQuery(conn_, (takeWaiting() + std::string(sql)).c_str())) raiseSendError();
    auto results = awaitResults();
    raiseFirstError(results);
    return results;
}

void PgSession::sendWaiting() {
    if (!waiting_.empty()) exec("");
}

std::vector<PgSession::Result> PgSession::roundTrip(const std::function<int()>& send) {
    if (!conn_) raiseClosed();
    collectCommit();
    const bool ahead = ReadAhead::pending() && sendAhead();
    if (!ahead && !pipelined_ && waiting_.empty()) {
        if (!send()) raiseSendError();
        return awaitResults();
    }
    pipe(send, Sent{Sent::Kind::Waited, nullptr, ""});
    return syncPipeline();
}

bool PgSession::sendAhead() {
    const std::vector<AheadRead> reads = ReadAhead::take();
    if (pipelined_ || !waiting_.empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE) return false;
    bool sent = false;
    for (const AheadRead& read : reads) {
        const auto text = serverText(read.sql);
        if (read.values.size() < static_cast<std::size_t>(text->markers) || !text->reads) continue;
        std::vector<PgParam> params;
        for (int i = 0; i < text->markers; ++i)
            params.push_back(PgTypes::param(read.values[static_cast<std::size_t>(i)]));
        const ValueArrays arrays = arraysOf(params);
        enterPipeline();
        // A statement prepared here already goes by that name; otherwise by one prepared in its segment.
        const auto prepared = repeated_.find(StatementKey{text->sql, arrays.types});
        const bool named = prepared != repeated_.end() && !prepared->second.name.empty();
        std::string pipedKey;
        const std::string* name = named ? &prepared->second.name : pipedName(text->sql, arrays.types, pipedKey);
        if (!sendStatement(conn_, name, text->sql, arrays) || !PQpipelineSync(conn_)) raiseSendError();
        sent_.push_back(
            Sent{Sent::Kind::Ahead, nullptr, text->sql, read.scope, named || !name ? "" : pipedKey, std::move(params)});
        ++segments_;
        sent = true;
    }
    return sent;
}

// The answer is the statement's own, read one statement earlier on this session outside a transaction.
// A failed one is not given: the statement runs again and reports what it reports.
pg_result* PgSession::heldAnswer(const std::string& sql, const std::vector<PgParam>& params) {
    if (pipelined_ || !waiting_.empty() || unansweredCommit_ || PQtransactionStatus(conn_) != PQTRANS_IDLE ||
        !ReadAhead::live(held_.front().scope) || held_.front().sql != sql || held_.front().values != params) {
        held_.clear();
        return nullptr;
    }
    Result answer = std::move(held_.front().result);
    held_.erase(held_.begin());
    const auto status = PQresultStatus(answer.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        held_.clear();
        return nullptr;
    }
    // The text counts as run, as it would have been, for preparing it on the server the next time.
    preparedName(sql, arraysOf(params).types);
    return answer.release();
}

// The waiting control goes first (a BEGIN with the clock query behind it), then what send sends.
void PgSession::pipe(const std::function<int()>& send, Sent what) {
    enterPipeline();
    const std::vector<std::string> controls = std::move(waiting_);
    waiting_.clear();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        pipeText(controls[i], Sent::Kind::Control);
        if (i > 0 || !controls[i].starts_with("BEGIN")) continue;
        pipeText(kClockQuery, Sent::Kind::Clock);
    }
    if (!send()) raiseSendError();
    sent_.push_back(std::move(what));
}

// Transaction control, local settings, key locks and the clock query come in transaction after
// transaction: from the second time on a text goes by a name, so the server neither parses nor plans it
// again. A key lock's text names its pair, so it goes as one statement with the pair as its values.
void PgSession::pipeText(const std::string& sql, Sent::Kind kind) {
    const auto pair = keyLockPair(sql);
    const std::string& text = pair ? kKeyLockStatement : sql;
    ValueArrays arrays;
    if (pair) arrays = {{pair->first.c_str(), pair->second.c_str()}, {kInt4Oid, kInt4Oid}};
    std::string key;
    const std::string* name = pipedName(text, arrays.types, key);
    if (!sendStatement(conn_, name, text, arrays)) raiseSendError();
    sent_.push_back(Sent{kind, nullptr, "", 0, name ? key : ""});
}

// Prepared in the pipeline ahead of its statement, the name costs no round trip of its own; a prepare
// that fails (or is skipped after an earlier failure of the pipeline) is forgotten with its result.
const std::string* PgSession::pipedName(const std::string& sql, std::span<const Oid> types, std::string& key) {
    const auto it = piped_.find(StatementKey{sql, types});
    if (it == piped_.end()) {
        if (piped_.size() < kPipedKept) piped_.emplace(statementKey({sql, types}), "");
        return nullptr;
    }
    key = it->first;
    if (it->second.empty()) {
        const std::string name = "kx_piped_" + std::to_string(++uses_);
        if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()))
            raiseSendError();
        sent_.push_back(Sent{Sent::Kind::Prepare, nullptr, key});
        it->second = name;
    }
    return &it->second;
}

void PgSession::forgetLostPiped(const Sent& what, pg_result* result) {
    const std::string_view state = sqlStateOf(result);
    if (what.pipedKey.empty() || !lostPrepared(state)) return;
    piped_.erase(what.pipedKey);
    if (state == "26000") forgetAllNames();
}

void PgSession::forgetAllNames() {
    for (auto& [key, kept] : repeated_) kept.name.clear();
    for (auto& [key, name] : piped_) name.clear();
}

void PgSession::enterPipeline() {
    if (pipelined_) return;
    if (!PQenterPipelineMode(conn_)) raiseSendError();
    pipelined_ = true;
    // A transaction's control, clock and statement, and a few sent unwaited: grown once, not one by one.
    sent_.reserve(kSentReserved);
}

// Ends the open pipeline and takes its results in order: the transaction's clock is kept, the counts
// of statements sent unwaited go to their callers, and the first failure among what went before the
// statement waited for is raised once every result is in. The waited statement's results are returned.
std::vector<PgSession::Result> PgSession::syncPipeline() {
    std::vector<Sent> sent = std::move(sent_);
    sent_.clear();
    held_.clear();
    std::vector<Result> results;
    try {
        if (!PQpipelineSync(conn_)) raiseSendError();
        results = awaitPipeline(sent.size());
        if (!PQexitPipelineMode(conn_)) raiseSendError();
        pipelined_ = false;
    } catch (...) {
        if (conn_ && PQexitPipelineMode(conn_)) pipelined_ = false;
        throw;
    }
    std::vector<Result> waited;
    Result failed(nullptr, &PQclear);
    for (std::size_t i = 0; i < results.size(); ++i) {
        pg_result* result = results[i].get();
        const auto status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        Sent* what = i < sent.size() ? &sent[i] : nullptr;
        if (what && !ok) forgetLostPiped(*what, result);
        if (what && what->kind == Sent::Kind::Prepare) {
            if (ok) continue;
            piped_.erase(what->repeatedKey);
            // A read named ahead fails alone: its answer (skipped) is not given, and it runs again.
            if (i + 1 < sent.size() && sent[i + 1].kind == Sent::Kind::Ahead) continue;
        }
        if (what && what->kind == Sent::Kind::Ahead) {
            held_.push_back(
                HeldRead{std::move(what->repeatedKey), std::move(what->values), what->scope, std::move(results[i])});
            continue;
        }
        if (what && what->kind == Sent::Kind::Waited) {
            waited.push_back(std::move(results[i]));
            continue;
        }
        // The clock's field only types its value, which nobody sees as a field: it needs no spelling and no
        // catalogue question.
        if (what && what->kind == Sent::Kind::Clock && ok && PQntuples(result) == 1)
            transactionTime_ = cell(result, 0, 0, PQftype(result, 0),
                                    PgTypes::field(PQfname(result, 0), PQftype(result, 0), PQfmod(result, 0), ""));
        if (what && what->kind == Sent::Kind::Unwaited && ok && what->counted) {
            const std::string count = PQcmdTuples(result);
            what->counted(count.empty() ? 0 : std::stoll(count));
        }
        if (ok || status == PGRES_PIPELINE_ABORTED || failed) continue;
        if (what && !what->repeatedKey.empty() && lostPrepared(sqlStateOf(result)))
            forgetLost(what->repeatedKey, sqlStateOf(result), false);
        failed = std::move(results[i]);
    }
    if (failed) raiseResultError(failed.release());
    return waited;
}

void PgSession::executeUnwaited(std::string_view sql, const VariantList& params,
                                const std::function<void(std::int64_t)>& counted) {
    if (!inTransaction()) return counted(execute(sql, params));
    PgStatement statement(*this, sql);
    statement.bindAll(params);
    statement.runUnwaited(counted);
}

void PgSession::settle() {
    if (pipelined_) syncPipeline();
}

void PgSession::drainPending() {
    held_.clear();
    settle();
    collectCommit();
}

// Each query of a pipeline ends its results with a null; the pipeline's end is the sync's result.
std::vector<PgSession::Result> PgSession::awaitPipeline(std::size_t expected) {
    const auto deadline = sendBuffered();
    const int segments = std::exchange(segments_, 1);
    std::vector<Result> results;
    results.reserve(expected);
    for (int ended = 0;;) {
        PGresult* next = nextResult(deadline);
        if (!next) continue;
        if (PQresultStatus(next) == PGRES_PIPELINE_SYNC) {
            PQclear(next);
            if (++ended == segments) return results;
            continue;
        }
        results.emplace_back(next, &PQclear);
    }
}

Variant PgSession::currentTime() {
    if (transactionTime_ && conn_ && (pipelined_ || PQtransactionStatus(conn_) == PQTRANS_INTRANS))
        return *transactionTime_;
    Variant now = scalar(kClockQuery);
    if (conn_ && PQtransactionStatus(conn_) == PQTRANS_INTRANS) transactionTime_ = now;
    return now;
}

void PgSession::beginTransaction(std::int32_t isolationLevel) {
    transactionTime_.reset();
    held_.clear();
    transactionWrites_ = false;
    serializable_ = isolationLevel == adXactSerializable;
    waiting_.emplace_back(isolationClause(isolationLevel));
}

// A savepoint released or rolled back to before anything ran since it was set was never needed. Each
// statement of the text waits on its own: a pipeline takes one statement per query.
void PgSession::control(std::string_view sql) {
    const std::string text(sql);
    if (!text.starts_with("SAVEPOINT ") && !text.starts_with("RELEASE SAVEPOINT ") &&
        !text.starts_with("ROLLBACK TO SAVEPOINT ") && !SqlText::isLocalSetting(text))
        transactionWrites_ = true;
    if (!waiting_.empty() && waiting_.back().starts_with("SAVEPOINT ")) {
        const std::string name = waiting_.back().substr(10);
        if (text == "RELEASE SAVEPOINT " + name ||
            text == "ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name) {
            waiting_.pop_back();
            return;
        }
    }
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find("; ", from), text.size());
        waiting_.push_back(text.substr(from, end - from));
        from = end + 2;
    }
}

void PgSession::commitTransaction() {
    transactionTime_.reset();
    drainPending();
    // A transaction whose BEGIN is still waiting ran nothing: there is nothing to send.
    if (waiting_.size() == 1 && waiting_.front().starts_with("BEGIN")) {
        waiting_.clear();
        return;
    }
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        try {
            sendWaiting();
        } catch (...) {
            // What the transaction's failed statement left is reported below.
        }
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            exec("ROLLBACK");
            raiseProviderError(kProviderCommandError, "PostgreSQL",
                               "The transaction was rolled back because a statement in it failed.");
        }
    }
    // A transaction that only read has nothing to make durable and nothing its commit could refuse
    // (a serializable one excepted): its COMMIT goes without waiting, and its answer is taken before
    // the connection's next statement.
    const bool onlyReleases = std::all_of(waiting_.begin(), waiting_.end(), [](const std::string& control) {
        return control.starts_with("RELEASE SAVEPOINT ");
    });
    // The commit releases every savepoint itself: the server need not take the releases first.
    if (onlyReleases) waiting_.clear();
    if (!transactionWrites_ && !serializable_ && onlyReleases) {
        if (!PQsendQuery(conn_, (takeWaiting() + "COMMIT").c_str())) raiseSendError();
        unansweredCommit_ = true;
        flush();
        return;
    }
    // The server answers the COMMIT of a transaction it has abandoned with ROLLBACK, and no error.
    const auto results = exec("COMMIT");
    if (results.empty() || std::string_view(PQcmdStatus(results.back().get())) != "COMMIT")
        raiseProviderError(kProviderCommandError, "PostgreSQL",
                           "The transaction was rolled back because a statement in it failed.");
}

// The waiting control is of the transaction being rolled back; with its BEGIN still waiting, the server
// never saw the transaction.
void PgSession::rollbackTransaction() {
    transactionTime_.reset();
    try {
        settle();
    } catch (const ComError&) {
        // What is rolled back here failed already; the caller has its error.
    }
    collectCommit();
    const bool begun = waiting_.empty() || !waiting_.front().starts_with("BEGIN");
    waiting_.clear();
    if (begun) exec("ROLLBACK");
}

bool PgSession::inTransaction() const {
    return conn_ && (!waiting_.empty() || (!unansweredCommit_ && PQtransactionStatus(conn_) != PQTRANS_IDLE));
}

void PgSession::collectCommit() {
    if (collectArrivedCommit()) return;
    // Not answered yet: this wait is a round trip of its own.
    const auto deadline = sendBuffered();
    do {
        waitFor(POLLIN, deadline);
    } while (!collectArrivedCommit());
}

// A commit of reads that the server refused lost nothing; a connection that broke meanwhile is
// reported by the next statement.
bool PgSession::collectArrivedCommit() const {
    if (!unansweredCommit_) return true;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || !PQconsumeInput(conn_)) {
        unansweredCommit_ = false;
        return true;
    }
    for (;;) {
        if (PQisBusy(conn_)) return false;
        PGresult* result = PQgetResult(conn_);
        if (!result) break;
        PQclear(result);
    }
    unansweredCommit_ = false;
    return true;
}

void PgSession::setTimeout(std::int32_t seconds) {
    waitSeconds_ = std::max(seconds, 0);
    if (seconds == timeoutSeconds_) return;
    exec("SET statement_timeout = " + std::to_string(seconds > 0 ? static_cast<std::int64_t>(seconds) * 1000 : 0));
    timeoutSeconds_ = seconds;
}

// An idle session has nothing to read: input or a closed socket means the server ended it or
// sent something no statement asked for; either way the session is not reused.
bool PgSession::usable() const {
    if (!knownUsable()) return false;
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    // The answer of a commit sent without waiting comes first; only what arrives after it is unasked for.
    while (!collectArrivedCommit())
        if (::poll(&socket, 1, waitSeconds_ > 0 ? waitSeconds_ * 1000 : -1) <= 0) return false;
    if (!knownUsable()) return false;
    return ::poll(&socket, 1, 0) == 0;
}

bool PgSession::knownUsable() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK &&
           (unansweredCommit_ || PQtransactionStatus(conn_) != PQTRANS_ACTIVE);
}

void PgSession::learnSpellings(std::string_view sql) { learn(sql); }

// The current schema's tables and views under the spelling of the schema scripts; those of the
// server's catalogues are its system tables and views.
std::vector<TableEntry> PgSession::tables() {
    std::vector<TableEntry> entries;
    const ResultSet listed = query(
        "SELECT table_schema, table_name, table_type FROM information_schema.tables "
        "WHERE table_schema = current_schema() OR table_schema IN ('pg_catalog', 'information_schema')");
    for (const auto row : listed.rowSet->rows) {
        const std::string schema = vb::CStr(row[0]);
        const bool system = schema == "pg_catalog" || schema == "information_schema";
        const std::string kind = vb::CStr(row[2]);
        const std::string type = kind == "BASE TABLE" ? "TABLE" : kind == "VIEW" ? "VIEW" : kind;
        const std::string name = vb::CStr(row[1]);
        entries.push_back({schema, system ? name : spelled(name, {}), system ? "SYSTEM " + type : type});
    }
    return entries;
}

std::string PgSession::quotedName(std::string_view name) const {
    const std::string folded = vb::LCase(std::string(name));
    const bool learnedSpelling = hasUpper(std::string(name)) && spelled(folded, {}) == name;
    return SqlSession::quotedName(learnedSpelling ? std::string_view(folded) : name);
}

}  // namespace kx::ado
