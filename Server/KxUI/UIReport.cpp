#include "Server/KxUI/UIReport.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UIReport::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIReport>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIReport", UIReport);

}  // namespace kx::ui
