#include "Platform/com/Vb.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "Platform/com/Object.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"

namespace kx::vb {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// strtod in the "C" locale, whatever locale the process has set: the text is always en-US.
double readDouble(const std::string& plain) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(plain.c_str(), nullptr, cLocale);
}

std::int64_t roundToRange(double d, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(d)) raiseVbError(vbErrOverflow);
    const double r = roundEven(d);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) raiseVbError(vbErrOverflow);
    return static_cast<std::int64_t>(r);
}

std::int64_t scaledDiv(std::int64_t scaled) {  // currency to integer, banker's rounding
    std::int64_t q = scaled / 10000;
    const std::int64_t r = scaled % 10000;
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

std::int64_t textToInteger(const std::string& text, std::int64_t lo, std::int64_t hi);

std::int64_t toInteger(const Variant& value, std::int64_t lo, std::int64_t hi) {
    Variant held;
    const Variant& v = valueOf(value, held);
    std::int64_t n = 0;
    switch (v.valueType()) {
        case vtEmpty: return 0;
        case vtNull: raiseVbError(vbErrInvalidUseOfNull);
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtBool: n = v.rawInt(); break;
        case vtR4:
        case vtR8:
        case vtDate: return roundToRange(v.rawDouble(), lo, hi);
        case vtCurrency: n = scaledDiv(v.rawInt()); break;
        case vtDecimal: {
            const auto r = v.rawDecimal().toInt64Rounded();
            if (!r) raiseVbError(vbErrOverflow);
            n = *r;
            break;
        }
        case vtString: return textToInteger(v.rawString(), lo, hi);
        default: raiseVbError(vbErrTypeMismatch);
    }
    if (n < lo || n > hi) raiseVbError(vbErrOverflow);
    return n;
}

// Reads a number as the runtime's parser does: a sign, "$" and "(" may stand before the digits and a sign,
// "$" and ")" after them, each once and with blanks between (parentheses, like a minus, mean negative);
// the digits may hold thousands separators, a decimal point and an exponent. Returns the plain number
// ("1234.5e6") with ok = false when the text is not wholly a number.
std::string stripForNumber(std::string_view text, bool& negative, bool& ok) {
    negative = false;
    ok = false;
    bool sign = false, currency = false, open = false, closed = false;
    const auto affix = [&](char c, bool leading) {
        if (isBlank(c)) return true;
        if ((c == '+' || c == '-') && !sign) {
            sign = true;
            negative = negative || c == '-';
            return true;
        }
        if (c == '$' && !currency) {
            currency = true;
            return true;
        }
        if (leading && c == '(' && !open) {
            open = negative = true;
            return true;
        }
        if (!leading && c == ')' && open && !closed) {
            closed = true;
            return true;
        }
        return false;
    };
    std::size_t i = 0;
    while (i < text.size() && affix(text[i], true)) ++i;
    std::string out;
    bool digits = false, point = false, exp = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            out += c;
        } else if (c == ',' && !point && !exp && digits) {
            continue;
        } else if (c == '.' && !point && !exp) {
            point = true;
            out += c;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exp) {
            exp = true;
            out += 'e';
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) out += text[++i];
        } else {
            break;
        }
    }
    while (i < text.size() && affix(text[i], false)) ++i;
    ok = i == text.size() && digits && open == closed && out.back() != 'e' && out.back() != '+' && out.back() != '-';
    return out;
}

struct RadixText {
    std::uint32_t value;
    std::size_t digits;
};

// &Hxxxx and &Oooo as a whole text: the unsigned value of the digits. No type the runtime reads
// them into is wider than 32 bits, so more is an overflow.
std::optional<RadixText> parseRadix(std::string_view t) {
    if (t.size() < 3 || t[0] != '&') return std::nullopt;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (!base) return std::nullopt;
    std::uint64_t n = 0;
    for (std::size_t i = 2; i < t.size(); ++i) {
        const int c = std::toupper(static_cast<unsigned char>(t[i]));
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (digit >= base) return std::nullopt;
        n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (n > 0xFFFFFFFFull) raiseVbError(vbErrOverflow);
    }
    return RadixText{static_cast<std::uint32_t>(n), t.size() - 2};
}

std::optional<Decimal> textToDecimal(const std::string& text) {
    bool negative = false, ok = false;
    const std::string plain = stripForNumber(text, negative, ok);
    if (!ok) return std::nullopt;
    if (plain.find('e') != std::string::npos) return std::nullopt;
    auto d = Decimal::parse(plain);
    if (!d) return std::nullopt;
    return Decimal(d->mantissa(), d->scale(), negative);
}

