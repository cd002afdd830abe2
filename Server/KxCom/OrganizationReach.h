// Whose organization's people a session may list (their spending limits, roles, ERP identities, details and
// cards): those
// of the session's own organization and of the organizations below it, never a parent's or another
// tree's, and only for a session that acts for someone. Asked afresh at every call, before anything is read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/References/KxUtility03.h"

namespace kx::com {

// Raises 11816 (`location` as its source) for a session that acts for nobody (signed out, its row gone or
// another user's, no user), then 70 ("Permission denied") for an organization that is neither the session's
// nor below it. Organization 0 is none: it lists nobody, and passes.
void requireOrganizationInReach(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                const std::string& location);

// The same for one user's details (login, e-mail, telephone, cards): the session's own user and a user who
// works in (BorgUser) or belongs to (HomeBorgID) an organization in reach pass, after the same sign-in check;
// anyone else raises 70. User 0, a missing user and a user of no organization are no organization's people
// and pass (the read then finds no row, or that user's own). The reach is asked in one statement.
void requireUserInReach(const std::shared_ptr<IKxSession>& session, std::int32_t userId, const std::string& location);

// How a reach read names its user.
enum class UserKey { Id, Login };

// One user's row ("SysUser_Sel"'s columns) read together with whether the session reaches that user, on one
// executor and in one statement, so a member copies the row its reach question read instead of reading it
// again. Asks no sign-in: the caller asks requireSignedIn first.
struct ReachedUser {
    std::shared_ptr<ICDataAccess> data;   // the executor, for its Success and failure
    std::shared_ptr<ado::Recordset> row;  // null when the executor failed or no user has the key
    bool reached = false;                 // the row's user is the session's own or in reach, as above
};
ReachedUser readReachedUser(IKxSession& session, UserKey key, const Variant& value);

// Raises 70 ("Permission denied"), as the checks above refuse.
[[noreturn]] void refuseOutOfReach();

}  // namespace kx::com
