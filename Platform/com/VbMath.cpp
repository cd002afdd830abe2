#include "Platform/com/VbMath.h"

#include <cmath>
#include <limits>

#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::vb {
namespace {

// The operand kinds that decide a result's type. Boolean counts as Integer and text as Double.
enum class Kind { Empty, Byte, Integer, Long, Single, Double, Currency, Date, Decimal, String };

Kind kindOf(const Variant& v) {
    switch (v.valueType()) {
        case vtEmpty: return Kind::Empty;
        case vtUI1: return Kind::Byte;
        case vtI2:
        case vtBool: return Kind::Integer;
        case vtI4: return Kind::Long;
        case vtR4: return Kind::Single;
        case vtR8: return Kind::Double;
        case vtCurrency: return Kind::Currency;
        case vtDate: return Kind::Date;
        case vtDecimal: return Kind::Decimal;
        case vtString: return Kind::String;
        default: raiseVbError(vbErrTypeMismatch);
    }
}

bool isWhole(Kind k) { return k == Kind::Byte || k == Kind::Integer || k == Kind::Long; }

// Addition ranks Currency above Double; multiplication ranks Double above Currency.
int addRank(Kind k) {
    switch (k) {
        case Kind::Empty: return 0;
        case Kind::Byte: return 1;
        case Kind::Integer: return 2;
        case Kind::Long: return 3;
        case Kind::Single: return 4;
        case Kind::Double:
        case Kind::String: return 5;
        case Kind::Currency: return 6;
        case Kind::Date: return 7;
        case Kind::Decimal: return 8;
    }
    return 0;
}

int multiplyRank(Kind k) {
    switch (k) {
        case Kind::Currency: return 5;
        case Kind::Double:
        case Kind::String:
        case Kind::Date: return 6;
        case Kind::Decimal: return 8;
        default: return addRank(k);
    }
}

// The kind of the result before overflow: the higher-ranked operand's, with Single and Long making
// Double, and Empty with Empty making Integer.
Kind resultKind(Kind a, Kind b, int (*rank)(Kind)) {
    if ((a == Kind::Single && b == Kind::Long) || (a == Kind::Long && b == Kind::Single)) return Kind::Double;
    const Kind k = rank(a) >= rank(b) ? a : b;
    if (k == Kind::Empty) return Kind::Integer;
    return k == Kind::String ? Kind::Double : k;
}

// A whole-number result of the given kind, or the next wider kind that holds it (Byte, Integer,
// Long, then Double).
Variant whole(std::int64_t n, Kind k) {
    if (k == Kind::Byte && n >= 0 && n <= 255) return Variant(static_cast<unsigned char>(n));
    if (k != Kind::Long && n >= INT16_MIN && n <= INT16_MAX) return Variant(static_cast<short>(n));
    if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<int>(n));
    return Variant(static_cast<double>(n));
}

Variant real(double d) {
    if (!std::isfinite(d)) raiseVbError(vbErrOverflow);
    return Variant(d);
}

// A Single result; one beyond Single's range becomes a Double.
Variant single(double d) {
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return real(d);
    return Variant(static_cast<float>(d));
}

Variant currency(const Decimal& exact) {
    const auto scaled = exact.toCurrency();
    if (!scaled) raiseVbError(vbErrOverflow);
    return Variant(Currency{*scaled});
}

// Years 100 to 9999; a Date result outside them becomes a Double.
Variant date(double d) {
    if (d < -657434.0 || d >= 2958466.0) return real(d);
    return Variant(Date{d});
}

struct Operands {
    Variant a, b;
    Kind ka, kb;
    bool null;
};

Operands operands(const Variant& a, const Variant& b) {
    Operands o{valueOf(a), valueOf(b), Kind::Empty, Kind::Empty, false};
    o.null = o.a.isNull() || o.b.isNull();
    if (!o.null) {
        o.ka = kindOf(o.a);
        o.kb = kindOf(o.b);
    }
    return o;
}

Variant addOrSubtract(const Variant& x, const Variant& y, bool subtract) {
    const Operands o = operands(x, y);
    if (o.null) return Variant::null();
    if (!subtract && o.ka == Kind::String && o.kb == Kind::String) return Variant(o.a.rawString() + o.b.rawString());
    const double sign = subtract ? -1 : 1;
    if (subtract && o.ka == Kind::Date && o.kb == Kind::Date) return real(o.a.rawDouble() - o.b.rawDouble());
    const Kind k = resultKind(o.ka, o.kb, addRank);
    switch (k) {
        case Kind::Decimal:
            return Variant(subtract ? Decimal::subtract(CDec(o.a), CDec(o.b)) : Decimal::add(CDec(o.a), CDec(o.b)));
        // Exact, and rounded to four places once, at the end.
        case Kind::Currency:
            return currency(subtract ? Decimal::subtract(CDec(o.a), CDec(o.b)) : Decimal::add(CDec(o.a), CDec(o.b)));
        case Kind::Date: return date(CDbl(o.a) + sign * CDbl(o.b));
        case Kind::Double: return real(CDbl(o.a) + sign * CDbl(o.b));
        case Kind::Single: return single(static_cast<double>(CSng(o.a)) + sign * CSng(o.b));
        default: {
            const std::int64_t a = CLng(o.a), b = CLng(o.b);
            return whole(subtract ? a - b : a + b, k);
        }
    }
}

