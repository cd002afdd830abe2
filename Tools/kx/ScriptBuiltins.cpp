#include "Tools/kx/ScriptBuiltins.h"

#include <functional>
#include <map>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"

namespace kx::script {
namespace {

using Fn = std::function<Variant(const VariantList&)>;

const Variant& arg(const VariantList& a, std::size_t i) {
    if (i >= a.size()) raiseVbError(vbErrWrongArgumentCount);
    return a[i];
}
bool has(const VariantList& a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }
// An argument's text: a String's own characters, not a copy of them (a text built in a loop grows
// long, and Len or Mid on it every time round must not copy it), or another value converted.
class Text {
public:
    explicit Text(const Variant& v)
        : converted_(v.isString() ? std::string() : vb::CStr(v)),
          view_(v.isString() ? std::string_view(v.rawString()) : std::string_view(converted_)) {}
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator std::string_view() const { return view_; }

private:
    std::string converted_;
    std::string_view view_;
};

Text str(const VariantList& a, std::size_t i) { return Text(arg(a, i)); }
int lng(const VariantList& a, std::size_t i) { return vb::CLng(arg(a, i)); }

// Functions of one text argument that are Null when it is Null, as VB's are.
Fn nullSafe(std::function<Variant(const VariantList&)> f) {
    return [f](const VariantList& a) { return arg(a, 0).isNull() ? Variant::null() : f(a); };
}

const std::map<std::string, Fn>& functions() {
    static const std::map<std::string, Fn> table = {
        {"CREATEOBJECT", [](const VariantList& a) { return Variant(createObject(str(a, 0))); }},
        {"ARRAY",
         [](const VariantList& a) {
             VariantList items;
             for (const auto& v : a) items.push_back(v.deref());
             return Variant(SafeArray::ofVariants(items));
         }},
        {"CSTR", [](const VariantList& a) { return Variant(vb::CStr(arg(a, 0))); }},
        {"CLNG", [](const VariantList& a) { return Variant(vb::CLng(arg(a, 0))); }},
        {"CINT", [](const VariantList& a) { return Variant(vb::CInt(arg(a, 0))); }},
        {"CBYTE", [](const VariantList& a) { return Variant(vb::CByte(arg(a, 0))); }},
        {"CSNG", [](const VariantList& a) { return Variant(vb::CSng(arg(a, 0))); }},
        {"CDBL", [](const VariantList& a) { return Variant(vb::CDbl(arg(a, 0))); }},
        {"CCUR", [](const VariantList& a) { return Variant(vb::CCur(arg(a, 0))); }},
        {"CDEC", [](const VariantList& a) { return Variant(vb::CDec(arg(a, 0))); }},
        {"CDATE", [](const VariantList& a) { return Variant(vb::CDate(arg(a, 0))); }},
        {"CBOOL", [](const VariantList& a) { return Variant(vb::CBool(arg(a, 0))); }},
        {"ROUND", [](const VariantList& a) { return vb::Round(arg(a, 0), has(a, 1) ? lng(a, 1) : 0); }},
        {"FIX", [](const VariantList& a) { return vb::Fix(arg(a, 0)); }},
        {"INT", [](const VariantList& a) { return vb::Int(arg(a, 0)); }},
        {"ABS", [](const VariantList& a) { return vb::Abs(arg(a, 0)); }},
        {"SGN", [](const VariantList& a) { return Variant(vb::Sgn(arg(a, 0))); }},
        {"VAL", [](const VariantList& a) { return Variant(vb::Val(str(a, 0))); }},
        {"ISNULL", [](const VariantList& a) { return Variant(arg(a, 0).isNull()); }},
        {"ISEMPTY", [](const VariantList& a) { return Variant(arg(a, 0).isEmpty()); }},
        {"ISOBJECT", [](const VariantList& a) { return Variant(arg(a, 0).isObject()); }},
        {"ISARRAY", [](const VariantList& a) { return Variant(arg(a, 0).isArray()); }},
        {"ISMISSING", [](const VariantList& a) { return Variant(arg(a, 0).isMissing()); }},
        {"ISNUMERIC", [](const VariantList& a) { return Variant(vb::IsNumeric(arg(a, 0))); }},
        {"ISDATE", [](const VariantList& a) { return Variant(vb::IsDate(arg(a, 0))); }},
        {"TYPENAME", [](const VariantList& a) { return Variant(typeName(arg(a, 0))); }},
        {"VARTYPE", [](const VariantList& a) { return Variant(static_cast<int>(arg(a, 0).valueType())); }},
        {"UBOUND", [](const VariantList& a) { return Variant(arg(a, 0).array().ubound(has(a, 1) ? lng(a, 1) : 1)); }},
        {"LBOUND", [](const VariantList& a) { return Variant(arg(a, 0).array().lbound(has(a, 1) ? lng(a, 1) : 1)); }},
        {"LEN", nullSafe([](const VariantList& a) { return Variant(vb::Len(str(a, 0))); })},
        {"TRIM", nullSafe([](const VariantList& a) { return Variant(vb::Trim(str(a, 0))); })},
        {"LTRIM", nullSafe([](const VariantList& a) { return Variant(vb::LTrim(str(a, 0))); })},
        {"RTRIM", nullSafe([](const VariantList& a) { return Variant(vb::RTrim(str(a, 0))); })},
        {"UCASE", nullSafe([](const VariantList& a) { return Variant(vb::UCase(str(a, 0))); })},
        {"LCASE", nullSafe([](const VariantList& a) { return Variant(vb::LCase(str(a, 0))); })},
        {"LEFT", nullSafe([](const VariantList& a) { return Variant(vb::Left(str(a, 0), lng(a, 1))); })},
        {"RIGHT", nullSafe([](const VariantList& a) { return Variant(vb::Right(str(a, 0), lng(a, 1))); })},
        {"MID", nullSafe([](const VariantList& a) {
             return Variant(has(a, 2) ? vb::Mid(str(a, 0), lng(a, 1), lng(a, 2)) : vb::Mid(str(a, 0), lng(a, 1)));
         })},
        {"INSTR",
         [](const VariantList& a) {
             if (a.size() >= 3) return Variant(vb::InStr(lng(a, 0), str(a, 1), str(a, 2), has(a, 3) ? lng(a, 3) : 0));
             return Variant(vb::InStr(str(a, 0), str(a, 1)));
         }},
        {"REPLACE", [](const VariantList& a) { return Variant(vb::Replace(str(a, 0), str(a, 1), str(a, 2))); }},
        {"SPLIT",
         [](const VariantList& a) {
             VariantList items;
             for (auto& s : vb::Split(str(a, 0), has(a, 1) ? std::string_view(str(a, 1)) : std::string_view(" ")))
                 items.emplace_back(s);
             return Variant(SafeArray::ofVariants(items));
         }},
        {"JOIN",
         [](const VariantList& a) {
             std::vector<std::string> parts;
             for (const auto& v : arg(a, 0).array().elements()) parts.push_back(vb::CStr(v));
             return Variant(vb::Join(parts, has(a, 1) ? std::string_view(str(a, 1)) : std::string_view(" ")));
         }},
        {"NOW", [](const VariantList&) { return Variant(vb::Now()); }},
        {"DATESERIAL", [](const VariantList& a) { return Variant(vb::DateSerial(lng(a, 0), lng(a, 1), lng(a, 2))); }},
        {"DATEADD",
         [](const VariantList& a) {
             return Variant(vb::DateAdd(str(a, 0), vb::CDbl(arg(a, 1)), vb::CDate(arg(a, 2))));
         }},
        {"DATEDIFF",
         [](const VariantList& a) {
             // A count beyond a Long (seconds over 68 years) comes back whole, as a Double.
             const auto n = vb::DateDiff(str(a, 0), vb::CDate(arg(a, 1)), vb::CDate(arg(a, 2)));
             return n >= INT32_MIN && n <= INT32_MAX ? Variant(static_cast<int>(n)) : Variant(static_cast<double>(n));
         }},
        {"YEAR", [](const VariantList& a) { return Variant(vb::Year(vb::CDate(arg(a, 0)))); }},
        {"MONTH", [](const VariantList& a) { return Variant(vb::Month(vb::CDate(arg(a, 0)))); }},
        {"DAY", [](const VariantList& a) { return Variant(vb::Day(vb::CDate(arg(a, 0)))); }},
        {"HOUR", [](const VariantList& a) { return Variant(vb::Hour(vb::CDate(arg(a, 0)))); }},
    };
    return table;
}

Variant logical(const std::string& op, const Variant& a, const Variant& b) {
    const bool booleans = a.valueType() == vtBool && b.valueType() == vtBool;
    const std::int32_t x = vb::CLng(a), y = vb::CLng(b);
    const std::int32_t r = op == "And" ? (x & y) : op == "Or" ? (x | y) : (x ^ y);
    return booleans ? Variant(r != 0) : Variant(r);
}

}  // namespace

bool isBuiltin(std::string_view name) { return functions().count(vb::UCase(name)) != 0; }

Variant callBuiltin(std::string_view name, const VariantList& args) { return functions().at(vb::UCase(name))(args); }

bool builtinConstant(std::string_view name, Variant& value) {
    static const std::map<std::string, Variant> constants = {
        {"VBCRLF", Variant("\r\n")}, {"VBCR", Variant("\r")},       {"VBLF", Variant("\n")},
        {"VBTAB", Variant("\t")},    {"VBNULLSTRING", Variant("")}, {"VBOBJECTERROR", Variant(vbObjectError)},
    };
    const auto it = constants.find(vb::UCase(name));
    if (it == constants.end()) return false;
    value = it->second;
    return true;
}

Variant applyBinary(const std::string& op, const Variant& ra, const Variant& rb) {
    if (op == "Is") {
        if (!ra.isObject() || !rb.isObject()) raiseVbError(vbErrObjectRequired);
        return Variant(ra.rawObject() == rb.rawObject());
    }
    const Variant a = vb::valueOf(ra), b = vb::valueOf(rb);
    if (op == "&") {
        if (a.isNull() && b.isNull()) return Variant::null();
        return Variant(vb::NullToString(a) + vb::NullToString(b));
    }
    if (a.isNull() || b.isNull()) return Variant::null();
    if (op == "And" || op == "Or" || op == "Xor") return logical(op, a, b);
    if (op == "=") return Variant(vb::Compare(a, b) == 0);
    if (op == "<>") return Variant(vb::Compare(a, b) != 0);
    if (op == "<") return Variant(vb::Compare(a, b) < 0);
    if (op == ">") return Variant(vb::Compare(a, b) > 0);
    if (op == "<=") return Variant(vb::Compare(a, b) <= 0);
    if (op == ">=") return Variant(vb::Compare(a, b) >= 0);
    // The run-time's arithmetic, shared with the components.
    if (op == "+") return vb::Add(a, b);
    if (op == "-") return vb::Subtract(a, b);
    if (op == "*") return vb::Multiply(a, b);
    if (op == "/") return vb::Divide(a, b);
    if (op == "\\") return vb::IntDivide(a, b);
    if (op == "Mod") return vb::Mod(a, b);
    if (op == "^") return vb::Power(a, b);
    raiseVbError(vbErrInvalidCall);
}

Variant applyUnary(const std::string& op, const Variant& ra) {
    const Variant a = vb::valueOf(ra);
    if (a.isNull()) return a;
    if (op == "Not") return a.valueType() == vtBool ? Variant(!vb::CBool(a)) : Variant(~vb::CLng(a));
    return vb::Negate(a);
}

std::string typeName(const Variant& value) {
    const Variant& v = value.deref();
    static const std::map<int, std::string> names = {
        {vtEmpty, "Empty"},  {vtNull, "Null"},         {vtI2, "Integer"}, {vtI4, "Long"},         {vtR4, "Single"},
        {vtR8, "Double"},    {vtCurrency, "Currency"}, {vtDate, "Date"},  {vtString, "String"},   {vtError, "Error"},
        {vtBool, "Boolean"}, {vtDecimal, "Decimal"},   {vtUI1, "Byte"},   {vtVariant, "Variant"},
    };
    if (v.isArray()) {
        const auto it = names.find(v.valueType() & ~vtArray);
        return (it == names.end() ? "Unknown" : it->second) + "()";
    }
    if (v.isObject()) return v.isNothing() ? "Nothing" : v.rawObject()->typeName();
    const auto it = names.find(v.valueType());
    return it == names.end() ? "Unknown" : it->second;
}

}  // namespace kx::script
