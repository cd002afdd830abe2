#include "Server/KxUI/UISearch.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

const DispatchTable& UISearch::dispatchTable() const {
    static const DispatchTable table = Dispatch<UISearch>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UISearch", UISearch);

}  // namespace kx::ui
