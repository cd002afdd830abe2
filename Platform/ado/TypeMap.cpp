/*
 * Translates between column type names, ADO type numbers and Variant types, keeping no state. A
 * declared type such as "VARCHAR(40)" is split into a base name and up to two numbers, matched to
 * an ADO type, and given that type's default size, precision and attributes before the declared
 * numbers replace them. Values take the other path: the ADO type picks a target Variant type, and
 * coercion does nothing, builds a byte array, reads an ISO date or leaves the change to VB's
 * conversion. The type predicates at the end decide the field attributes.
 */
#include "Platform/ado/TypeMap.h"

#include <cctype>
#include <string>

#include "Platform/ado/IsoDate.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

constexpr std::int32_t kLongTextSize = 1073741823;
constexpr std::int32_t kLongBinarySize = 2147483647;

struct Declared {
    std::string base;  // upper case, inner blanks collapsed, without the arguments
    // -1 means the argument was not given, which callers tell apart by testing for values above 0.
    int args[2] = {-1, -1};
};

// Splits a declared type in one pass. "numeric( 19, 4 )" gives base "NUMERIC" and args 19 and 4;
// "double   precision" gives "DOUBLE PRECISION" and leaves both args at -1. Text after the closing
// parenthesis is dropped, so "TIMESTAMP(6) WITH TIME ZONE" has the base "TIMESTAMP".
Declared parse(std::string_view text) {
    Declared d;
    std::size_t i = 0;
    bool blank = false;
    for (; i < text.size() && text[i] != '('; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            // A blank is only remembered here and written before the next letter, so leading and
            // trailing blanks never reach the base and a run of them becomes one.
            blank = !d.base.empty();
            continue;
        }
        if (blank) d.base += ' ';
        blank = false;
        d.base += static_cast<char>(std::toupper(c));
    }
    int n = 0;
    while (i < text.size() && n < 2) {
        // Each pass starts on a separator, left there by the base loop or by the previous
        // argument; stepping over it is also what moves the loop forward.
        ++i;  // "(" or ","
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        int value = 0;
        bool digits = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + (text[i++] - '0');
            digits = true;
        }
        // An argument without digits takes no slot: "VARCHAR(MAX)" leaves args[0] at -1 and so
        // counts as having no length. Words after a number are skipped, so "VARCHAR(40 CHAR)"
        // still gives 40.
        if (digits) d.args[n++] = value;
        while (i < text.size() && text[i] != ',' && text[i] != ')') ++i;
        if (i >= text.size() || text[i] == ')') break;
    }
    return d;
}

// Compares exactly and case-sensitively; parse has upper-cased the base, so the names listed by
// callers must be upper case with single blanks.
bool is(const std::string& base, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (base == n) return true;
    return false;
}

// Starts a field from its type's defaults; callers with declared arguments overwrite size,
// precision or scale afterwards.
FieldInfo withType(std::string_view name, std::int32_t type) {
    FieldInfo f = TypeMap::defaultsFor(type);
    f.name = std::string(name);
    return f;
}

// A byte array passes through unchanged. Anything else goes through its VB text, one array element
// per byte, so the number 12 becomes the two bytes 49 and 50, not a binary integer.
Variant toBytes(const Variant& v) {
    if (v.valueType() == (vtArray | vtUI1)) return v.deref();
    const std::string text = vb::CStr(v);
    SafeArray bytes(vtUI1, {{0, static_cast<std::int32_t>(text.size())}});
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes.put(static_cast<std::int32_t>(i), Variant(static_cast<unsigned char>(text[i])));
    return Variant(std::move(bytes));
}

}  // namespace

