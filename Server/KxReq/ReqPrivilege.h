// The plain privilege questions of the requisition classes: whether the user holds a code at all, in
// the session's organization, whatever its scope. Questions about one requisition go through the
// document-access check (Server/KxUtility/DocumentAccess.h). Each asks afresh; nothing is cached.
#pragma once
#include <initializer_list>
#include <memory>

#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxUtility03.h"

namespace kx::req {

// Whether the session's user holds one of the codes in the session's organization, asked of the
// security component in the order given until one is held.
bool holdsAnyPrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes);

// The same question, raising the refusal when none is held.
void requireHeld(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                 const utility::Refusal& refusal);

}  // namespace kx::req
