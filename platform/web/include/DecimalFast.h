#pragma once
// The browser build's fast path for parsing floating-point text (FloatCharconv.h); apart so the
// desktop tests can hold it against the C library.
namespace scrapyard_web {

// Plain decimals ("-12.375", "0.5"), which the game parses every frame, without strtof: the C
// library's parse works in 128-bit floating point, done in software here. When the digits make an
// integer the type holds exactly and the power of ten is exact in it too, the one division rounds
// correctly, so the result is strtof's/strtod's to the bit. Anything else
// (more digits, an exponent, no digit before the point, inf, nan) returns null for the full parse.
template <class T> const char* DecimalFast(const char* first, const char* last, T& value) {
    constexpr int maxPower = sizeof(T) == 4 ? 10 : 22;
    constexpr unsigned long long maxDigits = sizeof(T) == 4 ? (1ull << 24) : (1ull << 53);
    if (first == last) return nullptr;
    const char* p = first + (*first == '-' ? 1 : 0);
    if (p == last || *p < '0' || *p > '9') return nullptr;
    unsigned long long digits = 0;
    int scale = 0;
    bool point = false;
    for (; p != last; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        if (digits > (maxDigits - 9) / 10) return nullptr;
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
        scale += point ? 1 : 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) return nullptr;
    if (scale > maxPower) return nullptr;
    T power = 1;
    for (int i = 0; i < scale; ++i) power *= 10;
    const T magnitude = static_cast<T>(digits) / power;
    value = *first == '-' ? -magnitude : magnitude;
    return p;
}

} // namespace scrapyard_web
