#include "Platform/com/Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Platform/com/ComError.h"

namespace kx {
namespace {

constexpr Decimal::Mantissa kMaxMantissa = (static_cast<Decimal::Mantissa>(1) << 96) - 1;

Decimal::Mantissa pow10(int n) {
    Decimal::Mantissa r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Divides by 10^n rounding half to even.
Decimal::Mantissa divRoundEven(Decimal::Mantissa value, int n) {
    if (n <= 0) return value;
    const Decimal::Mantissa d = pow10(n);
    Decimal::Mantissa q = value / d;
    const Decimal::Mantissa r = value % d;
    const Decimal::Mantissa half = d / 2;
    if (r > half || (r == half && (q & 1))) ++q;
    return q;
}

// An unsigned integer wide enough for the intermediate values of decimal arithmetic: a 96-bit
// mantissa times 10^58 (the widest a quotient is scaled) needs under 300 bits.
class Wide {
public:
    static constexpr std::size_t kWords = 12;

    Wide() = default;
    explicit Wide(Decimal::Mantissa m) {
        for (std::size_t i = 0; i < 4; ++i) w_[i] = static_cast<std::uint32_t>(m >> (32 * i));
    }

    bool isZero() const {
        for (auto x : w_)
            if (x) return false;
        return true;
    }
    bool fitsMantissa() const {
        for (std::size_t i = 3; i < kWords; ++i)
            if (w_[i]) return false;
        return true;
    }
    Decimal::Mantissa mantissa() const {
        Decimal::Mantissa m = 0;
        for (std::size_t i = 0; i < 3; ++i) m |= static_cast<Decimal::Mantissa>(w_[i]) << (32 * i);
        return m;
    }
    bool odd() const { return w_[0] & 1; }
    bool fitsWord() const {
        for (std::size_t i = 1; i < kWords; ++i)
            if (w_[i]) return false;
        return w_[0] != 0;
    }

    void mulSmall(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (auto& x : w_) {
            const std::uint64_t t = static_cast<std::uint64_t>(x) * f + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void mulPow10(int n) {
        for (; n > 0; n -= 9) mulSmall(n >= 9 ? 1000000000u : static_cast<std::uint32_t>(pow10(n)));
    }
    // Divides in place; returns the remainder.
    std::uint32_t divSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (std::size_t i = kWords; i-- > 0;) {
            const std::uint64_t t = (rem << 32) | w_[i];
            w_[i] = static_cast<std::uint32_t>(t / d);
            rem = t % d;
        }
        return static_cast<std::uint32_t>(rem);
    }
    static Wide multiply(const Wide& a, const Wide& b) {
        Wide r;
        for (std::size_t i = 0; i < kWords; ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; i + j < kWords; ++j) {
                const std::uint64_t t = static_cast<std::uint64_t>(a.w_[i]) * b.w_[j] + r.w_[i + j] + carry;
                r.w_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
        }
        return r;
    }
    void add(const Wide& b) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < kWords; ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(w_[i]) + b.w_[i] + carry;
            w_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void subtract(const Wide& b) {  // *this >= b
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < kWords; ++i) {
            std::int64_t t = static_cast<std::int64_t>(w_[i]) - b.w_[i] - borrow;
            borrow = t < 0;
            if (t < 0) t += static_cast<std::int64_t>(1) << 32;
            w_[i] = static_cast<std::uint32_t>(t);
        }
    }
    std::strong_ordering operator<=>(const Wide& b) const {
        for (std::size_t i = kWords; i-- > 0;)
            if (w_[i] != b.w_[i]) return w_[i] <=> b.w_[i];
        return std::strong_ordering::equal;
    }
    bool operator==(const Wide& b) const { return (*this <=> b) == 0; }
    // Long division by shifting and subtracting: the divisor is at most 96 bits scaled, so a few
    // hundred steps. A divisor of one word (a percentage's 100) divides word by word instead.
    static Wide divide(const Wide& n, const Wide& d, Wide& remainder) {
        if (d.fitsWord()) {
            Wide q = n;
            remainder = Wide(static_cast<Decimal::Mantissa>(q.divSmall(d.w_[0])));
            return q;
        }
        Wide q, r;
        for (int bit = static_cast<int>(kWords) * 32 - 1; bit >= 0; --bit) {
            r.shiftLeftOne();
            if ((n.w_[bit / 32] >> (bit % 32)) & 1) r.w_[0] |= 1;
            if (r >= d) {
                r.subtract(d);
                q.w_[bit / 32] |= 1u << (bit % 32);
            }
        }
        remainder = r;
        return q;
    }

private:
    void shiftLeftOne() {
        for (std::size_t i = kWords; i-- > 0;) w_[i] = (w_[i] << 1) | (i ? w_[i - 1] >> 31 : 0);
    }
    std::array<std::uint32_t, kWords> w_{};
};

// Brings an exact (or, with inexact set, slightly larger than exact) value m * 10^-scale into the
// decimal's range: drops places, rounding half to even, until the mantissa fits 96 bits and the scale 28.
Decimal fit(Wide m, int scale, bool negative, bool inexact = false) {
    int drop = scale > Decimal::kMaxScale ? scale - Decimal::kMaxScale : 0;
    for (;;) {
        Wide q = m;
        std::uint32_t first = 0;
        bool rest = inexact;
        if (drop > 0) {
            // The places below the first dropped one only tell whether any is not zero: nine at a time.
            for (int left = drop - 1; left > 0; left -= 9)
                if (q.divSmall(static_cast<std::uint32_t>(pow10(left < 9 ? left : 9))) != 0) rest = true;
            first = q.divSmall(10);
        }
        if (!q.fitsMantissa()) {
            ++drop;
            continue;
        }
        if (first > 5 || (first == 5 && (rest || q.odd()))) q.add(Wide(1));
        if (!q.fitsMantissa()) {
            ++drop;
            continue;
        }
        if (scale - drop < 0) raiseVbError(vbErrOverflow);
        return Decimal(q.mantissa(), static_cast<std::uint8_t>(scale - drop), negative);
    }
}

Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB) {
    const int scale = a.scale() > b.scale() ? a.scale() : b.scale();
    Wide x(a.mantissa()), y(b.mantissa());
    x.mulPow10(scale - a.scale());
    y.mulPow10(scale - b.scale());
    const bool na = a.negative(), nb = b.negative() != negateB && !b.isZero();
    if (na == nb) {
        x.add(y);
        return fit(x, scale, na);
    }
    if (x >= y) {
        x.subtract(y);
        return fit(x, scale, na);
    }
    y.subtract(x);
    return fit(y, scale, nb);
}

// Drops the trailing zeros of an exact result's places.
Decimal trimmed(const Decimal& d) {
    Decimal::Mantissa m = d.mantissa();
    int scale = d.scale();
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    return Decimal(m, static_cast<std::uint8_t>(scale), d.negative());
}
}  // namespace

Decimal::Decimal(Mantissa mantissa, std::uint8_t scale, bool negative)
    : mantissa_(mantissa), scale_(scale), negative_(negative) {
    if (mantissa > kMaxMantissa || scale > kMaxScale) raiseVbError(vbErrOverflow);
}

Decimal Decimal::fromInt64(std::int64_t value) {
    const bool neg = value < 0;
    const Mantissa m = neg ? static_cast<Mantissa>(-(value + 1)) + 1 : static_cast<Mantissa>(value);
    return Decimal(m, 0, neg);
}

Decimal Decimal::fromCurrency(std::int64_t scaled) {
    Decimal d = fromInt64(scaled);
    d.scale_ = 4;
    return d;
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 7.9228162514264337593543950335e28) raiseVbError(vbErrOverflow);
    if (value == 0) return Decimal();
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    // 15 significant digits: [-]d.dddddddddddddde[+-]xx
    const std::string text(buf, end);
    const auto epos = text.find('e');
    const int exponent = std::atoi(text.c_str() + epos + 1);
    std::string digits;
    for (std::size_t i = 0; i < epos; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    // value = digits * 10^(exponent - 14)
    int scale = 14 - exponent;
    Mantissa m = 0;
    for (char c : digits) m = m * 10 + static_cast<Mantissa>(c - '0');
    while (scale < 0) {
        m *= 10;
        ++scale;
    }
    if (scale > kMaxScale) {
        m = divRoundEven(m, scale - kMaxScale);
        scale = kMaxScale;
    }
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    return Decimal(m, static_cast<std::uint8_t>(scale), value < 0);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    Mantissa m = 0;
    int scale = 0;
    bool digits = false, point = false;
    // Fraction digits that no longer fit (past scale 28 or 96 bits) decide the rounding of the last kept one.
    int firstDropped = -1;
    bool droppedNonZero = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        const int digit = c - '0';
        if (firstDropped >= 0) {
            droppedNonZero = droppedNonZero || digit != 0;
            continue;
        }
        const Mantissa next = m * 10 + static_cast<Mantissa>(digit);
        if (point && (scale == kMaxScale || next > kMaxMantissa)) {
            firstDropped = digit;
            continue;
        }
        if (next > kMaxMantissa) return std::nullopt;
        m = next;
        if (point) ++scale;
    }
    if (!digits) return std::nullopt;
    if (firstDropped > 5 || (firstDropped == 5 && (droppedNonZero || (m & 1)))) ++m;
    if (m > kMaxMantissa) return std::nullopt;
    return Decimal(m, static_cast<std::uint8_t>(scale), neg);
}

