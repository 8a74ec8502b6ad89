/*
 * Does unsigned 256-bit arithmetic on eight 32-bit limbs, lowest first, with carries held in
 * 64-bit integers. A carry out of the top limb is dropped, so callers must keep their values
 * within 256 bits. Fit is the way back to a Decimal: it divides by ten until the value meets both
 * the 96-bit and the scale limit.
 */
#include "platform/decimal/DecimalWide.h"

namespace engine {

Wide Wide::Product(U128 a, U128 b) {
    const Wide x = From(a);
    const Wide y = From(b);
    Wide p;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // The largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is exactly 2^64 - 1, so the sum
            // cannot overflow.
            const std::uint64_t t = std::uint64_t(x.limb[i]) * y.limb[j] + p.limb[i + j] + carry;
            p.limb[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p.limb[i + 4] = static_cast<std::uint32_t>(carry);
    }
    return p;
}

bool Wide::IsZero() const {
    for (std::uint32_t l : limb)
        if (l != 0) return false;
    return true;
}

U128 Wide::Low128() const {
    U128 v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 32) | limb[i];
    return v;
}

void Wide::MulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& l : limb) {
        const std::uint64_t t = std::uint64_t(l) * m + carry;
        l = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

void Wide::MulPow10(int k) {
    // 10^9 is the largest power of ten that fits a 32-bit factor, so 10^28 takes three of these
    // and one multiplication by 10.
    for (; k >= 9; k -= 9) MulSmall(1000000000u);
    if (k > 0) MulSmall(static_cast<std::uint32_t>(Pow10(k)));
}

std::uint32_t Wide::DivSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    // Goes from the top limb down, as in long division. The remainder stays below `d`, so each
    // quotient digit fits its limb.
    for (std::size_t i = 8; i-- > 0;) {
        const std::uint64_t cur = (rem << 32) | limb[i];
        limb[i] = static_cast<std::uint32_t>(cur / d);
        rem = cur % d;
    }
    return static_cast<std::uint32_t>(rem);
}

void Wide::AddOne() {
    // A limb that wraps to 0 passes the carry on; any other value ends it.
    for (std::uint32_t& l : limb)
        if (++l != 0) return;
}

void Wide::Add(const Wide& b) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint64_t t = std::uint64_t(limb[i]) + b.limb[i] + carry;
        limb[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

void Wide::Sub(const Wide& b) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // When the limb difference falls below zero the 64-bit value wraps and bit 32 is set,
        // which marks the borrow.
        const std::uint64_t t = std::uint64_t(limb[i]) - b.limb[i] - borrow;
        limb[i] = static_cast<std::uint32_t>(t);
        borrow = (t >> 32) & 1u;
    }
}

int Wide::Compare(const Wide& a, const Wide& b) {
    for (std::size_t i = 8; i-- > 0;)
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    return 0;
}

// Only the last dropped digit decides the rounding; earlier non-zero ones are folded into `sticky`
// to break ties. At scale 30, 250 drops to 2 on an exact tie with an even digit, while 251 becomes
// 3.
Decimal DecimalAccess::Fit(Wide magnitude, int scale, bool negative, bool sticky) {
    std::uint32_t roundingDigit = 0;
    while (scale > Decimal::maxScale || !magnitude.Fits96()) {
        if (scale == 0) throw DecimalOverflow("decimal overflow: the integer part needs more than 96 bits");
        sticky = sticky || roundingDigit != 0;
        // Once the magnitude is zero, further divisions could only lower the scale, so it jumps to
        // 28. What was dropped is then less than half a unit there and must not round up.
        if (magnitude.IsZero() && scale > Decimal::maxScale) {
            roundingDigit = 0;
            scale = Decimal::maxScale;
        } else {
            roundingDigit = magnitude.DivSmall(10);
            --scale;
        }
        const bool last = scale <= Decimal::maxScale && magnitude.Fits96();
        if (last && (roundingDigit > 5 || (roundingDigit == 5 && (sticky || magnitude.IsOdd())))) {
            // Rounding up can carry to exactly 2^96; the loop then drops one more digit, which
            // rounds that carry the same way a single rounding of the exact value would.
            magnitude.AddOne();
            roundingDigit = 0;
            sticky = true;
        }
    }
    return Make(magnitude.Low128(), scale, negative);
}

} // namespace engine
