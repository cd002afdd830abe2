#include "Server/KxUI/UIPO.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIPO::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIPO>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIPO", UIPO);

}  // namespace kx::ui
