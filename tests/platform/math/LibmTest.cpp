// The C library's float and double functions as this program links them (our own, the same on
// every target): against the machine's long double functions, which stay the C library's, over
// many arguments, and at the special values C gives each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// How many floats (or doubles) lie between the value and the exact answer.
template <class T> double UlpsOff(T value, long double exact) {
    // NaN equals nothing, so it is matched by kind. The 1e30 stands for a plain mismatch and is
    // far beyond each limit used below.
    if (std::isnan(exact)) return std::isnan(value) ? 0.0 : 1e30;
    // An infinite or zero answer gives no useful unit to measure by, so the value has to equal it.
    // Minus zero equals zero here; the signs are checked in SpecialValuesAreCs.
    if (std::isinf(exact) || exact == 0.0L) return static_cast<long double>(value) == exact ? 0.0 : 1e30;
    const T rounded = static_cast<T>(exact);
    // The unit is the gap from the rounded answer to the next larger magnitude. For an exact 1.0f
    // that is 2^-23, so a result of 1 - 2^-24 counts as 0.5 off.
    const T ulp = std::nextafter(std::abs(rounded), std::numeric_limits<T>::infinity()) - std::abs(rounded);
    // The error is taken from the unrounded answer, so even a perfectly rounded result can score
    // up to 0.5. A limit of 1.0 therefore leaves little room beyond correct rounding.
    return static_cast<double>(std::abs(static_cast<long double>(value) - exact) /
                               static_cast<long double>(ulp));
}

// Arguments spread over many magnitudes, both signs, from a fixed sequence.
std::vector<double> Arguments(double from, double to, int count) {
    std::vector<double> out;
    // The start value must not be zero: shifts and xors of zero give zero, and the sequence would
    // never leave it.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // The top 53 bits fit a double exactly, so u lies in [0, 1). With to at 1e5, the entries
        // spread by magnitude run from 1e5 down to just above 0.1 and take no notice of from.
        const double u = static_cast<double>(state >> 11) * 0x1p-53;
        // Half spread evenly, half spread by magnitude (down to to/1e6).
        const double magnitude = (i % 2) ? from + (to - from) * u : to * std::pow(10.0, -6.0 * u);
        // Signs go in pairs (two plus, two minus) while the spread alternates, so both signs get
        // both kinds of spread.
        out.push_back((i % 4 < 2) ? magnitude : -magnitude);
    }
    return out;
}

struct Unary {
    const char* name;
    float (*f)(float);
    // Null where only the float version is checked. The worst double error then stays 0 and passes
    // its limit.
    double (*d)(double);
    long double (*exact)(long double);
    double from, to; // arguments in [from, to] and their negatives where the function takes them
    bool positiveOnly;
};

// The lambdas pick one overload each, and having no captures they convert to plain function
// pointers. The ranges keep answers finite and in the domain: asin and acos stop at 1, and exp at
// 80 gives about 5.5e34, below the largest float of about 3.4e38.
const Unary kUnary[] = {
    {"sin", [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); },
     [](long double x) { return sinl(x); }, 0, 1e5, false},
    {"cos", [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); },
     [](long double x) { return cosl(x); }, 0, 1e5, false},
    {"tan", [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); },
     [](long double x) { return tanl(x); }, 0, 1e3, false},
    {"asin", [](float x) { return std::asin(x); }, [](double x) { return std::asin(x); },
     [](long double x) { return asinl(x); }, 0, 1, false},
    {"acos", [](float x) { return std::acos(x); }, [](double x) { return std::acos(x); },
     [](long double x) { return acosl(x); }, 0, 1, false},
    {"atan", [](float x) { return std::atan(x); }, [](double x) { return std::atan(x); },
     [](long double x) { return atanl(x); }, 0, 1e6, false},
    {"exp", [](float x) { return std::exp(x); }, [](double x) { return std::exp(x); },
     [](long double x) { return expl(x); }, 0, 80, false},
    {"log", [](float x) { return std::log(x); }, [](double x) { return std::log(x); },
     [](long double x) { return logl(x); }, 1e-30, 1e30, true},
    {"exp2", [](float x) { return std::exp2(x); }, nullptr, [](long double x) { return exp2l(x); }, 0, 120,
     false},
    {"log2", [](float x) { return std::log2(x); }, nullptr, [](long double x) { return log2l(x); }, 1e-30,
     1e30, true},
    {"cbrt", [](float x) { return std::cbrt(x); }, nullptr, [](long double x) { return cbrtl(x); }, 0, 1e30,
     false},
};

