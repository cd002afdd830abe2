// The report facade: report lists, parameters and report files ("KxUI03.UIReport").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReport : public FacadeFrame {
public:
    UIReport() : FacadeFrame("UIReport") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
