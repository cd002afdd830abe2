// The organizations a session of one organization reaches: that organization and every one below it.
#pragma once

namespace kx::db {

// A common table expression `reach (BorgID)` over the organization bound at its one placeholder and every
// organization below it; a statement that lists what a session of that organization may read starts with it.
inline constexpr const char* kOrganizationReach =
    "WITH RECURSIVE reach (BorgID) AS (SELECT BorgID FROM Borg WHERE BorgID = ? UNION ALL "
    "SELECT b.BorgID FROM Borg b JOIN reach r ON b.ParentBorgID = r.BorgID) ";

}  // namespace kx::db
