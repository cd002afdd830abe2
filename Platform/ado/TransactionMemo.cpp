#include "Platform/ado/TransactionMemo.h"

#include <algorithm>

#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlTransaction.h"

namespace kx::ado {

void TransactionMemo::note(const MemoKind& kind, std::int64_t key, const MemoSums& amounts) {
    log_.push_back({&kind, key, amounts});
    add(log_.back());
}

void TransactionMemo::add(const Entry& entry) {
    Held& held = run_[{entry.kind, entry.key}];
    ++held.notes;
    for (std::size_t i = 0; i < held.sums.size(); ++i) held.sums[i] = Decimal::add(held.sums[i], entry.amounts[i]);
}

const MemoSums* TransactionMemo::find(const MemoKind& kind, std::int64_t key) const {
    const auto found = run_.find({&kind, key});
    return found == run_.end() ? nullptr : &found->second.sums;
}

void TransactionMemo::endRun(SqlSession& session) {
    if (run_.empty()) return;
    // Notes outside a transaction belong to one the engine ended by itself (SQLite rolls back on some
    // errors): their rows went with it.
    if (!session.inTransaction()) return clear();
    const bool writes = std::any_of(run_.begin(), run_.end(), [](const auto& held) { return held.first.first->write; });
    if (writes) {
        SqlTransaction scope(session);
        for (const auto& [key, held] : run_)
            if (key.first->write) key.first->write(session, key.second, held.sums);
        scope.commit();
    }
    log_.push_back({nullptr, 0, {}});
    run_.clear();
}

void TransactionMemo::rollbackTo(std::size_t mark) {
    // The run's own notes come off its sums; once a run's end is taken back, the database has undone its
    // writes too, and the notes it wrote are the run's again.
    bool endUndone = false;
    while (log_.size() > mark) {
        const Entry& entry = log_.back();
        if (!entry.kind) {
            endUndone = true;
        } else if (!endUndone) {
            const auto held = run_.find({entry.kind, entry.key});
            for (std::size_t i = 0; i < held->second.sums.size(); ++i)
                held->second.sums[i] = Decimal::subtract(held->second.sums[i], entry.amounts[i]);
            if (--held->second.notes == 0) run_.erase(held);
        }
        log_.pop_back();
    }
    if (endUndone) rebuildRun();
}

void TransactionMemo::rebuildRun() {
    run_.clear();
    const auto lastEnd =
        std::find_if(log_.rbegin(), log_.rend(), [](const Entry& entry) { return entry.kind == nullptr; });
    for (auto it = lastEnd.base(); it != log_.end(); ++it) add(*it);
}

void TransactionMemo::clear() {
    log_.clear();
    run_.clear();
}

}  // namespace kx::ado
