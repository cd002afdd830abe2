#include "Server/BaseErpImpl/UOMConvert.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::baseerpimpl {

KX_REGISTER_CLASS("BaseErpImpl03.UOMConvert", UOMConvert);

const DispatchTable& UOMConvert::dispatchTable() const {
    static const DispatchTable table = Dispatch<UOMConvert>()
                                           .method("ANSI2ISO", &UOMConvert::ANSI2ISO)
                                           .method("ISO2ANSI", &UOMConvert::ISO2ANSI)
                                           .build();
    return table;
}

}  // namespace kx::baseerpimpl
