// The catalogue facade: the commodity tree and the part search of the web pages ("KxUI03.UICat").
// Unlike the other facades it keeps its catalogue objects for its whole life, made before its error
// object: when the catalogue cannot be made, the object has no error object either.
#pragma once
#include <memory>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::ui {

class UICat : public FacadeFrame {
public:
    UICat();

    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<IPartSearch> search_;
    std::shared_ptr<ICommodity> commodity_;
};

}  // namespace kx::ui
