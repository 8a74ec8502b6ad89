#pragma once
// The exact base-10 number the game record is made of: a 96-bit unsigned magnitude, a sign and a
// power-of-ten scale 0..28. A value keeps the scale of its digits (8.50 stays 8.50, and prints so),
// which the stored records rely on; the arithmetic matches the 96-bit decimal those records were
// written with, so a value read, changed and written back comes out digit for digit the same.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A result whose integer part does not fit in 96 bits, or a conversion out of the target's range.
class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class DecimalDivideByZero : public std::domain_error {
public:
    DecimalDivideByZero() : std::domain_error("decimal division by zero") {}
};

// Text that is not a number ("Parse" takes exactly the JSON number grammar).
class DecimalFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Decimal {
public:
    static constexpr int maxScale = 28;
    // Longest text ToString can give: sign, 29 digits, point, and the "0." of a pure fraction.
    static constexpr std::size_t maxTextLength = 32;

    constexpr Decimal() = default;
    constexpr Decimal(int value) // NOLINT(google-explicit-constructor): ints mix freely, as in the record
        : lo_(value < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                        : static_cast<std::uint64_t>(value)),
          negative_(value < 0) {}

    // Throws DecimalFormatError on text outside the grammar and DecimalOverflow when the integer
    // part does not fit. Fraction digits beyond what 96 bits and scale 28 hold are rounded half to
    // even, as arithmetic results are.
    static Decimal Parse(std::string_view text);
    static std::optional<Decimal> TryParse(std::string_view text);

    // Plain notation with exactly the digits of the scale; never an exponent, never "-0".
    std::string ToString() const;
    // The same text without allocating; `out` must hold maxTextLength chars. Returns the length.
    std::size_t Format(char* out) const;

    int Scale() const { return scale_; }
    bool IsZero() const { return lo_ == 0 && hi_ == 0; }
    bool IsNegative() const { return negative_ && !IsZero(); }

    float ToFloat() const;        // nearest single
    double ToDouble() const;      // nearest double
    std::int32_t ToInt32() const; // the fraction dropped; throws DecimalOverflow outside 32 bits

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // By value, whatever the scales: 8.5 == 8.50, and 0 == -0.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return Compare(a, b) != 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }
    // -1, 0 or 1.
    static int Compare(const Decimal& a, const Decimal& b);

    // The raw parts, for tests and serialisers that need them: magnitude = hi * 2^64 + lo.
    std::uint64_t low64() const { return lo_; }
    std::uint32_t high32() const { return hi_; }

private:
    friend struct DecimalAccess;
    std::uint64_t lo_ = 0;
    std::uint32_t hi_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

} // namespace engine
