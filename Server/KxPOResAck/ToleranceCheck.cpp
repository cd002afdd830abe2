/*
 * Decides one field of a tolerance rule by its type: two types answer at once, and two turn the
 * limits into distances below and above the order's value and test the supplier's value against
 * that range. No state is kept between calls; the steps are told only through the trace callback.
 */
#include "Server/KxPOResAck/ToleranceCheck.h"

#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Server/References/KxPOResAck03.h"

namespace kx::poresack {
namespace {

// low <= value <= high, with the range trace before.
bool withinRange(const Variant& value, const Variant& low, const Variant& high,
                 const std::function<void(const std::string&)>& trace) {
    trace("Checking whether the value falls within the range  :  Min  Tolerable Value : " + vb::NullToString(low) +
          "Max Tolerable Value : " + vb::NullToString(high));
    return vb::Compare(low, value) <= 0 && vb::Compare(value, high) <= 0;
}

}  // namespace

bool tolerateField(const Variant& poValue, const Variant& supplierValue, const Variant& minimum, const Variant& maximum,
                   std::int32_t type, const std::function<void(const std::string&)>& trace) {
    // Traced before any conversion, so the raw inputs are on record even when one of them then
    // raises.
    trace("Processing Tolerance :  Tolerance Type : " + std::to_string(type) +
          "PO Value : " + vb::NullToString(poValue) + "Supplier Value : " + vb::NullToString(supplierValue) +
          "Min Value : " + vb::NullToString(minimum) + "Max Value : " + vb::NullToString(maximum));
    // The types that return here never convert the values, so text that is no number cannot raise
    // for them; an unknown type is refused.
    switch (type) {
        case AUTOACCEPT: trace("No Limits: Supplier value is tolerable."); return true;
        case AUTOREJECT: trace("Zero Tolerance: Supplier value is not tolerable."); return false;
        case RELATIVE:
        case PERCENTAGE: break;
        default: return false;
    }
    // Decimal throughout: Currency and Decimal operands stay exact, and a percentage's division too.
    const Variant po(vb::CDec(poValue));
    const Variant supplier(vb::CDec(supplierValue));
    const Variant low(vb::CDec(minimum));
    const Variant high(vb::CDec(maximum));
    const bool relative = type == RELATIVE;
    // Equal values pass whatever the limits are, but the limits must already have converted to
    // numbers.
    if (vb::Compare(po, supplier) == 0) {
        trace(relative ? "Relative tolerance: Supplier value and Buyer value are equal."
                       : "Percentage tolerance: Supplier value and Buyer value are equal.");
        return true;
    }
    const Variant hundred(vb::CDec(Variant(100)));
    // For an order value of 200 with limits 5 and 10, a percentage gives 10 below and 20 above, so
    // 190 to 220 passes; a relative rule gives 195 to 210. An order value of 0 leaves a percentage
    // no room, so any different value is refused.
    const Variant below = relative ? low : vb::Multiply(po, vb::Divide(low, hundred));
    const Variant above = relative ? high : vb::Multiply(po, vb::Divide(high, hundred));
    if (!withinRange(supplier, vb::Subtract(po, below), vb::Add(po, above), trace)) return false;
    trace(relative ? "Relative Tolerance: Supplier value falls within tolerance."
                   : "Percentage tolerance: Supplier value falls within tolerance.");
    return true;
}

}  // namespace kx::poresack
