// The server engine: a libpq connection ("Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...;
// Password=...", optionally "Schema=..."). Sessions run in UTC with ISO dates, so timestamps read and
// written here are the UTC times the system stores.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/postgres/PgTypes.h"

struct pg_conn;
struct pg_result;

namespace kx::ado {

class PgSession : public SqlSession {
public:
    PgSession(const ConnectionString& connection, std::int32_t connectTimeout);
    ~PgSession() override;
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    std::string engine() const override { return "PostgreSQL"; }
    std::unique_ptr<SqlStatement> prepare(std::string_view sql) override;
    std::vector<ResultSet> executeBatch(std::string_view sql, const VariantList& params) override;
    void executeScript(std::string_view sql) override;
    void control(std::string_view sql) override;
    bool inTransaction() const override;
    // A statement whose answer its caller does not wait for; its count goes to counted once it is in.
    // Inside a transaction it goes into the pipeline and travels with the next statement that waits, in
    // one round trip; a failure of it is raised, with its own number and text, by the next call that
    // waits (a statement, settle, commit) and fails the transaction as at once. Otherwise it runs at once.
    void executeUnwaited(std::string_view sql, const VariantList& params,
                         const std::function<void(std::int64_t)>& counted);
    // Waits for the statements sent unwaited and raises the first failure among them.
    void settle();
    void setTimeout(std::int32_t seconds) override;
    std::vector<TableEntry> tables() override;
    // A name spelled as the schema scripts spell it is found under the server's folding of it.
    std::string quotedName(std::string_view name) const override;
    bool usable() const override;
    bool knownUsable() const override;
    // CURRENT_TIMESTAMP is the transaction's start, so it is read with the transaction's BEGIN and
    // answered from there for the rest of the transaction.
    Variant currentTime() override;

    // Learns the spelling of the mixed-case names of schema text, which result columns then take:
    // the server folds unquoted names to lower case.
    static void learnSpellings(std::string_view sql);

    // The round trips this process's sessions have made to their servers (each call that waits for an
    // answer, a pipeline counted once), for the benchmarks that weigh a road against its floor.
    static std::uint64_t roundTrips();
    // The waits of this process's sessions on their sockets and the time they took (the client idle while
    // the server works and its answer travels), for the same benchmarks.
    struct Waits {
        std::uint64_t count = 0;
        double ms = 0;
    };
    static Waits waits();

    // A result's fields, shared by the statements of a text while its results keep their shape.
    using Fields = std::shared_ptr<const std::vector<FieldInfo>>;
    // The names a text spells, by the server's folding of each (the first spelling of each).
    using Spellings = std::unordered_map<std::string, std::string>;
    static Spellings spellingsOf(std::string_view sql);
    // A statement's text as the server takes it: "?" markers numbered $1, $2 ..., and the names it spells.
    struct ServerText {
        std::string sql;
        int markers = 0;
        Spellings spellings;
        bool reads = false;  // SqlText::onlyReads
        // The fields of the text's last result, kept with what the server said of its columns and the
        // spellings learned by then: a result of the same shape takes them without describing again.
        struct Described {
            struct Column {
                PgOid type = 0, table = 0;
                int modifier = 0, position = 0;
                std::string name;
            };
            std::vector<Column> columns;
            Fields fields;
            std::uint64_t learned = 0;
        };
        mutable std::optional<Described> described;
    };
    // The server's form of a text, kept by the session for the texts it runs again and again.
    std::shared_ptr<const ServerText> serverText(std::string_view sql);

    // Runs one statement ($n markers) and hands back its result; raises the server's error. reads: the
    // statement only reads (SqlText::onlyReads), which keeps a transaction's commit from being waited for.
    pg_result* run(const std::string& sql, const std::vector<PgParam>& params, bool reads = false);
    // As run, without waiting: the statement goes into the pipeline, its count to counted once it is in.
    void runUnwaited(const std::string& sql, const std::vector<PgParam>& params, bool reads,
                     const std::function<void(std::int64_t)>& counted);
    // The fields of a result, typed by the columns' declared types and spelled as the text spells them.
    std::vector<FieldInfo> describe(pg_result* result, const Spellings& spellings);
    // As describe, for a result of text, from what the text keeps when the result has its shape.
    Fields describe(pg_result* result, const ServerText& text);
    // The rows of a result from firstRow on, with the given fields.
    static ResultSet toResultSet(pg_result* result, std::vector<FieldInfo> fields, int firstRow);
    // type: the column's PQftype, asked once per column by callers reading many rows.
    static Variant cell(pg_result* result, int row, int column, PgOid type, const FieldInfo& field);
    // Raises the error of a failed result (and frees it).
    [[noreturn]] void raiseResultError(pg_result* result);

protected:
    void beginTransaction(std::int32_t isolationLevel) override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;

