#include "Server/KxUI/UIReq.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIReq::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIReq>().extends(facadeMembersWithSuccess()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIReq", UIReq);

}  // namespace kx::ui
