// The attachment facade of requisitions, orders and their lines ("KxUI03.UIAttach").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIAttach : public FacadeFrame {
public:
    UIAttach() : FacadeFrame("UIAttach") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
