// A line's tax rate and tax amount are never below zero. A negative tax takes the line's total, and with it the
// document's, below what is ordered: the spending limit and the approval judge that total, so a requisition of
// 225,000 with a tax of -200,000 would become orders unapproved. Every procedure that writes a line's tax asks
// this of the value given before anything is written, so the rule holds for every caller. Header only, as
// QuantityColumn.h.
#pragma once

#include "Platform/com/Variant.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// Whether a value given for a tax column is below zero. Null and Empty (no tax) are not; a value that is no
// number is left to the write.
inline bool isNegativeTax(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || !vb::IsNumeric(v)) return false;
    return vb::CDbl(v) < 0;
}

}  // namespace kx::db
