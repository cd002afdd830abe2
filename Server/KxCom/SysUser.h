// A system user: loaded by id or by login id, the list of users, and the signed-in user's
// organizations. Nothing is written.
#pragma once
#include "Server/KxCom/KxCom.h"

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
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
