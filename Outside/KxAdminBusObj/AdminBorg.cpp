#include "Outside/KxAdminBusObj/AdminBorg.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

void AdminBorg::LoadBorg(std::int32_t BorgID) { load(tenantDatabase(), "AdminBorg_Sel_News", {Variant(BorgID)}); }

const DispatchTable& AdminBorg::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminBorg>()
                                           .method("SetEBOID", &AdminBorg::assignEBOID)
                                           .method("LoadBorg", &AdminBorg::LoadBorg)
                                           .get("BorgNews", &AdminBorg::borgNews)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminBorg", AdminBorg);

}  // namespace kx::adminbusobj
