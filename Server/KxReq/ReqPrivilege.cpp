/*
 * Puts privilege questions to the security component on behalf of a session, either as an answer
 * or as a refusal raised.
 */
#include "Server/KxReq/ReqPrivilege.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::req {

bool holdsAnyPrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes) {
    auto& s = utility::required(session);
    const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    security->setConnectionString(s.ConnectionString());
    security->setBorgID(s.BorgID());
    security->setSysUserID(s.UserID());
    security->setSessionGUID(utility::signedInGuid(s));
    // The first code held ends the loop, so later codes are not asked. An empty list answers
    // False, which requireHeld turns into its refusal.
    for (const char* code : codes) {
        bool held = false;
        security->HasPrivilege(code, held);
        if (held) return true;
    }
    return false;
}

void requireHeld(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                 const utility::Refusal& refusal) {
    if (!holdsAnyPrivilege(session, codes)) utility::refuse(session, refusal);
}

}  // namespace kx::req
