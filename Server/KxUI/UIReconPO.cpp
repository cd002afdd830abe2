#include "Server/KxUI/UIReconPO.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

UIReconPO::UIReconPO() : FacadeFrame("UIReconPO", Deferred{}) {
    initialiseAt("UIWF::Class_Initialize", [this] { makeErrorObject(); }, Logging::Always);
}

const DispatchTable& UIReconPO::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIReconPO>().extends(facadeMembers()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIReconPO", UIReconPO);

}  // namespace kx::ui
