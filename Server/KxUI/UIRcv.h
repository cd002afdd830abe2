// The receiving facade: receipts against purchase orders ("KxUI03.UIRcv").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIRcv : public FacadeFrame {
public:
    UIRcv() : FacadeFrame("UIRcv") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
