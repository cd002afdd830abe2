// The reconciliation facade: supplier responses beside the purchase orders ("KxUI03.UIReconPO").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReconPO : public FacadeFrame {
public:
    UIReconPO() : FacadeFrame("UIReconPO") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
