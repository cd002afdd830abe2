// The supplier checks of the web pages: price and availability, order status, number formatting ("KxUI03.UITools").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UITools : public FacadeFrame {
public:
    UITools() : FacadeFrame("UITools") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
