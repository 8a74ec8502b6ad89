// The browser build's quick parse of plain decimals must give strtof's and strtod's bits exactly,
// stop where they stop, and leave to them whatever it cannot do exactly.
#include "platform/web/include/DecimalFast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The size of T chooses the function: a float must come from strtof, since parsing as double and
// then narrowing would round twice and can differ in the last bit. The number of characters read
// goes into used.
template <class T> T Library(const std::string& text, std::size_t& used) {
    char* end = nullptr;
    const T value = sizeof(T) == 4 ? static_cast<T>(std::strtof(text.c_str(), &end))
                                   : static_cast<T>(std::strtod(text.c_str(), &end));
    used = static_cast<std::size_t>(end - text.c_str());
    return value;
}

// When the quick parse answers, its value and its end are the library's.
template <class T> bool AgreesOrDefers(const std::string& text) {
    T quick = 0;
    const char* end = scrapyard_web::DecimalFast(text.data(), text.data() + text.size(), quick);
    // Null means the quick parse leaves the text to the library, which counts as agreement.
    if (!end) return true;
    std::size_t used = 0;
    const T library = Library<T>(text, used);
    EXPECT_EQ(static_cast<std::size_t>(end - text.data()), used) << text;
    // Bits are compared, not values, because 0 and -0 are equal as numbers.
    EXPECT_EQ(std::memcmp(&quick, &library, sizeof(T)), 0) << text << ": " << quick << " vs " << library;
    return true;
}

TEST(DecimalFast, AgreesWithTheLibraryOnTheDecimalsTheGameWrites) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const int scale = static_cast<int>(random() % 12);
        // Odd rounds stay below 10^8 and even ones below 2 * 10^16. These limits lie past 2^24 and
        // 2^53, so both types also meet digits they cannot hold exactly.
        const unsigned long long digits = random() % (i % 2 ? 100000000ull : 20000000000000000ull);
        std::string text = std::to_string(digits);
        if (scale > 0) {
            // Pads with zeros so that one digit stands before the point: 7 with scale 3 becomes
            // 0007 and then 0.007.
            if (text.size() <= static_cast<std::size_t>(scale))
                text.insert(0, static_cast<std::size_t>(scale) + 1 - text.size(), '0');
            text.insert(text.size() - static_cast<std::size_t>(scale), ".");
        }
        if (random() % 2) text.insert(0, "-");
        AgreesOrDefers<float>(text);
        AgreesOrDefers<double>(text);
    }
}

TEST(DecimalFast, StopsWhereTheLibraryStopsAndDefersWhatItCannotDoExactly) {
    struct Case {
        const char* text;
        bool quick; // answered without the library
    };
    // The flags hold for float. 16777217 is 2^24 + 1, the first whole number a float cannot hold,
    // while the digits of 1677720.5 read as 16777205, just below 2^24. Exponents, words and a
    // missing leading digit are left to the library.
    const Case cases[] = {
        {"-0", true},        {"-0.0", true},
        {"5.", true},        {"1.2.3", true},
        {"12.5abc", true},   {"0.1", true},
        {"1677720.5", true}, {"3.402823", true},
        {"16777217", false}, {"0.00000000001", false},
        {"1e5", false},      {"2.5E-3", false},
        {".5", false},       {"-.5", false},
        {"-", false},        {"inf", false},
        {"nan", false},      {"", false},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        float value = 0;
        const bool answered =
            scrapyard_web::DecimalFast(text.data(), text.data() + text.size(), value) != nullptr;
        EXPECT_EQ(answered, c.quick) << text;
        AgreesOrDefers<float>(text);
        AgreesOrDefers<double>(text);
    }
    float zero = 1;
    scrapyard_web::DecimalFast("-0", std::strchr("-0", 0), zero);
    // The sign bit is asked for because a comparison with zero could not tell -0 from 0.
    EXPECT_TRUE(std::signbit(zero));
}

} // namespace
