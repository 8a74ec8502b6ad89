// Decimal text in and out: the JSON number grammar in, plain notation out.
#include "platform/decimal/Decimal.h"

#include "platform/decimal/DecimalWide.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Lets Parse and TryParse share one reader: Parse turns the two failures into different
// exceptions, TryParse turns both into an empty optional.
enum class ParseStatus { Ok, Syntax, Overflow };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits beyond these decide only the rounding: 58 digits hold 29 integer digits and 29 more, one
// past what scale 28 keeps, and still fit in 256 bits.
constexpr int keptDigits = 58;
// Holding the written exponent here keeps its accumulation within 64 bits however many digits
// follow the `e`, and lets Build narrow the scale to int.
constexpr std::int64_t exponentCap = 100000;

struct Scanned {
    bool negative = false;
    Wide digits;               // the significant digits kept, leading zeros skipped
    int kept = 0;              // how many digits `digits` holds
    bool sticky = false;       // a non-zero digit was dropped past `keptDigits`
    std::int64_t exponent = 0; // value = digits * 10^exponent
};

// Adds one digit while keeping value = digits * 10^exponent. Leading zeros are not stored, but
// after the point each still lowers the exponent: 0.05 ends as digits 5, exponent -2.
void TakeDigit(Scanned& s, char c, bool fraction) {
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (s.kept == 0 && digit == 0) {
        if (fraction) --s.exponent;
        return;
    }
    if (s.kept < keptDigits) {
        s.digits.MulSmall(10);
        s.digits.Add(Wide::From(digit));
        ++s.kept;
        if (fraction) --s.exponent;
    } else {
        // Past the limit a digit only matters for rounding, so it is remembered as zero or
        // non-zero. A dropped integer digit also raises the exponent, because the kept digits then
        // stand one place higher.
        s.sticky = s.sticky || digit != 0;
        if (!fraction) ++s.exponent;
    }
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool Scan(std::string_view text, Scanned& s) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') {
        s.negative = true;
        ++i;
    }
    if (i >= n || !IsDigit(text[i])) return false;
    // A leading 0 is consumed alone. In 012 the 1 is then neither a point nor an exponent, and the
    // final length check rejects the text.
    if (text[i] == '0') {
        ++i;
    } else {
        for (; i < n && IsDigit(text[i]); ++i) TakeDigit(s, text[i], false);
    }
    if (i < n && text[i] == '.') {
        if (++i >= n || !IsDigit(text[i])) return false;
        for (; i < n && IsDigit(text[i]); ++i) TakeDigit(s, text[i], true);
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        bool expNegative = false;
        if (++i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        // Rejects an exponent without digits, such as `1e` or `1e+`.
        if (i >= n || !IsDigit(text[i])) return false;
        std::int64_t e = 0;
        for (; i < n && IsDigit(text[i]); ++i) e = std::min(exponentCap, e * 10 + (text[i] - '0'));
        s.exponent += expNegative ? -e : e;
    }
    // The whole text must be used up, so trailing spaces or other characters make it a syntax
    // error.
    return i == n;
}

// Turns scanned digits into a Decimal, altering `s.digits` on the way. A scanned zero drops its
// sign, so -0 reads as 0.
ParseStatus Build(Scanned& s, Decimal& out) {
    if (s.kept == 0) {
        // Zero keeps the scale its digits give, as far as 28 goes.
        const std::int64_t scale = std::clamp<std::int64_t>(-s.exponent, 0, Decimal::maxScale);
        out = DecimalAccess::Make(0, static_cast<int>(scale), false);
        return ParseStatus::Ok;
    }
    // The first kept digit is not zero, so the value is at least 10^(kept + exponent - 1). 1e29
    // stops here (1 + 29 = 30); 9e28 passes and is refused by Fit. The test also bounds the
    // multiplication below to at most 10^28.
    if (s.kept + s.exponent > 29) return ParseStatus::Overflow; // at least 10^29 > 2^96
    std::int64_t scale = -s.exponent;
    if (scale < 0) {
        s.digits.MulPow10(static_cast<int>(-scale));
        scale = 0;
    }
    // Fit reports overflow by throwing; catching it here lets TryParse return an empty optional
    // for such input.
    try {
        out = DecimalAccess::Fit(s.digits, static_cast<int>(std::min<std::int64_t>(scale, exponentCap)),
                                 s.negative, s.sticky);
    } catch (const DecimalOverflow&) {
        return ParseStatus::Overflow;
    }
    return ParseStatus::Ok;
}

ParseStatus ParseText(std::string_view text, Decimal& out) {
    Scanned s;
    if (!Scan(text, s)) return ParseStatus::Syntax;
    return Build(s, out);
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t shown = 64;
    std::string q = "\"";
    q.append(text.substr(0, shown));
    if (text.size() > shown) q += "...";
    return q + "\"";
}

// Writes the digits of `v` ending at `end`, returning where they start.
char* WriteDigits(U128 v, char* end) {
    // Splitting at 10^19 leaves two parts that each fit 64 bits, so the digit loops avoid 128-bit
    // division.
    constexpr std::uint64_t chunk = 10000000000000000000ull; // 10^19
    auto low = static_cast<std::uint64_t>(v % chunk);
    auto high = static_cast<std::uint64_t>(v / chunk); // below 10^10 for 96-bit values
    char* p = end;
    do {
        *--p = static_cast<char>('0' + low % 10);
        low /= 10;
    } while (low != 0);
    // With a high part present, the low part must fill all 19 places. For 10^19 + 5 the loop above
    // writes 5, 18 zeros go before it, and then the 1.
    if (high != 0) {
        while (p > end - 19) *--p = '0';
        do {
            *--p = static_cast<char>('0' + high % 10);
            high /= 10;
        } while (high != 0);
    }
    return p;
}

} // namespace

Decimal Decimal::Parse(std::string_view text) {
    Decimal d;
    switch (ParseText(text, d)) {
    case ParseStatus::Ok:
        return d;
    case ParseStatus::Overflow:
        throw DecimalOverflow("number out of the decimal range (about 7.9e28): " + Quoted(text));
    case ParseStatus::Syntax:
        break;
    }
    throw DecimalFormatError("not a number: " + Quoted(text));
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    Decimal d;
    if (ParseText(text, d) != ParseStatus::Ok) return std::nullopt;
    return d;
}

// Writes no terminating null; callers must use the returned length.
std::size_t Decimal::Format(char* out) const {
    char digits[40];
    char* const end = digits + sizeof digits;
    const char* start = WriteDigits(DecimalAccess::Magnitude(*this), end);
    auto count = static_cast<int>(end - start);
    char* p = out;
    if (IsNegative()) *p++ = '-';
    // No digit lies left of the point, so a 0 is written there and the gap after the point is
    // padded: magnitude 5 at scale 2 gives 0.05. Zero has the single digit 0, so at scale 2 it
    // gives 0.00.
    if (count <= scale_) {
        *p++ = '0';
        *p++ = '.';
        for (int i = count; i < scale_; ++i) *p++ = '0';
        std::memcpy(p, start, static_cast<std::size_t>(count));
        p += count;
    } else {
        // The last `scale_` digits form the fraction: 850 at scale 2 has one whole digit and gives
        // 8.50.
        const int whole = count - scale_;
        std::memcpy(p, start, static_cast<std::size_t>(whole));
        p += whole;
        if (scale_ > 0) {
            *p++ = '.';
            std::memcpy(p, start + whole, static_cast<std::size_t>(scale_));
            p += scale_;
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::string Decimal::ToString() const {
    char text[maxTextLength];
    return std::string(text, Format(text));
}

} // namespace engine