// Types without a case here, such as adVarWChar or adBinary, keep the size and precision a new
// FieldInfo starts with. The attributes are derived after the switch and so cover those types too.
FieldInfo TypeMap::defaultsFor(std::int32_t adoType) {
    FieldInfo f;
    f.type = adoType;
    switch (adoType) {
        case adTinyInt:
        case adUnsignedTinyInt:
            f.definedSize = 1;
            f.precision = 3;
            break;
        case adSmallInt:
        case adUnsignedSmallInt:
            f.definedSize = 2;
            f.precision = 5;
            break;
        case adInteger:
        case adUnsignedInt:
            f.definedSize = 4;
            f.precision = 10;
            break;
        case adBigInt:
        case adUnsignedBigInt:
            f.definedSize = 8;
            f.precision = 19;
            break;
        case adSingle:
            f.definedSize = 4;
            f.precision = 7;
            break;
        case adDouble:
            f.definedSize = 8;
            f.precision = 15;
            break;
        case adCurrency:
            f.definedSize = 8;
            f.precision = 19;
            f.numericScale = 4;
            break;
        case adDecimal:
        case adNumeric:
        case adVarNumeric:
            f.definedSize = 19;
            f.precision = 28;
            break;
        case adBoolean: f.definedSize = 2; break;
        case adDate:
        case adDBTimeStamp:
        case adDBDate:
        case adDBTime:
        case adFileTime:
            f.definedSize = 16;
            f.precision = 19;
            break;
        case adGUID: f.definedSize = 16; break;
        case adLongVarChar:
        case adLongVarWChar: f.definedSize = kLongTextSize; break;
        case adLongVarBinary: f.definedSize = kLongBinarySize; break;
        case adVariant: f.definedSize = 16; break;
        default: break;
    }
    // Fixed covers adChar and adWChar and whatever is neither text, binary nor adVariant; adBinary
    // therefore does not get the flag.
    if (isFixedText(adoType) || (!isText(adoType) && !isBinary(adoType) && adoType != adVariant))
        f.attributes |= adFldFixed;
    if (isLong(adoType)) f.attributes |= adFldLong;
    return f;
}

// Base names are compared whole, except for the TIMESTAMP prefix. Character types need a positive
// length to match; without one they fall through to long text at the end.
FieldInfo TypeMap::fromDeclaredType(std::string_view columnName, std::string_view declared) {
    const Declared d = parse(declared);
    const std::string& b = d.base;
    if (is(b, {"INTEGER", "INT", "INT4", "MEDIUMINT", "BIGINT", "INT8", "SERIAL", "BIGSERIAL", "OID"}))
        return withType(columnName, adInteger);
    if (is(b, {"SMALLINT", "INT2", "TINYINT", "SMALLSERIAL"})) return withType(columnName, adSmallInt);
    if (is(b, {"BOOLEAN", "BOOL", "BIT"})) return withType(columnName, adBoolean);
    if (is(b, {"REAL", "FLOAT4"})) return withType(columnName, adSingle);
    if (is(b, {"DOUBLE", "DOUBLE PRECISION", "FLOAT", "FLOAT8"})) return withType(columnName, adDouble);
    if (is(b, {"CURRENCY", "MONEY", "SMALLMONEY"})) return withType(columnName, adCurrency);
    if (is(b, {"NUMERIC", "DECIMAL", "NUMBER"})) {
        FieldInfo f = withType(columnName, adNumeric);
        // A missing or zero precision keeps the default of 28. The caps are applied before
        // narrowing to eight bits, where 300 would otherwise wrap to 44: NUMERIC(50,30) gives
        // precision 38 and scale 28, NUMERIC(19) gives 19 and 0.
        if (d.args[0] > 0) f.precision = static_cast<std::uint8_t>(std::min(d.args[0], 38));
        f.numericScale = static_cast<std::uint8_t>(d.args[1] > 0 ? std::min(d.args[1], 28) : 0);
        return f;
    }
    if (is(b, {"DATE"})) return withType(columnName, adDBDate);
    if (is(b, {"TIME", "TIME WITHOUT TIME ZONE"})) return withType(columnName, adDBTime);
    // The prefix test takes in the time zone variants, such as "TIMESTAMP WITH TIME ZONE".
    if (b.rfind("TIMESTAMP", 0) == 0 || is(b, {"DATETIME", "SMALLDATETIME", "DATETIME2"}))
        return withType(columnName, adDBTimeStamp);
    if (is(b, {"UUID", "UNIQUEIDENTIFIER", "GUID"})) return withType(columnName, adGUID);
    if (is(b, {"BLOB", "BYTEA", "VARBINARY", "BINARY", "IMAGE"})) return withType(columnName, adLongVarBinary);
    if (is(b, {"CHAR", "NCHAR", "CHARACTER", "BPCHAR", "NATIONAL CHARACTER"}) && d.args[0] > 0) {
        FieldInfo f = withType(columnName, adWChar);
        f.definedSize = d.args[0];
        return f;
    }
    if (is(b, {"VARCHAR", "NVARCHAR", "CHARACTER VARYING", "VARCHAR2", "NVARCHAR2", "VARYING CHARACTER"}) &&
        d.args[0] > 0) {
        FieldInfo f = withType(columnName, adVarWChar);
        f.definedSize = d.args[0];
        return f;
    }
    // Reached by TEXT, by unknown or blank declarations, and by CHAR or VARCHAR without a usable
    // length.
    return withType(columnName, adLongVarWChar);
}

