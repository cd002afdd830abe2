// Visual Basic's conversion and test functions with the runtime's exact rules and error numbers.
// Text forms are those of the en-US locale on every machine, so results never depend on the host.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/com/Variant.h"

namespace kx::vb {

std::int16_t CInt(const Variant& v);  // banker's rounding; 6 out of range; 94 Null; 13 not a number
std::int32_t CLng(const Variant& v);
std::uint8_t CByte(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
Decimal CDec(const Variant& v);
Date CDate(const Variant& v);
bool CBool(const Variant& v);
std::string CStr(const Variant& v);  // Null raises 94; Empty gives ""
//! A value that may be Null (a column, a property) read as text: Null gives "", anything else CStr
//! (so Empty gives "", and a value CStr refuses raises as there). The null-safe reads of the other
//! types are the business components' `utility::Util::NullTo...`.
std::string NullToString(const Variant& v);

// VariantChangeType: the value converted to the base type t by the rules above (Empty stays
// Empty only for t = vtEmpty or vtVariant; Null may become only Variant or Null).
Variant changeType(const Variant& v, VarType t);
// The value an object stands for in an expression: its default member; the value itself otherwise.
Variant valueOf(const Variant& v);
// The same without copying a value that is no object (a conversion reads texts where they are): the
// value itself, or the object's default member's value kept in `held`.
const Variant& valueOf(const Variant& v, Variant& held);

double Val(std::string_view text);
bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }
inline bool IsArray(const Variant& v) { return v.isArray(); }
inline bool IsObject(const Variant& v) { return v.isObject(); }
inline bool IsMissing(const Variant& v) { return v.isMissing(); }

// Number to text as CStr writes it: up to 15 significant digits for doubles, 7 for singles.
std::string formatDouble(double v, int significantDigits = 15);
std::string formatCurrency(std::int64_t scaled);
// Rounds half to even, whatever rounding mode the thread has.
double roundEven(double d);
// Parses a number written in en-US form (a sign, "$" or parentheses before or after the digits,
// thousands separators, decimal point, exponent; &H/&O text as the bits of a Long); false when the
// whole text is not a number.
bool parseNumber(std::string_view text, double& out);

}  // namespace kx::vb
