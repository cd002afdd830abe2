#include "Outside/KxAdminBusObj/AdminHost.h"

#include "Outside/KxSecurity/TenantList.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

void AdminHost::LoadHost(std::int32_t HostID) {
    load(security::TenantList::hostConnectionString(), "AdminHost_Sel", {Variant(HostID)});
}

const DispatchTable& AdminHost::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminHost>()
                                           .get("HostID", &AdminHost::hostId)
                                           .method("LoadHost", &AdminHost::LoadHost)
                                           .get("HostNews", &AdminHost::hostNews)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminHost", AdminHost);

}  // namespace kx::adminbusobj
