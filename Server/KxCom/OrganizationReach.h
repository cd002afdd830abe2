// Whose organization's people a session may list (their spending limits, roles and ERP identities): those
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

}  // namespace kx::com
