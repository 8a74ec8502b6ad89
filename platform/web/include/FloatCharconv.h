#pragma once
// The browser build's C++ library (libc++ 14) has std::from_chars for integers only. The game
// parses floating-point text with it in several places, so the browser build is given these two
// overloads, on strtof/strtod, which round correctly too. Included before every source file.
#include "DecimalFast.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace scrapyard_detail {

template <class T, class Parse>
from_chars_result FromCharsFloating(const char* first, const char* last, T& value, Parse parse) {
    // from_chars takes no leading space or plus sign, and no hexadecimal without being asked.
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    const char* digits = first + (*first == '-' ? 1 : 0);
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = *first == '-' ? -T(0) : T(0);
        return {digits + 1, errc()};
    }
    if (const char* end = scrapyard_web::DecimalFast(first, last, value)) return {end, errc()};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

} // namespace scrapyard_detail

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return scrapyard_detail::FromCharsFloating(first, last, value,
                                               [](const char* s, char** e) { return strtof(s, e); });
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return scrapyard_detail::FromCharsFloating(first, last, value,
                                               [](const char* s, char** e) { return strtod(s, e); });
}

} // namespace std
