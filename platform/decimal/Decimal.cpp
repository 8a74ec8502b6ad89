/*
 * Addition, comparison and multiplication work on exact integers, in 128 bits where the operands
 * are sure to fit and in Wide otherwise; division builds its quotient digit by digit. An exact sum
 * or product that is too long goes through DecimalAccess::Fit, which rounds it, while one that
 * already fits goes straight to Make. Both + and - end in AddSigned and differ only in the sign
 * they pass for the second operand. Conversions to float and double read back the text that Format
 * writes.
 */
#include "platform/decimal/Decimal.h"

#include "platform/decimal/DecimalWide.h"

#include <charconv>
#include <limits>
#include <ostream>

namespace engine {
namespace {

using A = DecimalAccess;

// Adds signed magnitudes already brought to one scale; the exact result may need more than 96 bits.
Decimal AddAligned(const Wide& a, bool aNeg, const Wide& b, bool bNeg, int scale) {
    // Wide has no sign and Sub needs the larger value on the left, so unlike signs subtract the
    // smaller magnitude from the larger and the result takes the larger one's sign.
    Wide sum = a;
    bool negative = aNeg;
    if (aNeg == bNeg) {
        sum.Add(b);
    } else if (Wide::Compare(a, b) >= 0) {
        sum.Sub(b);
    } else {
        sum = b;
        sum.Sub(a);
        negative = bNeg;
    }
    return A::Fit(sum, scale, negative);
}

// The sign of `y` comes from `yNeg`, not from `y` itself, which lets subtraction reuse this
// without a negated copy. The result keeps the larger scale: 8.50 - 8.5 aligns 85 to 850 and gives
// 0.00.
Decimal AddSigned(const Decimal& x, const Decimal& y, bool yNeg) {
    const bool xNeg = A::Negative(x);
    const Decimal& hi = x.Scale() >= y.Scale() ? x : y; // the operand with the larger scale
    const Decimal& lo = x.Scale() >= y.Scale() ? y : x;
    // In `a - a` both references name one object; the scales tie, `hi` is `x`, and each term still
    // gets its own sign.
    const bool hiNeg = &hi == &x ? xNeg : yNeg;
    const bool loNeg = &hi == &x ? yNeg : xNeg;
    const int shift = hi.Scale() - lo.Scale();
    const U128 a = A::Magnitude(hi);
    if (shift <= 9) {
        // Both terms stay below 2^127, so the common case never leaves 128 bits.
        const U128 b = A::Magnitude(lo) * Pow10(shift);
        U128 result;
        bool negative = hiNeg;
        if (hiNeg == loNeg) {
            result = a + b;
        } else if (a >= b) {
            result = a - b;
        } else {
            result = b - a;
            negative = loNeg;
        }
        if (result < limit96) return A::Make(result, hi.Scale(), negative);
        return A::Fit(Wide::From(result), hi.Scale(), negative);
    }
    Wide b = Wide::From(A::Magnitude(lo));
    b.MulPow10(shift);
    return AddAligned(Wide::From(a), hiNeg, b, loNeg, hi.Scale());
}

int CompareMagnitudes(const Decimal& a, const Decimal& b) {
    U128 x = A::Magnitude(a);
    U128 y = A::Magnitude(b);
    const int shift = a.Scale() - b.Scale();
    if (shift == 0) return x == y ? 0 : (x < y ? -1 : 1);
    // A magnitude below 2^96 times at most 10^9 stays below 2^126, so the value with the smaller
    // scale can be raised to the other's without Wide.
    if (shift >= -9 && shift <= 9) {
        if (shift > 0)
            y *= Pow10(shift);
        else
            x *= Pow10(-shift);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    Wide wx = Wide::From(x);
    Wide wy = Wide::From(y);
    if (shift > 0)
        wy.MulPow10(shift);
    else
        wx.MulPow10(-shift);
    return Wide::Compare(wx, wy);
}

// One more quotient digit: q*10 + (r*10)/d, with r < d < 2^96 so nothing leaves 128 bits.
U128 NextDigit(U128 q, U128& r, U128 d) {
    const U128 r10 = r * 10;
    r = r10 % d;
    return q * 10 + r10 / d;
}

void RoundQuotient(U128& q, int& scale, U128 r, U128 d) {
    const U128 twice = r * 2; // r < 2^96
    if (twice > d || (twice == d && (q & 1) != 0)) ++q;
    // `++q` can land exactly on 2^96, which no longer fits, so one fraction digit is given up to
    // make room.
    if (q == limit96) {
        // Only 2^96 - 1 rounds up to here; one digit fewer it reads ...034 after rounding.
        if (scale == 0) throw DecimalOverflow("decimal overflow: the quotient needs more than 96 bits");
        q = (limit96 + 5) / 10;
        --scale;
    }
}

} // namespace

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.negative_ = !negative_ && !IsZero();
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return AddSigned(a, b, A::Negative(b));
}
Decimal operator-(const Decimal& a, const Decimal& b) {
    return AddSigned(a, b, !A::Negative(b));
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    const U128 x = A::Magnitude(a);
    const U128 y = A::Magnitude(b);
    const int scale = a.Scale() + b.Scale();
    const bool negative = A::Negative(a) != A::Negative(b);
    // Both magnitudes are below 2^64 here, so the product cannot overflow 128 bits. The scales add
    // up to as much as 56, which is why a small product may still need Fit.
    if (a.high32() == 0 && b.high32() == 0) {
        const U128 p = x * y;
        if (p < limit96 && scale <= Decimal::maxScale) return A::Make(p, scale, negative);
        return A::Fit(Wide::From(p), scale, negative);
    }
    return A::Fit(Wide::Product(x, y), scale, negative);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    const U128 d = A::Magnitude(b);
    if (d == 0) throw DecimalDivideByZero();
    const bool negative = A::Negative(a) != A::Negative(b);
    U128 r = A::Magnitude(a);
    U128 q = r / d;
    r %= d;
    int scale = a.Scale() - b.Scale();
    // A scale cannot be negative, so digits are produced until it reaches 0. For 1 / 0.25 the
    // start is 1 / 25 at scale -2; two more digits give 4 at scale 0.
    for (; scale < 0; ++scale) {
        q = NextDigit(q, r, d);
        if (q >= limit96) throw DecimalOverflow("decimal overflow: the quotient needs more than 96 bits");
    }
    // Widen the scale only as far as the quotient needs to be exact, or as far as it can go.
    while (r != 0 && scale < Decimal::maxScale) {
        U128 rNext = r;
        const U128 qNext = NextDigit(q, rNext, d);
        // The digit that would pass 96 bits is discarded and `r` keeps its old value, so
        // RoundQuotient still sees the right remainder for the last digit kept.
        if (qNext >= limit96) break;
        q = qNext;
        r = rNext;
        ++scale;
    }
    // An exact quotient skips this block and keeps its zeros, so 6.00 / 2 is 3.00. An inexact one
    // is rounded, then loses trailing zeros down to the scale the operands give.
    if (r != 0) {
        const int natural = std::max(0, a.Scale() - b.Scale());
        RoundQuotient(q, scale, r, d);
        for (; scale > natural && q % 10 == 0; --scale) q /= 10;
    }
    return A::Make(q, scale, negative);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const int signA = a.IsZero() ? 0 : (a.negative_ ? -1 : 1);
    const int signB = b.IsZero() ? 0 : (b.negative_ ? -1 : 1);
    // Zero counts as its own sign whatever its scale, so magnitudes are compared only when both
    // values lie on the same side of zero. For two negatives the larger magnitude is the smaller
    // value, hence the flip below.
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    const int m = CompareMagnitudes(a, b);
    return signA > 0 ? m : -m;
}

float Decimal::ToFloat() const {
    // Parsing the exact digits gives the correctly rounded single; going through double would
    // round twice.
    char text[maxTextLength];
    const std::size_t n = Format(text);
    float value = 0;
    std::from_chars(text, text + n, value);
    return value;
}

double Decimal::ToDouble() const {
    char text[maxTextLength];
    const std::size_t n = Format(text);
    double value = 0;
    std::from_chars(text, text + n, value);
    return value;
}

std::int32_t Decimal::ToInt32() const {
    const U128 whole = A::Magnitude(*this) / Pow10(scale_);
    // The negative range reaches one further: -2147483648.9 drops its fraction and converts, while
    // 2147483648 throws. The magnitude is held in 64 bits so that 2^31 can be negated before
    // narrowing.
    const U128 limit = IsNegative() ? U128(1) << 31 : (U128(1) << 31) - 1;
    if (whole > limit)
        throw DecimalOverflow("decimal " + ToString() + " is outside the 32-bit integer range");
    const auto magnitude = static_cast<std::int64_t>(whole);
    return static_cast<std::int32_t>(IsNegative() ? -magnitude : magnitude);
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    char text[Decimal::maxTextLength];
    return out.write(text, static_cast<std::streamsize>(value.Format(text)));
}

} // namespace engine
