// The privilege check: which documents the signed-in user may see under a privilege (a user filter and
// a list of organizations) and whether the user may change a given document. The security component
// answers whether the privilege is held and with which scope; the organization tree widens scopes 2-4.
#pragma once
#include <functional>
#include <optional>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCom03.h"

namespace kx::com {

class UserPrivilege : public utility::ClassFrame, public IUserPrivilege {
public:
    UserPrivilege();

    bool ReadAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                    std::int32_t& p_SysUserID, std::string& p_BorgIdList,
                    const Variant& p_CustomData = Variant::missing()) override;
    bool WriteAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                     std::int32_t p_DocUserId, std::int32_t p_DocBorgId,
                     const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // The scope of the held privilege; none when it is not held.
    std::optional<std::int32_t> scopeOf(IKxSession& session, const std::string& code);
    // Calls visit with each descendant organization's id until it returns false. A failing child
    // list fails the check: a scope is never narrowed silently to the user's own organization.
    void forEachChild(const std::shared_ptr<IKxSession>& session, const std::function<bool(std::int32_t)>& visit);
};

}  // namespace kx::com
