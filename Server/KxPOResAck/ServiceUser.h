// The user a batch caller of the order responses acts as: the login the settings name (application
// "Ordavia", section "Reconciliation", name "ServiceUser"), in its home organization, with its language.
// Its privileges are ordinary SysUserPrivilege rows, so the document questions it puts are asked with
// their scope like any user's.
#pragma once
#include <memory>

#include "Server/References/KxUtility03.h"

namespace kx::poresack {

// Sets the service user's id, organization, language and country on a session that holds the tenant's
// connection string. A missing setting or user raises the reading class's error again.
void actAsServiceUser(const std::shared_ptr<IKxSession>& session);

}  // namespace kx::poresack
