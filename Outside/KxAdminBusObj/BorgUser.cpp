#include "Outside/KxAdminBusObj/BorgUser.h"

#include "Outside/KxSecurity/TenantProcedure.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

std::int16_t BorgUser::fetch(std::int32_t BorgID, std::int32_t SysUserID) {
    load(tenantDatabase(), "AdminBorgUser_Sel", {Variant(BorgID), Variant(SysUserID)});
    billTo_ = number("BillToID");
    shipTo_ = number("ShipToID");
    costCenter_ = number("CostCenterID");
    return 1;
}

void BorgUser::update() {
    if (user_ == 0 || user_ != changedBy_) raiseError(70, "KxAdminBusObj03.BorgUser", "Permission denied");
    security::runProcedure(tenantDatabase(), "AdminBorgUser_Upd_Defaults",
                           {Variant(borg_), Variant(user_), Variant(billTo_), Variant(shipTo_), Variant(costCenter_)});
}

const DispatchTable& BorgUser::dispatchTable() const {
    static const DispatchTable table = Dispatch<BorgUser>()
                                           .method("setEboID", &BorgUser::assignEboID)
                                           .method("setBorgID", &BorgUser::assignBorgID)
                                           .method("setSysUserID", &BorgUser::assignSysUserID)
                                           .method("setSysUserIDBU", &BorgUser::assignSysUserIDBU)
                                           .method("fetch", &BorgUser::fetch)
                                           .method("setBillToID", &BorgUser::assignBillToID)
                                           .method("setShipToID", &BorgUser::assignShipToID)
                                           .method("setCostCenterID", &BorgUser::assignCostCenterID)
                                           .method("Update", &BorgUser::update)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.BorgUser", BorgUser);

}  // namespace kx::adminbusobj
