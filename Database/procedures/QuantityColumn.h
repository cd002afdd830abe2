// What a quantity column holds (NUMERIC(19,4): 15 whole digits, four places), asked of the value as the
// column receives it: rounded half to even at four places, and a double first made a Decimal of 15
// significant digits (as every conversion of a double makes it). So 999999999999999.9, below the bound as
// a double, reaches the column as 1E15, which SQLite would store and PostgreSQL refuse with its own
// "numeric field overflow". Every writer of a quantity asks this before anything is written, so both
// engines answer alike. Header only, so a component includes it without linking the database library.
#pragma once
#include <cmath>

#include "Platform/com/Decimal.h"
#include "Platform/com/Variant.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// The smallest quantity, either sign, that no quantity column holds.
inline constexpr std::int64_t kQuantityBeyond = 1'000'000'000'000'000;

// The quantity as its column stores it.
inline Decimal storedQuantity(const Decimal& value) { return value.roundedTo(4); }

// Whether a quantity, as its column stores it (storedQuantity), is one the column holds.
inline bool fitsQuantityColumn(const Decimal& stored) {
    static const Decimal beyond = Decimal::fromInt64(kQuantityBeyond);
    return (stored.negative() ? stored.negated() : stored) < beyond;
}

// Whether a double, once the Decimal of 15 significant digits its column receives, is one the column holds.
inline bool fitsQuantityColumn(double value) {
    return std::fabs(value) < static_cast<double>(kQuantityBeyond) &&
           fitsQuantityColumn(storedQuantity(Decimal::fromDouble(value)));
}

// Whether a value given for a quantity column, as the column stores it, is one the column holds. Null and
// Empty (no quantity) are; a value that is no number is left to the write.
inline bool fitsQuantityColumn(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || !vb::IsNumeric(v)) return true;
    return fitsQuantityColumn(storedQuantity(vb::CDec(v)));
}

}  // namespace kx::db