// Text to integer through the exact decimal form, so "0.50000000000000001" rounds up as the digits say.
// &H and &O text gives the bits of the target type: CInt("&HFFFF") is -1, CLng("&HFFFF") 65535.
std::int64_t textToInteger(const std::string& text, std::int64_t lo, std::int64_t hi) {
    if (const auto radix = parseRadix(trimBlanks(text))) {
        const auto n = static_cast<std::int64_t>(radix->value);
        if (n > hi - lo) raiseVbError(vbErrOverflow);
        return n > hi ? n - (hi - lo + 1) : n;
    }
    if (const auto exact = textToDecimal(text)) {
        const auto n = exact->toInt64Rounded();
        if (!n || *n < lo || *n > hi) raiseVbError(vbErrOverflow);
        return *n;
    }
    double d = 0;
    if (!parseNumber(text, d)) raiseVbError(vbErrTypeMismatch);
    return roundToRange(d, lo, hi);
}

}  // namespace

double roundEven(double d) {
    const double r = std::round(d);
    if (std::fabs(d - std::trunc(d)) == 0.5) return 2.0 * std::round(d / 2.0);
    return r;
}

bool parseNumber(std::string_view text, double& out) {
    if (const auto radix = parseRadix(trimBlanks(text))) {
        out = static_cast<std::int32_t>(radix->value);  // the bits of a Long
        return true;
    }
    bool negative = false, ok = false;
    const std::string plain = stripForNumber(text, negative, ok);
    if (!ok) return false;
    out = readDouble(plain);
    if (std::isinf(out)) raiseVbError(vbErrOverflow);
    if (negative) out = -out;
    return true;
}

Variant valueOf(const Variant& v) {
    if (!v.isObject()) return v.deref();
    if (v.isNothing()) raiseVbError(vbErrObjectNotSet);
    VariantList none;
    return v.rawObject()->invoke("", InvokeKind::PropertyGet, none).deref();
}

const Variant& valueOf(const Variant& v, Variant& held) {
    if (!v.isObject()) return v.deref();
    held = valueOf(v);
    return held;
}

std::int16_t CInt(const Variant& v) { return static_cast<std::int16_t>(toInteger(v, INT16_MIN, INT16_MAX)); }
std::int32_t CLng(const Variant& v) { return static_cast<std::int32_t>(toInteger(v, INT32_MIN, INT32_MAX)); }
std::uint8_t CByte(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    // True has every bit set and a Byte keeps them: 255, not an overflow.
    if (v.valueType() == vtBool) return v.rawInt() ? 255 : 0;
    return static_cast<std::uint8_t>(toInteger(v, 0, 255));
}

double CDbl(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    switch (v.valueType()) {
        case vtEmpty: return 0;
        case vtNull: raiseVbError(vbErrInvalidUseOfNull);
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtBool: return static_cast<double>(v.rawInt());
        case vtR4:
        case vtR8:
        case vtDate: return v.rawDouble();
        case vtCurrency: return static_cast<double>(v.rawInt()) / 10000.0;
        case vtDecimal: return v.rawDecimal().toDouble();
        case vtString: {
            double d = 0;
            if (!parseNumber(v.rawString(), d)) raiseVbError(vbErrTypeMismatch);
            return d;
        }
        default: raiseVbError(vbErrTypeMismatch);
    }
}

float CSng(const Variant& v) {
    const double d = CDbl(v);
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) raiseVbError(vbErrOverflow);
    return static_cast<float>(d);
}

Currency CCur(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    const auto t = v.valueType();
    if (t == vtCurrency) return Currency{v.rawInt()};
    if (t == vtDecimal || t == vtString) {
        const auto dec = t == vtDecimal ? std::optional<Decimal>(v.rawDecimal()) : textToDecimal(v.rawString());
        if (dec) {
            const auto c = dec->toCurrency();
            if (!c) raiseVbError(vbErrOverflow);
            return Currency{*c};
        }
    }
    if (t == vtI2 || t == vtI4 || t == vtUI1 || t == vtBool) return Currency{v.rawInt() * 10000};
    const double d = CDbl(v) * 10000.0;
    if (std::isnan(d) || std::fabs(d) >= 9.2233720368547758e18) raiseVbError(vbErrOverflow);
    return Currency{static_cast<std::int64_t>(roundEven(d))};
}

Decimal CDec(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    switch (v.valueType()) {
        case vtDecimal: return v.rawDecimal();
        case vtCurrency: return Decimal::fromCurrency(v.rawInt());
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtBool: return Decimal::fromInt64(v.rawInt());
        case vtString:
            if (auto d = textToDecimal(v.rawString())) return *d;
            return Decimal::fromDouble(CDbl(v));
        default: return Decimal::fromDouble(CDbl(v));
    }
}

Date CDate(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    const auto t = v.valueType();
    if (t == vtDate) return Date{v.rawDouble()};
    if (t == vtNull) raiseVbError(vbErrInvalidUseOfNull);
    if (t == vtString) {
        if (auto d = parseDate(v.rawString())) return *d;
        double n = 0;
        if (!parseNumber(v.rawString(), n)) raiseVbError(vbErrTypeMismatch);
        return CDate(Variant(n));
    }
    const double d = CDbl(v);
    // Years 100 to 9999 are the automation date's range.
    if (d < -657434.0 || d >= 2958466.0) raiseVbError(vbErrOverflow);
    return Date{d};
}

