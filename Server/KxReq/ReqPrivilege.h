// The privilege questions of the cost-accounting classes. Each asks afresh; nothing is cached.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Server/References/KxUtility03.h"

namespace kx::req {

// Whether the session's user holds one of the codes in the session's organization, asked of the
// security component in the order given until one is held.
bool holdsAnyPrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes);

// Whether one of the codes, with its scope, covers a document of that requisitioner and organization;
// asked in the order given until one does.
bool coversOwner(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                 std::int32_t requisitionerId, std::int32_t borgId);

// Whether one of the codes, with its scope, covers the requisition: its requisitioner and its
// organization. A requisition that does not exist gets the plain question.
bool coversRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                       std::initializer_list<const char*> codes);

}  // namespace kx::req
