// The common reference-data facade: reference lists, option lists, bill-to and ship-to records, sign-in,
// news and user preferences ("KxUI03.UICom").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UICom : public FacadeFrame {
public:
    UICom() : FacadeFrame("UICom") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
