// The requisition facade: lines, favourites, templates, cost distributions, edit locks, submission
// and the requisition pages' display recordsets ("KxUI03.UIReq").
#pragma once
#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReq : public FacadeFrame {
public:
    UIReq() : FacadeFrame("UIReq") {}

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
