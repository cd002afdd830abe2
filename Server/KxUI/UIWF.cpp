#include "Server/KxUI/UIWF.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIWF::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIWF>().extends(facadeMembersWithSuccess()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIWF", UIWF);

}  // namespace kx::ui
