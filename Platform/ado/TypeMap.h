// The one place where ADO data types meet Variant types: the ADO type of a declared column type
// ("VARCHAR(40)", "NUMERIC(19,4)", "CURRENCY", "TIMESTAMP"), the Variant type a field of an ADO type
// holds, VB's conversion of a value into that type, and the ADO type of a Variant value.
#pragma once
#include <cstdint>
#include <string_view>

#include "Platform/ado/ResultSet.h"
#include "Platform/com/VarType.h"
#include "Platform/com/Variant.h"

namespace kx::ado {

class TypeMap {
public:
    // The field description for a column of the given declared type (both engines share the names).
    // Unknown names are text.
    static FieldInfo fromDeclaredType(std::string_view columnName, std::string_view declared);
    // Size, precision and scale that a field of this ADO type has when nothing else says so.
    static FieldInfo defaultsFor(std::int32_t adoType);

    // The Variant type a value of this ADO type is held as; vtVariant where any value goes.
    static std::uint16_t variantTypeOf(std::int32_t adoType);
    // Converts a value to what a field or parameter of this ADO type holds, by VB's rules (raising
    // 13, 6 or 94 as they do). Null stays Null; Empty becomes Null. adEmpty and adVariant take any value.
    static Variant coerce(const Variant& value, std::int32_t adoType);
    // The same conversion into the value's own place, as a column of a whole result is converted: a
    // value that already has the type (most of them) is left as it is rather than copied.
    static void coerceInPlace(Variant& value, std::int32_t adoType);

    // The ADO type for a Variant's type (the by-reference flag removed), as parameters are typed.
    static std::int32_t adoTypeOfVariant(const Variant& value);

    static bool isText(std::int32_t adoType);
    static bool isFixedText(std::int32_t adoType);
    static bool isBinary(std::int32_t adoType);
    static bool isLong(std::int32_t adoType);
};

}  // namespace kx::ado
