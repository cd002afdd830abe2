#include "Server/KxUI/UICat.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

UICat::UICat() : FacadeFrame("UICat", Deferred{}) {
    initialise([this] {
        search_ = create<IPartSearch>("KxCat03.PartSearch");
        commodity_ = create<ICommodity>("KxCat03.Commodity");
        makeErrorObject();
    });
}

const DispatchTable& UICat::dispatchTable() const {
    static const DispatchTable table = Dispatch<UICat>().extends(facadeMembersWithSuccess()).build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UICat", UICat);

}  // namespace kx::ui
