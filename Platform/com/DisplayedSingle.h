// A single-precision value as the decimal number it shows as: the shortest text that reads back as the
// same single (7.3, not 7.30000019...). Rates and percentages kept as singles are stored and computed
// with this value, so the single's binary error never reaches an amount or a table.
#pragma once
#include <charconv>
#include <string_view>

#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/VbErrors.h"

namespace kx {

inline Decimal displayedDecimal(float value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    const auto shown = Decimal::parse(std::string_view(text, static_cast<std::size_t>(end - text)));
    if (!shown) raiseVbError(vbErrOverflow);
    return *shown;
}

}  // namespace kx
