// The purchase-order facade of the web pages ("KxUI03.UIPO").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIPO : public FacadeFrame {
public:
    UIPO() : FacadeFrame("UIPO") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
