// UOMConvert: unit-of-measure codes between the ANSI and ISO forms; an installation without an ERP has
// no table of them, so every code converts to the empty code.
#pragma once
#include <string>

#include "Platform/com/Object.h"

namespace kx::baseerpimpl {

class UOMConvert : public virtual Object {
public:
    std::string ANSI2ISO(std::string& /*pANSICode*/) { return ""; }
    std::string ISO2ANSI(std::string& /*pISOCode*/) { return ""; }

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::baseerpimpl
