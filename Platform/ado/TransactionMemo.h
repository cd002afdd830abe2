// What the procedures of one transaction leave to the end of a run of such calls: a figure derived from
// many rows (a document's totals from its lines), added up as each row is written and written once, and
// marks that say a write was done once already in the run (a count bumped). A run is the procedures of
// one transaction called one after the other that declare they defer (ProcedureAccess::WritesDeferred);
// any other statement in the transaction, and its commit, end it: the memo writes what it holds first,
// so no reader and no commit ever sees a figure behind its rows. A savepoint rolled back takes back the
// notes made since it was set, the writes of a run ended inside it included; a transaction that ends
// forgets them all. Kept by the session (SqlSession::memo), one per transaction at a time.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Platform/com/Decimal.h"

namespace kx::ado {

class SqlSession;

// The amounts a key's notes add up to.
using MemoSums = std::array<Decimal, 2>;

// A kind of note: what the notes of one key write when their run ends, given the key and the sums of its
// notes; none for a mark, which writes nothing and only says that a note was made.
struct MemoKind {
    const char* name;
    void (*write)(SqlSession& session, std::int64_t key, const MemoSums& sums) = nullptr;
};

class TransactionMemo {
public:
    // Notes that the key was written in this run, with amounts that add to its sums.
    void note(const MemoKind& kind, std::int64_t key, const MemoSums& amounts = {});
    // The sums of the key's notes in this run; null when the key has none (never noted, or its run ended).
    const MemoSums* find(const MemoKind& kind, std::int64_t key) const;
    bool empty() const { return run_.empty(); }

    // Ends the run: every noted key of a kind that writes is written (inside one savepoint when the
    // transaction is open, so they are all written or none; a failure leaves the notes as they were and
    // passes on), then the run's notes and marks are forgotten.
    void endRun(SqlSession& session);

    // Where the notes stand when a savepoint is set, and back to there when it is rolled back.
    std::size_t mark() const { return log_.size(); }
    void rollbackTo(std::size_t mark);
    // The transaction ended (committed after its run ended, or rolled back): nothing is held any more.
    void clear();

private:
    // One note in the order made; a note without a kind stands for a run ended there.
    struct Entry {
        const MemoKind* kind;
        std::int64_t key;
        MemoSums amounts;
    };
    struct Held {
        std::size_t notes = 0;
        MemoSums sums;
    };
    using Key = std::pair<const MemoKind*, std::int64_t>;

    void add(const Entry& entry);
    // The run since the last end that still stands, from the log.
    void rebuildRun();

    std::vector<Entry> log_;
    std::map<Key, Held> run_;
};

}  // namespace kx::ado
