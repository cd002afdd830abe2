// Who acts for whom: an approver's delegation in an organization is in force while it is switched on
// and the current time lies within its dates, and the delegate acts for the approver there. A
// delegate's own delegation passes the approvals on, to a bounded depth and never round in a circle.
#pragma once
#include <cstdint>
#include <vector>

namespace kx::ado {
class ProcedureCall;
}

namespace kx::db {

// How many delegations in a row are followed.
inline constexpr int kMaxDelegationDepth = 5;

struct Delegator {
    std::int32_t borgId = 0;
    std::int32_t userId = 0;
    // Who saved the delegations that pass the approver's approvals on to the user (those saved before
    // the writer was kept name nobody).
    std::vector<std::int32_t> writers;
};

// The approvers, with the organization they approve in, whose approvals reach the user through
// delegations in force now.
std::vector<Delegator> delegatorsOf(ado::ProcedureCall& call, std::int32_t userId);

// Whether the user acts for the approver in the organization: the approver, or a delegate reached
// through delegations in force now, none of them saved by `requisitionerId` (0: anyone). A requisitioner
// who wrote an approver's delegation chose its delegate, who then decides nothing of their requisitions.
bool actsFor(ado::ProcedureCall& call, std::int32_t borgId, std::int32_t approverId, std::int32_t userId,
             std::int32_t requisitionerId);

}  // namespace kx::db