// A whole-number operand of "\" and Mod: rounded to a Long; the result is Byte for two Bytes,
// Integer for Bytes and Integers, Long otherwise.
Kind wholeKind(Kind a, Kind b) {
    const auto narrow = [](Kind k) { return k == Kind::Empty ? Kind::Integer : k; };
    const Kind na = narrow(a), nb = narrow(b);
    if (na == Kind::Byte && nb == Kind::Byte) return Kind::Byte;
    if ((na == Kind::Byte || na == Kind::Integer) && (nb == Kind::Byte || nb == Kind::Integer)) return Kind::Integer;
    return Kind::Long;
}

Variant wholeDivision(const Variant& x, const Variant& y, bool remainder) {
    const Operands o = operands(x, y);
    if (o.null) return Variant::null();
    // In 64 bits: the Long minimum divided by -1 is a quotient that overflows, not a trap.
    const std::int64_t a = CLng(o.a), b = CLng(o.b);
    if (b == 0) raiseVbError(vbErrDivisionByZero);
    const std::int64_t r = remainder ? a % b : a / b;
    if (r > INT32_MAX) raiseVbError(vbErrOverflow);
    return whole(r, wholeKind(o.ka, o.kb));
}

// The kind a whole number keeps through Round, Fix, Int and Abs (Boolean and Empty become Integer).
Kind ownKind(const Variant& v) {
    const Kind k = kindOf(v);
    return k == Kind::Empty ? Kind::Integer : k;
}

bool isFloating(Kind k) { return k == Kind::Single || k == Kind::Double || k == Kind::String || k == Kind::Date; }

// Scales by the power of ten in floating point and rounds that half to even, as the run-time does:
// 3.825 * 100 is 382.5 in a double and rounds to 382, 1233.715 * 100 is 123371.49999999999 and rounds
// to 123371, 2.675 * 100 is 267.5 and rounds to 268.
double roundPlaces(double d, std::int32_t digits) {
    const double scale = std::pow(10.0, digits);
    const double scaled = d * scale;
    return std::isfinite(scaled) ? roundEven(scaled) / scale : d;
}

}  // namespace

Variant Add(const Variant& a, const Variant& b) { return addOrSubtract(a, b, false); }

Variant Subtract(const Variant& a, const Variant& b) { return addOrSubtract(a, b, true); }

Variant Multiply(const Variant& x, const Variant& y) {
    const Operands o = operands(x, y);
    if (o.null) return Variant::null();
    const Kind k = resultKind(o.ka, o.kb, multiplyRank);
    switch (k) {
        case Kind::Decimal: return Variant(Decimal::multiply(CDec(o.a), CDec(o.b)));
        // A Single factor counts with all its binary digits: 1,000,000 times 7.3 held as a Single
        // is 7,300,000.1907.
        case Kind::Currency: return currency(Decimal::multiply(CDec(o.a), CDec(o.b)));
        case Kind::Double: return real(CDbl(o.a) * CDbl(o.b));
        case Kind::Single: return single(static_cast<double>(CSng(o.a)) * CSng(o.b));
        default: return whole(static_cast<std::int64_t>(CLng(o.a)) * CLng(o.b), k);
    }
}

Variant Divide(const Variant& x, const Variant& y) {
    const Operands o = operands(x, y);
    if (o.null) return Variant::null();
    const double divisor = CDbl(o.b);
    // 0 / 0 is the run-time's overflow, any other number over 0 a division by zero.
    if (divisor == 0) raiseVbError(CDbl(o.a) == 0 ? vbErrOverflow : vbErrDivisionByZero);
    if (o.ka == Kind::Decimal || o.kb == Kind::Decimal) return Variant(Decimal::divide(CDec(o.a), CDec(o.b)));
    const auto small = [](Kind k) {
        return k == Kind::Empty || k == Kind::Byte || k == Kind::Integer || k == Kind::Single;
    };
    const double q = CDbl(o.a) / divisor;
    return small(o.ka) && small(o.kb) ? single(q) : real(q);
}

Variant IntDivide(const Variant& a, const Variant& b) { return wholeDivision(a, b, false); }

Variant Mod(const Variant& a, const Variant& b) { return wholeDivision(a, b, true); }

Variant Power(const Variant& x, const Variant& y) {
    const Operands o = operands(x, y);
    if (o.null) return Variant::null();
    const double base = CDbl(o.a), exponent = CDbl(o.b);
    if (base == 0 && exponent < 0) raiseVbError(vbErrInvalidCall);
    const double r = std::pow(base, exponent);
    if (std::isnan(r)) raiseVbError(vbErrInvalidCall);  // a negative base with a fractional exponent
    return real(r);
}