double Decimal::toDouble() const {
    const double v = static_cast<double>(mantissa_) / static_cast<double>(pow10(scale_));
    return negative() ? -v : v;
}

Decimal Decimal::roundedTo(std::uint8_t scale) const {
    if (scale >= scale_) return *this;
    return Decimal(divRoundEven(mantissa_, scale_ - scale), scale, negative_);
}

std::optional<std::int64_t> Decimal::toInt64Rounded() const {
    const Mantissa m = divRoundEven(mantissa_, scale_);
    if (m > static_cast<Mantissa>(INT64_MAX) + (negative() ? 1 : 0)) return std::nullopt;
    if (negative()) return m == static_cast<Mantissa>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(m);
    return static_cast<std::int64_t>(m);
}

std::optional<std::int64_t> Decimal::toCurrency() const {
    Mantissa m = scale_ >= 4 ? divRoundEven(mantissa_, scale_ - 4) : mantissa_ * pow10(4 - scale_);
    if (m > static_cast<Mantissa>(INT64_MAX) + (negative() ? 1 : 0)) return std::nullopt;
    if (negative()) return m == static_cast<Mantissa>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(m);
    return static_cast<std::int64_t>(m);
}

std::string Decimal::toString() const {
    std::string digits;
    Mantissa m = mantissa_;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    int scale = scale_;
    while (scale > 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (scale > 0 && digits == "0") scale = 0;
    if (scale > 0) {
        while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
        digits.insert(digits.end() - scale, '.');
    }
    return negative() ? "-" + digits : digits;
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    if (negative() != other.negative()) return negative() ? std::strong_ordering::less : std::strong_ordering::greater;
    // Bring both to the larger scale; 96-bit * 10^28 fits in 128 bits only partly, so compare integer parts first.
    const int s = scale_ > other.scale_ ? scale_ : other.scale_;
    auto widen = [s](const Decimal& d, Mantissa& intPart, Mantissa& frac) {
        const Mantissa p = pow10(d.scale_);
        intPart = d.mantissa_ / p;
        frac = (d.mantissa_ % p) * pow10(s - d.scale_);
    };
    Mantissa ai, af, bi, bf;
    widen(*this, ai, af);
    widen(other, bi, bf);
    std::strong_ordering mag =
        ai != bi ? (ai < bi ? std::strong_ordering::less : std::strong_ordering::greater)
                 : (af == bf ? std::strong_ordering::equal
                             : (af < bf ? std::strong_ordering::less : std::strong_ordering::greater));
    if (!negative()) return mag;
    return mag == std::strong_ordering::less      ? std::strong_ordering::greater
           : mag == std::strong_ordering::greater ? std::strong_ordering::less
                                                  : std::strong_ordering::equal;
}

Decimal Decimal::add(const Decimal& a, const Decimal& b) { return addSigned(a, b, false); }

Decimal Decimal::subtract(const Decimal& a, const Decimal& b) { return addSigned(a, b, true); }

Decimal Decimal::multiply(const Decimal& a, const Decimal& b) {
    return fit(Wide::multiply(Wide(a.mantissa()), Wide(b.mantissa())), a.scale() + b.scale(),
               a.negative() != b.negative());
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b) {
    if (b.isZero()) raiseVbError(vbErrDivisionByZero);
    if (a.isZero()) return Decimal();
    // Scale the dividend so the quotient has more significant places than a decimal can hold
    // (10^58 covers the smallest dividend over the largest divisor), then let fit round it.
    constexpr int kExtra = 58;
    Wide n(a.mantissa());
    n.mulPow10(kExtra);
    Wide remainder;
    const Wide q = Wide::divide(n, Wide(b.mantissa()), remainder);
    const bool negative = a.negative() != b.negative();
    // At least 30: the scales are 0..28.
    const int scale = kExtra + a.scale() - b.scale();
    return trimmed(fit(q, scale, negative, !remainder.isZero()));
}

Decimal Decimal::truncated() const { return Decimal(mantissa_ / pow10(scale_), 0, negative()); }

Decimal Decimal::floored() const {
    const Decimal t = truncated();
    if (!negative() || mantissa_ % pow10(scale_) == 0) return t;
    return Decimal(t.mantissa_ + 1, 0, true);
}

}  // namespace kx
