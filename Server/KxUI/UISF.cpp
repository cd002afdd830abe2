#include "Server/KxUI/UISF.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UISF::dispatchTable() const {
    static const DispatchTable table = Dispatch<UISF>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UISF", UISF);

}  // namespace kx::ui
