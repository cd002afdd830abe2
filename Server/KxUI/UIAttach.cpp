#include "Server/KxUI/UIAttach.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIAttach::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIAttach>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIAttach", UIAttach);

}  // namespace kx::ui
