#include "Server/KxReq/ReqPrivilege.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxCom03.h"

namespace kx::req {

bool holdsAnyPrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes) {
    auto& s = utility::required(session);
    const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    security->setConnectionString(s.ConnectionString());
    security->setBorgID(s.BorgID());
    security->setSysUserID(s.UserID());
    for (const char* code : codes) {
        bool held = false;
        security->HasPrivilege(code, held);
        if (held) return true;
    }
    return false;
}

bool coversRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                       std::initializer_list<const char*> codes) {
    ReqAccess data;
    std::int32_t status = 0, lines = 0, requisitioner = 0, borg = 0;
    if (!data.GetReqStatus(session, reqId, status, lines, requisitioner, borg)) utility::raiseFailureOf(data);
    if (borg == 0) return holdsAnyPrivilege(session, codes);
    return coversOwner(session, codes, requisitioner, borg);
}

bool coversOwner(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                 std::int32_t requisitionerId, std::int32_t borgId) {
    const auto check = createThroughFactory<IUserPrivilege>("KxCom03.UserPrivilege");
    for (const char* code : codes) {
        const bool covers = check->WriteAccess(session, code, requisitionerId, borgId);
        if (!check->Success()) utility::raiseFailureOf(*check);
        if (covers) return true;
    }
    return false;
}

}  // namespace kx::req
