// The ERP gateway's message localizer ("ErpMsg409.Localizer"), outside this system: the texts of the
// ERP integration's errors by number, with "&1", "&2" ... places for their values. The library here is
// a stand-in with the English texts.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"

namespace kx {

class IErpLocalizer : public virtual Object {
public:
    // The text of a message number; a number without a text gives a text that names the number.
    virtual std::string GetErrorText(std::int32_t& number) = 0;
};

}  // namespace kx
