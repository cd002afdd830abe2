// The zero date (1899-12-30, midnight) stands for no date. The business records' null-safe reads turn a
// Null date into it (`utility::Util::NullToDate`), so a record written back carries it where the column
// held nothing: the writers store it as Null, and the pages and reports show nothing for it.
#pragma once
#include "Platform/com/Variant.h"

namespace kx::vb {

// A Date value of 0; any other value (Null, a text, another date) is not.
inline bool isZeroDate(const Variant& v) { return v.valueType() == vtDate && v.rawDouble() == 0; }

// A value as a date column stores it: Null for the zero date, anything else as it is.
inline Variant NullIfZeroDate(const Variant& v) { return isZeroDate(v) ? Variant::null() : v; }

}  // namespace kx::vb
