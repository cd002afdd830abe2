// Whether a supplier's value lies within one tolerance rule of an order line: accept anything, an
// amount below and above the order's value, a percentage of it below and above, or no change at all.
// The bounds are inclusive and computed exactly on the Currency and Decimal values (12.35 + 0.20 is
// 12.55, not 12.549999999999999), as the buyer writes them in the rule.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/com/Variant.h"

namespace kx::poresack {

// trace receives each step's text as the processing writes it to the purchase-order trace. A value
// that is no number raises the conversion's error.
bool tolerateField(const Variant& poValue, const Variant& supplierValue, const Variant& minimum, const Variant& maximum,
                   std::int32_t type, const std::function<void(const std::string&)>& trace);

}  // namespace kx::poresack
