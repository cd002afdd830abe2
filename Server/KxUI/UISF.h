// The smart-form facade of requisition and order lines ("KxUI03.UISF").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UISF : public FacadeFrame {
public:
    UISF() : FacadeFrame("UISF") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