bool CBool(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    switch (v.valueType()) {
        case vtEmpty: return false;
        case vtNull: raiseVbError(vbErrInvalidUseOfNull);
        case vtBool:
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtCurrency: return v.rawInt() != 0;
        case vtR4:
        case vtR8:
        case vtDate: return v.rawDouble() != 0;
        case vtDecimal: return !v.rawDecimal().isZero();
        case vtString: {
            const std::string t = Trim(v.rawString());
            if (EqualsText(t, "True") || EqualsText(t, "#TRUE#")) return true;
            if (EqualsText(t, "False") || EqualsText(t, "#FALSE#")) return false;
            double d = 0;
            if (!parseNumber(t, d)) raiseVbError(vbErrTypeMismatch);
            return d != 0;
        }
        default: raiseVbError(vbErrTypeMismatch);
    }
}

std::string formatDouble(double v, int significantDigits) {
    if (v == 0) return "0";
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significantDigits).ptr;
    std::string out(buf, end);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string formatCurrency(std::int64_t scaled) { return Decimal::fromCurrency(scaled).toString(); }

std::string CStr(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    switch (v.valueType()) {
        case vtEmpty: return "";
        case vtNull: raiseVbError(vbErrInvalidUseOfNull);
        case vtString: return v.rawString();
        case vtI2:
        case vtI4:
        case vtUI1: return std::to_string(v.rawInt());
        case vtBool: return v.rawInt() ? "True" : "False";
        case vtR4: return formatDouble(v.rawDouble(), 7);
        case vtR8: return formatDouble(v.rawDouble(), 15);
        case vtCurrency: return formatCurrency(v.rawInt());
        case vtDecimal: return v.rawDecimal().toString();
        case vtDate: return formatGeneralDate(Date{v.rawDouble()});
        default: raiseVbError(vbErrTypeMismatch);
    }
}

std::string NullToString(const Variant& v) { return v.isNull() ? std::string() : CStr(v); }

Variant changeType(const Variant& value, VarType t) {
    if (t == vtVariant) return value.deref();
    if (t == vtObject || t == vtUnknown) {
        if (!value.isObject()) raiseVbError(vbErrTypeMismatch);
        return value.deref();
    }
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) {
        if (t == vtNull) return v;
        raiseVbError(vbErrInvalidUseOfNull);
    }
    switch (t) {
        case vtEmpty: return Variant();
        case vtNull: return Variant::null();
        case vtI2: return Variant(CInt(v));
        case vtI4: return Variant(CLng(v));
        case vtUI1: return Variant(CByte(v));
        case vtR4: return Variant(CSng(v));
        case vtR8: return Variant(CDbl(v));
        case vtCurrency: return Variant(CCur(v));
        case vtDecimal: return Variant(CDec(v));
        case vtDate: return Variant(CDate(v));
        case vtBool: return Variant(CBool(v));
        case vtString: return Variant(CStr(v));
        case vtError:
            if (v.valueType() == vtError) return v;
            raiseVbError(vbErrTypeMismatch);
        default: raiseVbError(vbErrTypeMismatch);
    }
}

double Val(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!isBlank(c)) s += c;
    if (s.size() >= 2 && s[0] == '&') {
        std::size_t n = 2;
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        while (n < s.size() &&
               (kind == 'H' ? std::isxdigit(static_cast<unsigned char>(s[n])) : (s[n] >= '0' && s[n] <= '7')))
            ++n;
        const auto radix = parseRadix(std::string_view(s).substr(0, n));
        if (!radix) return 0;
        // Typed as the literal would be: an Integer for up to four hex (six octal) digits, a Long above.
        const bool integer = radix->value <= 0xFFFF && radix->digits <= (kind == 'H' ? 4u : 6u);
        return integer ? static_cast<std::int16_t>(radix->value) : static_cast<std::int32_t>(radix->value);
    }
    std::size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool point = false, digits = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        const std::size_t start = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') exp += s[j++];
        if (j > start) num += exp;
    }
    if (!digits) return 0;
    const double d = readDouble(num);
    if (std::isinf(d)) raiseVbError(vbErrOverflow);
    return d;
}

bool IsNumeric(const Variant& value) {
    if (value.isObject()) {
        if (value.isNothing()) return false;
        try {
            return IsNumeric(valueOf(value));
        } catch (const ComError&) {
            return false;
        }
    }
    switch (value.valueType()) {
        case vtEmpty:
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtBool:
        case vtR4:
        case vtR8:
        case vtCurrency:
        case vtDecimal: return true;
        case vtString: {
            double d = 0;
            try {
                return parseNumber(value.rawString(), d);
            } catch (const ComError&) {
                return true;  // a number too large for a double is still a number
            }
        }
        default: return false;
    }
}

bool IsDate(const Variant& value) {
    if (value.valueType() == vtDate) return true;
    if (value.valueType() != vtString) return false;
    return parseDate(value.rawString()).has_value();
}

}  // namespace kx::vb
