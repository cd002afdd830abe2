// The reconciliation facade: supplier responses beside the purchase orders ("KxUI03.UIReconPO").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReconPO : public FacadeFrame {
public:
    // Its initialisation is recorded under the approval facade's location, as the pages have always read it.
    UIReconPO();

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
