// The record's decimal next to the GNU library's 128-bit decimal float on the operations the game
// does most: adding speeds, comparing against limits and writing the record's numbers.
#include "platform/decimal/Decimal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__GNUC__) && !defined(__clang__) && __has_include(<decimal/decimal>)
#include <decimal/decimal>
// Clang defines __GNUC__ too, so it is excluded by name. Without this macro the decimal128 half
// below is not compiled and only the record's decimal is timed.
#define SCRAPYARD_BENCH_DECIMAL128 1
#endif

namespace {

// A power of two, so the wrap i % count is a cheap mask and adds little to the timed work.
constexpr std::size_t count = 1024;

// Values like the record's: a few digits, scales 0 to 3.
struct Sample {
    long long coefficient;
    // Digits after the point: coefficient 12345 with scale 2 is 123.45.
    int scale;
};
std::array<Sample, count> Samples() {
    std::array<Sample, count> samples{};
    // The fixed start gives the same values on each run and to both decimal types, so their times
    // can be compared.
    std::uint32_t x = 12345;
    for (Sample& s : samples) {
        x = x * 1664525u + 1013904223u;
        // The coefficient lies in 0 to 99999. The scale comes from higher bits because the lowest
        // two bits of this generator repeat every four steps.
        s = {static_cast<long long>(x % 100000u), static_cast<int>((x >> 20) % 4u)};
    }
    return samples;
}

std::array<engine::Decimal, count> Decimals() {
    std::array<engine::Decimal, count> values{};
    const auto samples = Samples();
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = std::to_string(samples[i].coefficient);
        const auto scale = static_cast<std::size_t>(samples[i].scale);
        // Pads so that a digit stands before the point: 7 with scale 2 becomes "007", then "0.07".
        if (text.size() <= scale) text.insert(0, scale + 1 - text.size(), '0');
        if (scale > 0) text.insert(text.size() - scale, ".");
        values[i] = engine::Decimal::Parse(text);
    }
    return values;
}

void DecimalAdd(benchmark::State& state) {
    const auto values = Decimals();
    std::size_t i = 0;
    for (auto _ : state) {
        // Neighbours are paired, the last with the first, so operands of different scales meet.
        // DoNotOptimize keeps the unused result from being dropped.
        benchmark::DoNotOptimize(values[i % count] + values[(i + 1) % count]);
        ++i;
    }
}
BENCHMARK(DecimalAdd);

void DecimalCompare(benchmark::State& state) {
    const auto values = Decimals();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i % count] < values[(i + 1) % count]);
        ++i;
    }
}
BENCHMARK(DecimalCompare);

void DecimalToString(benchmark::State& state) {
    const auto values = Decimals();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i++ % count].ToString());
    }
}
BENCHMARK(DecimalToString);

#ifdef SCRAPYARD_BENCH_DECIMAL128
using std::decimal::decimal128;

std::array<decimal128, count> Decimal128s() {
    std::array<decimal128, count> values{};
    const auto samples = Samples();
    // The exponent is the negated scale: 12345 with scale 2 is 12345 times ten to the power -2.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = std::decimal::make_decimal128(samples[i].coefficient, -samples[i].scale);
    return values;
}

// The GNU library has no text output for decimal128, so this is the comparable work done by hand:
// decode the x86 binary-integer encoding into coefficient and exponent, then write plain notation.
std::string ToText(decimal128 value) {
    __extension__ typedef unsigned __int128 U128;
    U128 bits;
    static_assert(sizeof bits == sizeof value);
    // Copying the bytes reads the representation without breaking the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 127) != 0;
    // The exponent is stored with 6176 added: scale 2 is held as 6174 and comes out as -2.
    const int exponent = static_cast<int>((bits >> 113) & 0x3FFF) - 6176;
    // Holds for finite values whose coefficient fits the low 113 bits, as the samples' do.
    U128 coefficient = bits & ((U128(1) << 113) - 1);
    // A 113-bit number has at most 35 digits, so the buffer suffices. It is filled from the end,
    // lowest digit first.
    char digits[48];
    char* p = digits + sizeof digits;
    // The test comes last so that zero still writes one "0".
    do {
        *--p = static_cast<char>('0' + static_cast<int>(coefficient % 10));
        coefficient /= 10;
    } while (coefficient != 0);
    std::string text(p, digits + sizeof digits);
    if (exponent < 0) {
        const auto scale = static_cast<std::size_t>(-exponent);
        // The same padding as in Decimals: 7 with exponent -3 becomes "0007", then "0.007".
        if (text.size() <= scale) text.insert(0, scale - text.size() + 1, '0');
        text.insert(text.size() - scale, ".");
    } else {
        text.append(static_cast<std::size_t>(exponent), '0');
    }
    return negative ? "-" + text : text;
}

void Decimal128Add(benchmark::State& state) {
    const auto values = Decimal128s();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i % count] + values[(i + 1) % count]);
        ++i;
    }
}
BENCHMARK(Decimal128Add);

void Decimal128Compare(benchmark::State& state) {
    const auto values = Decimal128s();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i % count] < values[(i + 1) % count]);
        ++i;
    }
}
BENCHMARK(Decimal128Compare);

void Decimal128ToString(benchmark::State& state) {
    const auto values = Decimal128s();
    std::size_t i = 0;
    for (auto _ : state) {
        // The time includes making and freeing the returned string.
        benchmark::DoNotOptimize(ToText(values[i++ % count]));
    }
}
BENCHMARK(Decimal128ToString);
#endif

} // namespace
