#include "Outside/KxAdminBusObj/AdminSysUser.h"

#include "Outside/KxSecurity/TenantProcedure.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

void AdminSysUser::LoadSysUser(std::int32_t SysUserID) {
    load(tenantDatabase(), "AdminSysUser_Sel", {Variant(SysUserID)});
}

void AdminSysUser::Save() {
    if (changed_ == 0 || changed_ != changedBy_) raiseError(70, "KxAdminBusObj03.AdminSysUser", "Permission denied");
    security::runProcedure(tenantDatabase(), "AdminSysUser_Upd_Preferences",
                           {Variant(changed_), Variant(timeZone_), Variant(locale_)});
}

const DispatchTable& AdminSysUser::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminSysUser>()
                                           .method("SetEBOID", &AdminSysUser::assignEBOID)
                                           .method("LoadSysUser", &AdminSysUser::LoadSysUser)
                                           .method("SetSysUserID", &AdminSysUser::assignSysUserID)
                                           .method("SetChangedBy", &AdminSysUser::assignChangedBy)
                                           .method("SetTimeZoneID", &AdminSysUser::assignTimeZoneID)
                                           .get("TimeZoneID", &AdminSysUser::timeZoneId)
                                           .method("SetLocaleID", &AdminSysUser::assignLocaleID)
                                           .method("Save", &AdminSysUser::Save)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminSysUser", AdminSysUser);

}  // namespace kx::adminbusobj
