#include "Server/KxUI/UICom.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UICom::dispatchTable() const {
    static const DispatchTable table = Dispatch<UICom>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UICom", UICom);

}  // namespace kx::ui
