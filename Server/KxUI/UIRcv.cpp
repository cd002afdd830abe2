#include "Server/KxUI/UIRcv.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIRcv::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIRcv>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIRcv", UIRcv);

}  // namespace kx::ui
