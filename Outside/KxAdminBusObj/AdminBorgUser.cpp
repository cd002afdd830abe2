#include "Outside/KxAdminBusObj/AdminBorgUser.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

void AdminBorgUser::LoadBorgUser(std::int32_t BorgID, std::int32_t SysUserID) {
    load(tenantDatabase(), "AdminBorgUser_Sel", {Variant(BorgID), Variant(SysUserID)});
}

const DispatchTable& AdminBorgUser::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminBorgUser>()
                                           .method("SetEBOID", &AdminBorgUser::assignEBOID)
                                           .method("LoadBorgUser", &AdminBorgUser::LoadBorgUser)
                                           .get("CostCenterID", &AdminBorgUser::costCenterId)
                                           .get("BillToID", &AdminBorgUser::billToId)
                                           .get("SpendingLimit", &AdminBorgUser::spendingLimit)
                                           .get("ApprovalLimit", &AdminBorgUser::approvalLimit)
                                           .get("ShipToID", &AdminBorgUser::shipToId)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminBorgUser", AdminBorgUser);

}  // namespace kx::adminbusobj