    // Sends what is buffered and counts a round trip; the deadline of the call's answer (the command time-out).
    std::chrono::steady_clock::time_point sendBuffered();
    std::chrono::steady_clock::time_point flush();
    // Takes the answer of a commit sent without waiting (a transaction that only read) before the
    // connection carries anything else, waiting for it only when it has not arrived yet.
    void collectCommit();
    // Before a statement that goes outside the pipeline: drops the answers read ahead, ends an open
    // pipeline and takes an unanswered COMMIT's answer.
    void drainPending();
    // Opens the pipeline unless it is open.
    void enterPipeline();
    // As collectCommit, without waiting: whether the answer was there.
    bool collectArrivedCommit() const;
    // The next result of the call, waiting for it until the deadline; null after a query's last result.
    pg_result* nextResult(std::chrono::steady_clock::time_point deadline);
    // Sends what is buffered and collects every result of the call, within the command time-out.
    std::vector<Result> awaitResults();
    // What an open pipeline holds, in the order of its results.
    struct Sent {
        enum class Kind { Control, Clock, Unwaited, Waited, Ahead, Prepare } kind;
        std::function<void(std::int64_t)> counted;  // Unwaited: where its count goes
        std::string repeatedKey;                    // Unwaited through a prepared statement: its key
                                                    // Ahead: its text
                                                    // Prepare: the key of the text it names (piped_)
        std::uint64_t scope = 0;                    // Ahead: the ReadAhead that named it
        std::string pipedKey{};                     // sent by a name of piped_: that name's key
        std::vector<PgParam> values{};              // Ahead: its values
    };
    // A read named ahead (ReadAhead.h): its answer, held for the session's next statement only, which
    // takes it when it is the same text with the same values.
    struct HeldRead {
        std::string sql;
        std::vector<PgParam> values;
        std::uint64_t scope = 0;  // the ReadAhead that named it
        Result result;
    };
    // Takes the thread's reads named ahead and sends them into the pipeline, each ending a segment of its
    // own, when the session is outside a transaction with nothing waiting; whether it sent any.
    bool sendAhead();
    // The first answer held, for a statement of its text and values; any other statement drops them all.
    pg_result* heldAnswer(const std::string& sql, const std::vector<PgParam>& params);
    // Sends the transaction control that waits and what send sends, behind anything sent unwaited, in
    // one round trip (a pipeline), and collects every result; with nothing before it, send alone.
    std::vector<Result> roundTrip(const std::function<int()>& send);
    // Adds the waiting control and then what send sends to the pipeline, opening it if need be.
    void pipe(const std::function<int()>& send, Sent what);
    // Adds a statement without values (transaction control, a local setting, the clock) to the open pipeline.
    void pipeText(const std::string& sql, Sent::Kind kind);
    // The name a text that comes again goes by in the open pipeline, prepared in that pipeline the second
    // time it comes; null when it goes unnamed, and then key is left empty; else its key in key.
    const std::string* pipedName(const std::string& sql, std::span<const unsigned int> types, std::string& key);
    // After a result of a statement sent by a name of piped_: a name the server no longer holds is
    // forgotten (every name, when the server has forgotten them all), to be prepared afresh.
    void forgetLostPiped(const Sent& what, pg_result* result);
    // The server holds none of the session's prepared statements any more (26000).
    void forgetAllNames();
    std::vector<Result> syncPipeline();
    // The results of a pipeline up to its end; expected: about how many there are.
    std::vector<Result> awaitPipeline(std::size_t expected);
    // Sends the waiting control alone.
    void sendWaiting();
    // The waiting control as the head of a text ("BEGIN; SAVEPOINT x; "), no longer waiting.
    std::string takeWaiting();
    void waitFor(short events, std::chrono::steady_clock::time_point deadline);
    [[noreturn]] void abandon();
    void raiseFirstError(std::vector<Result>& results);
    [[noreturn]] void raiseSendError();
    [[noreturn]] static void raiseClosed();
    std::vector<ResultSet> runBatch(std::string_view sql, const VariantList& params);
    std::string declaredTypeName(unsigned int table, int column);
    // Runs internal commands (transaction control, settings) that name nothing of the schema; their results.
    std::vector<Result> exec(std::string_view sql);
    [[noreturn]] void raiseConnectionError();