TEST(Libm, FloatFunctionsAreWithinAUnitInTheLastPlaceAndDoubleOnesWithinAFew) {
    for (const Unary& u : kUnary) {
        double worstFloat = 0, worstDouble = 0;
        std::string worstAt;
        for (double a : Arguments(u.from, u.to, 20000)) {
            if (u.positiveOnly) a = std::abs(a);
            // The reference gets the same rounded float as the function under test, not the double
            // it came from. Otherwise the rounding of the argument would be counted as an error of
            // the function.
            const float x = static_cast<float>(a);
            const double offFloat = UlpsOff(u.f(x), u.exact(x));
            if (offFloat > worstFloat) worstFloat = offFloat, worstAt = std::to_string(x);
            if (u.d) worstDouble = std::max(worstDouble, UlpsOff(u.d(a), u.exact(a)));
        }
        EXPECT_LE(worstFloat, 1.0) << u.name << "f, worst at " << worstAt;
        EXPECT_LE(worstDouble, 4.0) << u.name;
    }
    double worst = 0;
    const std::vector<double> ys = Arguments(0, 1e4, 3000), xs = Arguments(0, 1e4, 3000);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Both lists come from the same fixed sequence and hold the same values, so x is taken in
        // steps of 7 to pair different entries. As 7 has no factor in common with 3000, each x is
        // still used once.
        const float y = static_cast<float>(ys[i]), x = static_cast<float>(xs[(i * 7) % xs.size()]);
        worst = std::max(worst, UlpsOff(std::atan2(y, x), atan2l(y, x)));
        // Divided by 4 so that the double version, which may be 4 units off, can share the limit
        // of 1.0 with the float results.
        worst = std::max(worst, UlpsOff(std::atan2(ys[i], xs[i]), atan2l(ys[i], xs[i])) / 4);
        worst = std::max(worst, UlpsOff(std::hypot(y, x), hypotl(y, x)));
        // Bullet's damping: a factor below one to the power of a step.
        const float base = static_cast<float>(std::abs(ys[i]) / 1e4),
                    step = static_cast<float>(std::abs(xs[i]) / 100);
        worst = std::max(worst, UlpsOff(std::pow(base, step), powl(base, step)));
        // The exponent is the float nearest to a third, the same number on both sides. For a
        // negative x both results are NaN, which UlpsOff counts as no error.
        worst = std::max(worst, UlpsOff(std::pow(x, 1.0f / 3), powl(x, 1.0f / 3)));
    }
    EXPECT_LE(worst, 1.0) << "atan2, hypot or pow";
}

// Hidden from the compiler, which would work out a call on a constant itself.
float O(float v) {
    volatile float hidden = v;
    return hidden;
}

TEST(Libm, SpecialValuesAreCs) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float value, expected;
    };
    // Results are compared exactly, so the expected constants are the floats nearest to the true
    // answers. exp of 100 is about 2.7e43, too large for a float, and must become infinity. pow
    // gives 1 for any base to the power 0 and for base 1 to any power, even when the other
    // argument is NaN.
    const Case cases[] = {
        {"sin -0", std::sin(O(-0.0f)), -0.0f},
        {"sin inf", std::sin(O(inf)), nan},
        {"cos 0", std::cos(O(0.0f)), 1.0f},
        {"asin 1", std::asin(O(1.0f)), 1.57079637f},
        {"asin 1.5", std::asin(O(1.5f)), nan},
        {"acos -1", std::acos(O(-1.0f)), 3.14159274f},
        {"acos 1", std::acos(O(1.0f)), 0.0f},
        {"atan2 +0 -0", std::atan2(O(0.0f), O(-0.0f)), 3.14159274f},
        {"atan2 -0 +0", std::atan2(O(-0.0f), O(0.0f)), -0.0f},
        {"atan2 -1 0", std::atan2(O(-1.0f), O(0.0f)), -1.57079637f},
        {"atan2 inf -inf", std::atan2(O(inf), O(-inf)), 2.35619450f},
        {"atan2 1 -inf", std::atan2(O(1.0f), O(-inf)), 3.14159274f},
        {"atan2 nan 1", std::atan2(O(nan), O(1.0f)), nan},
        {"exp -inf", std::exp(O(-inf)), 0.0f},
        {"exp 100", std::exp(O(100.0f)), inf},
        {"exp2 -3", std::exp2(O(-3.0f)), 0.125f},
        {"log2 1/1024", std::log2(O(1.0f / 1024)), -10.0f},
        {"log 0", std::log(O(0.0f)), -inf},
        {"log -1", std::log(O(-1.0f)), nan},
        {"cbrt -27", std::cbrt(O(-27.0f)), -3.0f},
        {"pow nan 0", std::pow(O(nan), O(0.0f)), 1.0f},
        {"pow 1 nan", std::pow(O(1.0f), O(nan)), 1.0f},
        {"pow -1 inf", std::pow(O(-1.0f), O(inf)), 1.0f},
        {"pow 0.5 -inf", std::pow(O(0.5f), O(-inf)), inf},
        {"pow -0 -3", std::pow(O(-0.0f), O(-3.0f)), -inf},
        {"pow -0 3", std::pow(O(-0.0f), O(3.0f)), -0.0f},
        {"pow -0 2", std::pow(O(-0.0f), O(2.0f)), 0.0f},
        {"pow -2 3", std::pow(O(-2.0f), O(3.0f)), -8.0f},
        {"pow -2 0.5", std::pow(O(-2.0f), O(0.5f)), nan},
        {"pow -inf -3", std::pow(O(-inf), O(-3.0f)), -0.0f},
        {"pow 2 10", std::pow(O(2.0f), O(10.0f)), 1024.0f},
        {"hypot nan inf", std::hypot(O(nan), O(inf)), inf},
    };
    for (const Case& c : cases) {
        // A NaN fails every equality test, even against itself, so these cases need isnan.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.value)) << c.what << " gave " << c.value;
        } else {
            EXPECT_EQ(c.value, c.expected) << c.what;
            // Minus zero equals plus zero, so the check above would let a wrong sign through. It
            // matters in cases such as pow(-0, 3), which is -0, beside pow(-0, 2), which is +0.
            EXPECT_EQ(std::signbit(c.value), std::signbit(c.expected)) << c.what << ": the sign of zero";
        }
    }
    double s = 0, c = 0;
    // Volatile for the same reason as in O: the call has to happen at run time.
    volatile double huge = 1e300;
    sincos(huge, &s, &c);
    EXPECT_LE(std::abs(s), 1.0);
    // No exact sine is known here, so only the identity is checked. It fails if the angle is not
    // brought down to a small one before the series is worked out.
    EXPECT_NEAR(s * s + c * c, 1.0, 1e-12) << "a huge angle still gives a point on the circle";
}

} // namespace
