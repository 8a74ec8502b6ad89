#pragma once
// Internal to the decimal library: the wide integers its exact intermediate results need. An
// aligned sum or a product of two 96-bit magnitudes reaches about 192 bits, so the slow paths work
// on 256 bits in 32-bit limbs; the fast paths stay in 128 bits.
#include "platform/decimal/Decimal.h"

#include <array>
#include <cstdint>

namespace engine {

__extension__ typedef unsigned __int128 U128;

inline constexpr U128 limit96 = U128(1) << 96;

inline constexpr std::array<U128, Decimal::maxScale + 1> pow10Table = [] {
    std::array<U128, Decimal::maxScale + 1> table{};
    U128 p = 1;
    for (auto& entry : table) {
        entry = p;
        p *= 10;
    }
    return table;
}();

// 10^k for a scale difference k in 0..maxScale.
inline constexpr U128 Pow10(int k) { return pow10Table[static_cast<std::size_t>(k)]; }

struct Wide {
    std::array<std::uint32_t, 8> limb{}; // least significant first

    static Wide From(U128 v) {
        Wide w;
        for (std::size_t i = 0; i < 4; ++i) w.limb[i] = static_cast<std::uint32_t>(v >> (32 * i));
        return w;
    }
    static Wide Product(U128 a, U128 b);

    bool Fits96() const {
        return limb[3] == 0 && limb[4] == 0 && limb[5] == 0 && limb[6] == 0 && limb[7] == 0;
    }
    bool IsZero() const;
    bool IsOdd() const { return (limb[0] & 1u) != 0; }
    U128 Low128() const;

    void MulSmall(std::uint32_t m);
    void MulPow10(int k);
    // Divides in place, returning the remainder.
    std::uint32_t DivSmall(std::uint32_t d);
    void AddOne();
    void Add(const Wide& b);
    void Sub(const Wide& b); // requires *this >= b
    static int Compare(const Wide& a, const Wide& b);
};

// The parts of a Decimal, for the library's own files.
struct DecimalAccess {
    static U128 Magnitude(const Decimal& d) { return (U128(d.hi_) << 64) | d.lo_; }
    static bool Negative(const Decimal& d) { return d.negative_; }
    // `magnitude` must be below 2^96 and `scale` within 0..28.
    static Decimal Make(U128 magnitude, int scale, bool negative) {
        Decimal d;
        d.lo_ = static_cast<std::uint64_t>(magnitude);
        d.hi_ = static_cast<std::uint32_t>(magnitude >> 64);
        d.scale_ = static_cast<std::uint8_t>(scale);
        d.negative_ = negative && magnitude != 0;
        return d;
    }
    // Brings an exact magnitude of any size within 96 bits and scale 28 by dropping trailing digits,
    // rounding half to even; `sticky` says non-zero digits below `magnitude` were already dropped.
    // Throws DecimalOverflow when the integer part alone does not fit.
    static Decimal Fit(Wide magnitude, int scale, bool negative, bool sticky = false);
};

} // namespace engine
