#include "Server/KxPO/OrderPrivilege.h"

#include "Server/KxPO/POAccess.h"
#include "Server/References/KxCom03.h"

namespace kx::po {
namespace {

Owner orDefault(const Owner& found, const std::shared_ptr<IKxSession>& session) {
    return found.borgId == 0 ? ownOf(session) : found;
}

}  // namespace

Owner ownOf(const std::shared_ptr<IKxSession>& session) {
    auto& s = utility::required(session);
    return {s.UserID(), s.BorgID()};
}

Owner ownerOfOrder(const std::shared_ptr<IKxSession>& session, std::int32_t poId) {
    POAccess data;
    Owner owner;
    if (!data.GetOwner(session, poId, owner.userId, owner.borgId)) raiseDataFailure(data, "");
    return orDefault(owner, session);
}

Owner ownerOfRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    POAccess data;
    Owner owner;
    if (!data.GetReqOwner(session, reqId, owner.userId, owner.borgId)) raiseDataFailure(data, "");
    return orDefault(owner, session);
}

bool holds(const std::shared_ptr<IKxSession>& session, const std::string& code, const Owner& owner) {
    const auto check = createThroughFactory<IUserPrivilege>("KxCom03.UserPrivilege");
    const bool held = check->WriteAccess(session, code, owner.userId, owner.borgId);
    if (!check->Success()) utility::raiseFailureOf(*check);
    return held;
}

void raiseDataFailure(const IKxFrame& data, const std::string& source) {
    auto& error = utility::required(data.Error());
    raiseError(error.Number(), source, error.Description());
}

}  // namespace kx::po
