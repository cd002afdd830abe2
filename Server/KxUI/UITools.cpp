#include "Server/KxUI/UITools.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UITools::dispatchTable() const {
    static const DispatchTable table = Dispatch<UITools>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UITools", UITools);

}  // namespace kx::ui
