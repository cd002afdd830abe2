/*
 * Walks the BorgDelegation rows in both directions: delegatorsOf goes level by level from a
 * delegate back to the approvers behind them, while actsFor goes step by step from one approver
 * towards a given user. Both use the same in-force condition, stop at a circle and follow at most
 * kMaxDelegationDepth delegations. Each reads the time once, so one walk judges its delegations at
 * one moment.
 */
#include "Database/procedures/Delegations.h"

#include <algorithm>
#include <span>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// Both markers take the current time and stand last, so a query's values end with it twice; the
// start and end dates themselves count.
constexpr char kInForce[] =
    "Enabled = TRUE AND DelegateeID IS NOT NULL AND DelegateStartDate <= ? AND DelegateEndDate >= ?";

// Writers are left out of the match: an approver is one entry per organization.
bool contains(const std::vector<Delegator>& list, const Delegator& d) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Delegator& x) { return x.borgId == d.borgId && x.userId == d.userId; });
}

// A delegation's row as the walks read it: the approver, and who saved it (nobody when not kept).
Delegator delegatorOf(std::span<const Variant> row) {
    Delegator d{vb::CLng(row[0]), vb::CLng(row[1]), {}};
    if (!row[2].isNull()) d.writers.push_back(vb::CLng(row[2]));
    return d;
}

}  // namespace

std::vector<Delegator> delegatorsOf(ado::ProcedureCall& call, std::int32_t userId) {
    const Variant now(call.now());
    std::vector<Delegator> found;
    std::vector<Delegator> level;
    const ado::ResultSet first = call.session().query(
        std::string("SELECT BorgID, SysUserID, WrittenByID FROM BorgDelegation WHERE DelegateeID = ? AND ") + kInForce,
        {Variant(userId), now, now});
    for (const auto& row : first.rowSet->rows) level.push_back(delegatorOf(row));
    // Approvers five delegations away are still added; the rows read behind them are dropped as
    // the loop ends.
    for (int depth = 1; depth <= kMaxDelegationDepth && !level.empty(); ++depth) {
        std::vector<Delegator> nextLevel;
        for (const Delegator& d : level) {
            // Ends a circle, whether it returns to the user or to an approver already found.
            if (d.userId == userId || contains(found, d)) continue;
            found.push_back(d);
            const ado::ResultSet rows = call.session().query(
                std::string("SELECT BorgID, SysUserID, WrittenByID FROM BorgDelegation WHERE BorgID = ? AND "
                            "DelegateeID = ? AND ") +
                    kInForce,
                {Variant(d.borgId), Variant(d.userId), now, now});
            // An approver has one delegation in an organization, so its way to the user is this one.
            for (const auto& row : rows.rowSet->rows) {
                Delegator next = delegatorOf(row);
                // If A delegates to B (saved by 7) and B to the user (saved by 8), A's writers are
                // 7, 8.
                next.writers.insert(next.writers.end(), d.writers.begin(), d.writers.end());
                nextLevel.push_back(std::move(next));
            }
        }
        level = std::move(nextLevel);
    }
    return found;
}

bool actsFor(ado::ProcedureCall& call, std::int32_t borgId, std::int32_t approverId, std::int32_t userId,
             std::int32_t requisitionerId) {
    const Variant now(call.now());
    std::int32_t current = approverId;
    std::vector<std::int32_t> seen{approverId};
    for (int depth = 0; depth <= kMaxDelegationDepth; ++depth) {
        if (current == userId) return true;
        // The last pass only compares the delegate the fifth delegation led to.
        if (depth == kMaxDelegationDepth) break;
        const ado::ResultSet rows = call.session().query(
            std::string("SELECT DelegateeID, WrittenByID FROM BorgDelegation WHERE BorgID = ? AND SysUserID = ? AND ") +
                kInForce,
            {Variant(borgId), Variant(current), now, now});
        if (rows.rowSet->rows.empty()) return false;
        const auto row = rows.rowSet->rows[0];
        // One such delegation on the way refuses the user, while a Null writer passes.
        if (requisitionerId != 0 && !row[1].isNull() && vb::CLng(row[1]) == requisitionerId) return false;
        current = vb::CLng(row[0]);
        if (std::find(seen.begin(), seen.end(), current) != seen.end()) return false;
        seen.push_back(current);
    }
    return false;
}

}  // namespace kx::db
