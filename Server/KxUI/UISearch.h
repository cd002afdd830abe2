// The catalogue part search of the web pages ("KxUI03.UISearch").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UISearch : public FacadeFrame {
public:
    UISearch() : FacadeFrame("UISearch") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
