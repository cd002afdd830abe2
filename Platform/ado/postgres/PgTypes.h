// PostgreSQL's built-in types in text form: the field a result column of a type gets, the Variant a
// column value becomes, and the text and type a parameter value is sent as.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/ado/ResultSet.h"

namespace kx::ado {

using PgOid = unsigned int;

struct PgParam {
    std::string text;
    PgOid type = 0;  // 0 lets the server infer the type from the context, as it does for literals
    bool null = false;

    bool operator==(const PgParam&) const = default;
};

class PgTypes {
public:
    // typeModifier as the server reports it (-1 when none); declaredName: the column's own type name
    // when it is a domain (for example "currency"), which then decides the field type.
    static FieldInfo field(std::string name, PgOid type, int typeModifier, std::string_view declaredName);
    static Variant value(std::string_view text, PgOid type, const FieldInfo& field);
    static PgParam param(const Variant& value);
    static bool isNumeric(PgOid type);
};

}  // namespace kx::ado
