#include "Outside/KxAdminBusObj/AdminEbo.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::adminbusobj {

void AdminEbo::LoadEbo(std::int32_t EBOID) {
    setTenant(EBOID);
    load(tenantDatabase(), "AdminEbo_Sel", {Variant(EBOID)});
}

const DispatchTable& AdminEbo::dispatchTable() const {
    static const DispatchTable table = Dispatch<AdminEbo>()
                                           .method("LoadEbo", &AdminEbo::LoadEbo)
                                           .get("DefaultLanguage", &AdminEbo::defaultLanguage)
                                           .get("DefaultCountry", &AdminEbo::defaultCountry)
                                           .get("EboNews", &AdminEbo::eboNews)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxAdminBusObj03.AdminEbo", AdminEbo);

}  // namespace kx::adminbusobj
