// The approval facade: approval actions, the approval chain's pages, delegation and the approval in-box ("KxUI03.UIWF").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIWF : public FacadeFrame {
public:
    UIWF() : FacadeFrame("UIWF") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