    // A statement run outside a transaction, by text and value types: how often, and the name of the
    // server's prepared statement once it was run a second time.
    struct Repeated {
        std::string name;
        std::uint64_t lastUse = 0;
    };
    static constexpr std::size_t kServerTextsKept = 64;
    static constexpr std::size_t kRepeatedKept = 64;
    // Texts sent into pipelines (piped_): a few dozen fixed ones; past this many the rest go unnamed.
    static constexpr std::size_t kPipedKept = 32;
    static constexpr std::size_t kSentReserved = 8;

    // The texts kept here are long and many begin alike: ordered by length first, most of a look-up's
    // comparisons are decided without reading them.
    struct ShorterFirst {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    // A statement's text and value types as repeated_ and piped_ find them, without making their key: the
    // text, a NUL and the types' bytes (statementKey), which is made only to be kept.
    struct StatementKey {
        std::string_view sql;
        std::span<const unsigned int> types;
    };
    struct KeyOrder : ShorterFirst {
        using ShorterFirst::operator();
        bool operator()(std::string_view key, const StatementKey& probe) const;
        bool operator()(const StatementKey& probe, std::string_view key) const;
    };
    static std::string statementKey(const StatementKey& statement);

    // Runs a statement outside a transaction through a statement prepared on the server when the text
    // comes again; null when it is to be run unnamed instead.
    pg_result* runRepeated(const std::string& sql, const std::vector<unsigned int>& types,
                           const std::vector<const char*>& values);
    const std::string* preparedName(const std::string& sql, std::span<const unsigned int> types);
    void forgetLost(const std::string& key, std::string_view state, bool idle);
    // The server forgets the least recently used of the statements noted, past kRepeatedKept.
    void forgetOldestRepeated();

    pg_conn* conn_ = nullptr;
    // Transaction control not sent yet (BEGIN, savepoints), in order: a transaction's BEGIN goes with its
    // first statement, and a savepoint released before any statement ran is never sent at all.
    std::vector<std::string> waiting_;
    // The open transaction's CURRENT_TIMESTAMP once read; forgotten when a transaction begins or ends.
    std::optional<Variant> transactionTime_;
    // Whether the open transaction may have written: anything but statements that only read, savepoints
    // and local settings. A transaction that only read commits without waiting for the answer.
    bool transactionWrites_ = false;
    bool serializable_ = false;              // the open transaction's isolation: its commit may fail
    mutable bool unansweredCommit_ = false;  // a commit sent whose answer has not been taken yet
    bool pipelined_ = false;                 // a pipeline is open: statements sent unwaited
    std::vector<Sent> sent_;                 // what the open pipeline holds
    int segments_ = 1;                       // the syncs the open pipeline ends with (one per read ahead, and its own)
    std::vector<HeldRead> held_;             // answers of reads sent ahead, for the next statements in order
    std::map<std::string, std::shared_ptr<const ServerText>, ShorterFirst> serverTexts_;
    std::map<std::string, Repeated, KeyOrder> repeated_;  // by statementKey
    // The texts that went into pipelines by their text (name empty) or by a name prepared in a pipeline,
    // by the same key. Never evicted: forgetting one would take a round trip of its own.
    std::map<std::string, std::string, KeyOrder> piped_;
    std::uint64_t uses_ = 0;            // the clock of Repeated::lastUse and the statements' names
    std::string identity_;              // host, port and database: the scope of cached catalogue answers
    std::int32_t timeoutSeconds_ = -1;  // the server's statement time-out as last set
    std::int32_t waitSeconds_ = 0;      // how long a call waits for the server's answer; 0 without limit
};

}  // namespace kx::ado