// Where no Variant type has the same range, a wider one is used: adUnsignedSmallInt reaches 65535,
// past vtI2, so it is held as vtI4, and unsigned 32-bit and all 64-bit integers go to vtDecimal. A
// GUID is held as text.
std::uint16_t TypeMap::variantTypeOf(std::int32_t adoType) {
    switch (adoType) {
        case adSmallInt:
        case adTinyInt: return vtI2;
        case adInteger:
        case adUnsignedSmallInt: return vtI4;
        case adUnsignedTinyInt: return vtUI1;
        case adUnsignedInt:
        case adBigInt:
        case adUnsignedBigInt:
        case adDecimal:
        case adNumeric:
        case adVarNumeric: return vtDecimal;
        case adSingle: return vtR4;
        case adDouble: return vtR8;
        case adCurrency: return vtCurrency;
        case adBoolean: return vtBool;
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp:
        case adFileTime: return vtDate;
        case adBSTR:
        case adChar:
        case adWChar:
        case adVarChar:
        case adVarWChar:
        case adLongVarChar:
        case adLongVarWChar:
        case adGUID: return vtString;
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: return vtArray | vtUI1;
        case adError: return vtError;
        case adIDispatch:
        case adIUnknown: return vtObject;
        default: return vtVariant;
    }
}

// The checks run from cheapest to dearest, and the Null test must come first so that Empty becomes
// Null even for types that take any value.
Variant TypeMap::coerce(const Variant& value, std::int32_t adoType) {
    const Variant& v = value.deref();
    if (v.isEmpty() || v.isNull()) return Variant::null();
    const std::uint16_t target = variantTypeOf(adoType);
    if (target == vtVariant || v.valueType() == target) return v;
    if (target == (vtArray | vtUI1)) return toBytes(v);
    if (target == vtDate && v.isString()) {
        // Dates the engines hand back as text are ISO and UTC; other text goes by VB's rules.
        if (const auto d = IsoDate::parse(v.rawString())) return Variant(*d);
    }
    Variant converted = vb::changeType(v, static_cast<VarType>(target));
    // These three types all map to vtDecimal, which is what makes rawDecimal valid on the
    // converted value.
    if (adoType == adBigInt || adoType == adUnsignedBigInt || adoType == adUnsignedInt) {
        // Whole numbers only: a fraction rounds half to even, as the integer conversions do.
        converted = Variant(converted.rawDecimal().roundedTo(0));
    }
    return converted;
}

void TypeMap::coerceInPlace(Variant& value, std::int32_t adoType) {
    const std::uint16_t held = value.vt();
    if (held == vtNull) return;
    const std::uint16_t target = variantTypeOf(adoType);
    // Empty is not let through even when any value is accepted, because coerce still has to turn
    // it into Null.
    if (held != vtEmpty && (target == vtVariant || held == target)) return;
    // The assignment happens only after coerce returns, so a conversion that raises leaves the
    // value as it was.
    value = coerce(value, adoType);
}

// Not a strict inverse of variantTypeOf, where several ADO types share one Variant type: a string
// is always typed adVarWChar, whatever field it came from. Types that end as adEmpty pass through
// coerce unconverted.
std::int32_t TypeMap::adoTypeOfVariant(const Variant& value) {
    switch (value.valueType()) {
        case vtString: return adVarWChar;
        case vtI4: return adInteger;
        case vtBool: return adBoolean;
        case vtI2: return adSmallInt;
        case vtCurrency: return adCurrency;
        case vtDate: return adDBTimeStamp;
        case vtR4: return adSingle;
        case vtR8: return adDouble;
        case vtDecimal: return adDecimal;
        case vtUI1: return adUnsignedTinyInt;
        case vtVariant: return adVariant;
        case vtObject: return adIDispatch;
        case vtError: return adError;
        case vtUnknown: return adIUnknown;
        case vtRecord: return adUserDefined;
        case vtArray: return adArray;
        default: return adEmpty;  // Empty, Null, and arrays with an element type
    }
}

bool TypeMap::isText(std::int32_t t) {
    return t == adBSTR || t == adChar || t == adWChar || t == adVarChar || t == adVarWChar || t == adLongVarChar ||
           t == adLongVarWChar;
}

bool TypeMap::isFixedText(std::int32_t t) { return t == adChar || t == adWChar; }

bool TypeMap::isBinary(std::int32_t t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary; }

bool TypeMap::isLong(std::int32_t t) { return t == adLongVarChar || t == adLongVarWChar || t == adLongVarBinary; }

}  // namespace kx::ado
