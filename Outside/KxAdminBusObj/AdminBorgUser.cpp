#include "Outside/KxAdminBusObj/AdminBorgUser.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::admin {

void AdminBorgUser::LoadBorgUser(std::int32_t BorgID, std::int32_t SysUserID) {
    load(tenantDatabase(), "AdminBorgUser_Sel", {Variant(BorgID), Variant(SysUserID)});
}

const DispatchTable& AdminBorgUser::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminBorgUser>()
                                           .method("SetEBOID", &AdminBorgUser::SetEBOID)
                                           .method("LoadBorgUser", &AdminBorgUser::LoadBorgUser)
                                           .get("CostCenterID", &AdminBorgUser::CostCenterID)
                                           .get("BillToID", &AdminBorgUser::BillToID)
                                           .get("SpendingLimit", &AdminBorgUser::SpendingLimit)
                                           .get("ApprovalLimit", &AdminBorgUser::ApprovalLimit)
                                           .get("ShipToID", &AdminBorgUser::ShipToID)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminBorgUser", AdminBorgUser);

}  // namespace kx::admin
