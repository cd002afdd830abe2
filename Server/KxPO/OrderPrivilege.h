// The privilege questions of the order classes. A question about an order is asked with the scope of
// the privilege against the order's own purchaser and organization (read from the database), so a user
// whose privilege covers only their own orders, or their organization, is refused another's. A
// question about no order (or an order that does not exist, which the data layer then reports) is
// asked with the session's own user and organization, which every scope covers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/References/KxUtility03.h"

namespace kx::po {

// Whose document a question is about.
struct Owner {
    std::int32_t userId = 0;
    std::int32_t borgId = 0;
};

// The session's own user and organization.
Owner ownOf(const std::shared_ptr<IKxSession>& session);
// The order's purchaser and organization; the session's own when there is no such order.
Owner ownerOfOrder(const std::shared_ptr<IKxSession>& session, std::int32_t poId);
// The requisition's requisitioner and organization; the session's own when there is none.
Owner ownerOfRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

// Whether the user holds the code with a scope that covers the owner. A failing check raises its
// error again (number, its location as source, description).
bool holds(const std::shared_ptr<IKxSession>& session, const std::string& code, const Owner& owner);

// A data-layer failure raised again: its number and description, the given source.
[[noreturn]] void raiseDataFailure(const IKxFrame& data, const std::string& source = "");

}  // namespace kx::po