Variant Negate(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) return v;
    switch (kindOf(v)) {
        case Kind::Empty: return Variant(static_cast<short>(0));
        case Kind::Byte:
        case Kind::Integer:
        case Kind::Long: return whole(-v.rawInt(), v.valueType() == vtI4 ? Kind::Long : Kind::Integer);
        case Kind::Single: return Variant(-static_cast<float>(v.rawDouble()));
        case Kind::Double:
        case Kind::String: return real(-CDbl(v));
        case Kind::Date: return date(-v.rawDouble());
        case Kind::Currency:
            if (v.rawInt() == INT64_MIN) raiseVbError(vbErrOverflow);
            return Variant(Currency{-v.rawInt()});
        case Kind::Decimal: return Variant(v.rawDecimal().negated());
    }
    raiseVbError(vbErrTypeMismatch);
}

int Compare(const Variant& x, const Variant& y) {
    Variant heldA, heldB;
    const Variant& a = valueOf(x, heldA);
    const Variant& b = valueOf(y, heldB);
    if (a.isString() && b.isString()) {
        const int c = a.rawString().compare(b.rawString());
        return c < 0 ? -1 : c > 0;
    }
    if (a.isString() && b.isEmpty()) return a.rawString().empty() ? 0 : 1;
    if (b.isString() && a.isEmpty()) return b.rawString().empty() ? 0 : -1;
    const Kind ka = kindOf(a), kb = kindOf(b);
    const auto order = [](auto l, auto r) { return l < r ? -1 : l > r; };
    // A Double beyond the decimal's range still compares, as a Double.
    const auto inDecimalRange = [](const Variant& v) { return !isFloating(kindOf(v)) || std::fabs(CDbl(v)) < 7.9e28; };
    if ((ka == Kind::Decimal || kb == Kind::Decimal) && inDecimalRange(a) && inDecimalRange(b)) {
        const auto c = CDec(a) <=> CDec(b);
        return c < 0 ? -1 : c > 0;
    }
    if (isFloating(ka) || isFloating(kb)) return order(CDbl(a), CDbl(b));
    if (ka == Kind::Currency || kb == Kind::Currency) return order(CCur(a).scaled, CCur(b).scaled);
    return order(a.rawInt(), b.rawInt());
}

Variant Round(const Variant& value, std::int32_t digits) {
    if (digits < 0) raiseVbError(vbErrInvalidCall);
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) return v;
    switch (kindOf(v)) {
        case Kind::Empty:
        case Kind::Byte:
        case Kind::Integer:
        case Kind::Long: return whole(v.rawInt(), ownKind(v));
        case Kind::Currency: {
            if (digits >= 4) return v;
            const Decimal exact = Decimal::fromCurrency(v.rawInt()).roundedTo(static_cast<std::uint8_t>(digits));
            return currency(exact);
        }
        case Kind::Decimal:
            return Variant(v.rawDecimal().roundedTo(static_cast<std::uint8_t>(digits > 28 ? 28 : digits)));
        default: break;
    }
    const double r = roundPlaces(CDbl(v), digits);
    if (v.valueType() == vtR4) return Variant(static_cast<float>(r));
    if (v.valueType() == vtDate) return Variant(Date{r});
    return Variant(r);
}

namespace {

Variant wholePart(const Variant& value, bool down) {
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) return v;
    switch (kindOf(v)) {
        case Kind::Empty:
        case Kind::Byte:
        case Kind::Integer:
        case Kind::Long: return whole(v.rawInt(), ownKind(v));
        case Kind::Currency: {
            const std::int64_t s = v.rawInt();
            std::int64_t w = s / 10000;
            if (down && s < 0 && s % 10000 != 0) --w;
            return Variant(Currency{w * 10000});
        }
        case Kind::Decimal: return Variant(down ? v.rawDecimal().floored() : v.rawDecimal().truncated());
        default: break;
    }
    const double d = CDbl(v);
    const double r = down ? std::floor(d) : std::trunc(d);
    if (v.valueType() == vtR4) return Variant(static_cast<float>(r));
    if (v.valueType() == vtDate) return Variant(Date{r});
    return Variant(r);
}

}  // namespace

Variant Fix(const Variant& value) { return wholePart(value, false); }

Variant Int(const Variant& value) { return wholePart(value, true); }

Variant Abs(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) return v;
    if (Compare(v, Variant(static_cast<short>(0))) >= 0) {
        if (isWhole(kindOf(v)) || v.isEmpty()) return whole(v.rawInt(), ownKind(v));
        return v.isString() ? Variant(CDbl(v)) : v;
    }
    return Negate(v);
}

std::int16_t Sgn(const Variant& value) {
    Variant held;
    const Variant& v = valueOf(value, held);
    if (v.isNull()) raiseVbError(vbErrInvalidUseOfNull);
    return static_cast<std::int16_t>(Compare(v, Variant(static_cast<short>(0))));
}

}  // namespace kx::vb
