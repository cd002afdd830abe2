#include "Server/KxCom/CardHolder.h"

#include "Platform/com/ComError.h"
#include "Server/KxCom/KxCom.h"

namespace kx::com {

std::int32_t cardHolder(const IKxSession& session, std::int32_t sysUserId) {
    return sysUserId == 0 ? session.UserID() : sysUserId;
}

void refuseCards() { raiseError(kPermissionDenied, "", "Permission denied"); }

void requireOwnCards(const IKxSession& session, std::int32_t sysUserId) {
    // A session without a user (0) holds no cards of anyone's.
    if (session.UserID() == 0 || cardHolder(session, sysUserId) != session.UserID()) refuseCards();
}

}  // namespace kx::com
