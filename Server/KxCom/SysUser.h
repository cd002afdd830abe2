// A system user: loaded by id or by login id, the list of users, and the signed-in user's
// organizations. Nothing is written. A session reads its own user and the users of the organizations it
// reaches (its own and those below it), as it reads their people lists.
#pragma once
#include "Server/KxCom/KxCom.h"
#include "Server/KxCom/OrganizationReach.h"

namespace kx::com {

class SysUser : public RecordFrame, public ISysUser {
public:
    SysUser();
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetDataByLoginID(const std::shared_ptr<IKxSession>& p_Session,
                          const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetUserBorgList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    bool loadForService(const std::shared_ptr<IKxSession>& p_Session, bool byLogin) override;
    const DispatchTable& dispatchTable() const override;

private:
    // inReach: the loaded user must be in the session's reach (OrganizationReach.h).
    bool readByLogin(const std::shared_ptr<IKxSession>& session, bool inReach);
    ReachedUser readUnasked(IKxSession& session);
};

}  // namespace kx::com
