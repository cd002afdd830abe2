// A line's tax, worked out once (lineTax): for the tax component, and for the writers that refuse a rate whose tax
// cannot be worked out before they write. A tax below zero is refused with the line's other figures
// (LineFigures.h). Header only, as QuantityColumn.h.
#pragma once
#include <cstdint>

#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/DisplayedSingle.h"
#include "Platform/com/Variant.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"

namespace kx::db {

// A requisition line's refusal of a rate whose tax cannot be worked out (isComputableTax), the same from the
// class and from the procedures that write a quantity or a price alone.
inline constexpr std::int32_t kReqTaxBeyondRange = 11350;
inline constexpr const char* kTaxBeyondRangeText =
    "The tax rate of the item is too large: its tax would exceed the maximum amount allowed.";

// A line's tax: its rate (percent, taken as the decimal the single shows as, so its binary error never reaches
// the amount) of quantity times unit price, in exact decimal arithmetic, rounded half to even to Currency's four
// places. Raises overflow (6) when the rate or the amount is beyond what a decimal or Currency holds.
inline Currency lineTax(float rate, const Decimal& quantity, const Decimal& price) {
    const Decimal share = Decimal::divide(displayedDecimal(rate), Decimal::fromInt64(100));
    const auto scaled = Decimal::multiply(Decimal::multiply(share, quantity), price).toCurrency();
    if (!scaled) raiseVbError(vbErrOverflow);
    return Currency{*scaled};
}

// Whether a line's tax can be worked out (lineTax) from the rate, quantity and unit price given, whether or not
// the line is taxable: the tax pass after a line write works it out once the line is taxable, which a cascade
// from another line can make it, and a line stored with a rate no tax can be had of would fail that pass after
// its write. Null and Empty count as 0; a value that is no number is left to the write.
inline bool isComputableTax(const Variant& rate, const Variant& quantity, const Variant& price) {
    const auto absent = [](const Variant& v) { return v.deref().isNull() || v.deref().isEmpty(); };
    for (const Variant* v : {&rate, &quantity, &price})
        if (!absent(*v) && !vb::IsNumeric(v->deref())) return true;
    if (absent(rate)) return true;
    return withoutOverflow([&] {
        lineTax(vb::CSng(rate), absent(quantity) ? Decimal() : vb::CDec(quantity),
                absent(price) ? Decimal() : vb::CDec(price));
    });
}

}  // namespace kx::db
