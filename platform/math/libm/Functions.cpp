// The C library's transcendental functions, our own, linked into every program in place of the
// machine's. A recorded session must replay to the same report on another machine: the desktop's
// libm and the browser's give different last bits for the same sinf, cosf or powf (the desktop's
// even picks another variant at run time, by the processor), and Bullet turns every body with them
// each step, so a record from one drifts on the other within a second of turning. These are plain
// double arithmetic, +, -, *, / and sqrt only, all of which every target rounds the same, and this
// file is compiled without contraction into fused multiply-adds. The physics library calls them
// by their C names, so defining those names here is what reaches it, on the desktop (the shared
// library binds to the executable's definition) and in the browser (the linker takes ours before
// the archive's) alike.
//
// Accuracy: the float functions are within one unit in the last place; the double ones within a
// few, which is as good as anything here needs. Special values (NaN, infinities, signed zeros,
// the pow cases) follow C.
// No <cmath>: its declarations of these names would clash with the definitions, and nothing of
// the C library's arithmetic is wanted here. sqrt and fmod are exact in every C library (the
// compiler's own builtins stand in for them).
#include <cstddef>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592653589793116;
constexpr double kHalfPi = 1.5707963267948965580;
constexpr double kTwoOverPi = 0.63661977236758138243;
// pi/2 in three pieces of 33 bits each, so k times the first two is exact for |k| < 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01; // 32 bits: k * kLn2Hi is exact
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kNaN = __builtin_nan("");
constexpr double kInf = __builtin_inf();

std::uint64_t Bits(double x) {
    return __builtin_bit_cast(std::uint64_t, x);
}
double FromBits(std::uint64_t u) {
    return __builtin_bit_cast(double, u);
}

// 1/n for the series below, worked out by the compiler (which rounds a constant division as the
// processor would), so no series divides at run time.
template <std::size_t N> struct Reciprocals {
    double of[N + 1] = {};
    constexpr Reciprocals() {
        for (std::size_t n = 1; n <= N; ++n) of[n] = 1.0 / static_cast<double>(n);
    }
};
constexpr Reciprocals<25> kOneOver;

// 1/n!, each a correctly rounded constant (n! itself is exact in a double this far).
struct InverseFactorials {
    double of[15] = {};
    constexpr InverseFactorials() {
        double factorial = 1.0;
        for (std::size_t n = 0; n < 15; ++n) {
            if (n > 0) factorial *= static_cast<double>(n);
            of[n] = 1.0 / factorial;
        }
    }
};
constexpr InverseFactorials kInverseFactorial;

bool IsNaN(double x) {
    return x != x;
}
bool IsInf(double x) {
    return x == kInf || x == -kInf;
}
bool SignBit(double x) {
    return (Bits(x) >> 63) != 0;
}
double Abs(double x) {
    return FromBits(Bits(x) & ~(std::uint64_t{1} << 63));
}
double CopySign(double magnitude, double sign) {
    return FromBits((Bits(magnitude) & ~(std::uint64_t{1} << 63)) | (Bits(sign) & (std::uint64_t{1} << 63)));
}

// The nearest whole number (halves away from zero), for |x| < 2^52.
double Nearest(double x) {
    const double t = static_cast<double>(static_cast<std::int64_t>(Abs(x) + 0.5));
    return CopySign(t, x);
}

double Floor(double x) {
    if (!(Abs(x) < 0x1p52)) return x; // whole already, or NaN
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t > x ? t - 1.0 : t;
}

double Sqrt(double x) {
    return __builtin_sqrt(x);
}

// x times 2^e, exactly where the result is normal; through two steps where it is not.
double Scale(double x, int e) {
    while (e > 1000) {
        x *= FromBits(std::uint64_t{2023} << 52); // 2^1000
        e -= 1000;
    }
    while (e < -1000) {
        x *= FromBits(std::uint64_t{23} << 52); // 2^-1000
        e += 1000;
    }
    return x * FromBits(static_cast<std::uint64_t>(1023 + e) << 52);
}

// sin and cos of r in [-pi/4, pi/4]: their series, which there are exact to double precision.
double SinKernel(double r) {
    const double z = r * r;
    return r + r * z *
                   (-1.0 / 6 +
                    z * (1.0 / 120 +
                         z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                                     z * (1.0 / 6227020800.0 +
                                                                          z * (-1.0 / 1307674368000.0)))))));
}

double CosKernel(double r) {
    const double z = r * r;
    return 1.0 + z * (-0.5 + z * (1.0 / 24 +
                                  z * (-1.0 / 720 +
                                       z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                                                               z * (1.0 / 479001600.0 +
                                                                    z * (-1.0 / 87178291200.0 +
                                                                         z * (1.0 / 20922789888000.0))))))));
}

// x = r + q * pi/2 with r in about [-pi/4, pi/4]; returns q mod 4. Past 2^19 the angle is first
// taken modulo 2 pi (fmod is exact, so the same everywhere); angles that large are numbers with no
// meaning as angles anyway.
int Reduce(double x, double& r) {
    if (Abs(x) >= 524288.0) x = __builtin_fmod(x, 2.0 * kPi);
    // Adding 1.5 * 2^52 rounds to a whole number (ties to even, as every target rounds), which
    // then sits in the low bits.
    constexpr double kShift = 0x1.8p52;
    const double shifted = x * kTwoOverPi + kShift;
    const double k = shifted - kShift;
    r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return static_cast<int>(Bits(shifted) & 3);
}

void SinCos(double x, double& s, double& c) {
    if (IsNaN(x) || IsInf(x)) {
        s = c = kNaN;
        return;
    }
    // Small angles straight away: keeps sin(-0) = -0 and tiny values exact.
    if (Abs(x) < 1e-8) {
        s = x;
        c = 1.0;
        return;
    }
    double r;
    const int q = Reduce(x, r);
    const double sr = SinKernel(r), cr = CosKernel(r);
    switch (q) {
    case 0:
        s = sr, c = cr;
        break;
    case 1:
        s = cr, c = -sr;
        break;
    case 2:
        s = -sr, c = -cr;
        break;
    default:
        s = -cr, c = sr;
        break;
    }
}

// atan of t in [0, 1]: reduced to |u| <= tan(pi/12) by atan(t) = pi/6 + atan((t sqrt3 - 1) / (t + sqrt3)),
// then its series.
double AtanUnit(double t) {
    constexpr double kSqrt3 = 1.73205080756887719318;
    constexpr double kSixthPi = 0.52359877559829881566;
    double base = 0.0;
    if (t > 0.26794919243112270) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        base = kSixthPi;
    }
    const double z = t * t;
    double sum = 1.0 / 25;
    for (int n = 23; n >= 3; n -= 2) sum = kOneOver.of[static_cast<std::size_t>(n)] - z * sum;
    return base + (t - t * z * sum);
}

// atan of x for any double.
double Atan(double x) {
    if (IsNaN(x)) return x;
    const double a = Abs(x);
    if (a < 1e-9) return x;
    const double r = a > 1.0 ? kHalfPi - AtanUnit(1.0 / a) : AtanUnit(a);
    return CopySign(r, x);
}

double Atan2(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return x + y;
    const double ay = Abs(y), ax = Abs(x);
    double a;
    if (y == 0.0)
        a = SignBit(x) ? kPi : 0.0;
    else if (x == 0.0 || IsInf(ay))
        a = IsInf(ax) ? (SignBit(x) ? 3.0 * kPi / 4 : kPi / 4) : kHalfPi;
    else if (IsInf(ax))
        a = SignBit(x) ? kPi : 0.0;
    else {
        // Ratios past 2^60 either way are the axis itself to double precision.
        const double e = ay > ax ? kHalfPi - Atan(ax / ay) : Atan(ay / ax);
        a = SignBit(x) ? kPi - e : e;
    }
    return CopySign(a, y);
}

double Asin(double x) {
    if (IsNaN(x) || Abs(x) > 1.0) return kNaN;
    return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (IsNaN(x) || Abs(x) > 1.0) return kNaN;
    return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

// ForFloat: to the precision a float answer needs (Bullet's damping calls powf for every moving
// body each step), in fewer terms.
template <bool ForFloat = false> double Exp(double x) {
    if (IsNaN(x)) return x;
    if (x > 709.8) return kInf;
    if (x < -745.2) return 0.0;
    constexpr double kShift = 0x1.8p52, kOneOverLn2 = 1.44269504088896338700;
    const double k = (x * kOneOverLn2 + kShift) - kShift;
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    // e^r, |r| <= ln2 / 2: its series to r^14 reaches double precision (to r^11 a float's).
    constexpr std::size_t kLast = ForFloat ? 11 : 14;
    double sum = kInverseFactorial.of[kLast];
    for (std::size_t n = kLast; n-- > 0;) sum = kInverseFactorial.of[n] + r * sum;
    return Scale(sum, static_cast<int>(k));
}

// log x = e ln 2 + log m, with m in [sqrt(1/2), sqrt(2)): the two parts, for x > 0 and finite.
template <bool ForFloat = false> double LogOfMantissa(double x, int& e) {
    e = 0;
    if (x < 0x1p-1000) {
        x *= 0x1p100;
        e = -100;
    }
    const std::uint64_t u = Bits(x);
    e += static_cast<int>((u >> 52) & 0x7ff) - 1023;
    double m = FromBits((u & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
    if (m > 1.41421356237309504880) {
        m *= 0.5;
        ++e;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0), z = s * s;
    constexpr int kLast = ForFloat ? 17 : 25;
    double sum = 1.0 / kLast;
    for (int n = kLast - 2; n >= 3; n -= 2) sum = kOneOver.of[static_cast<std::size_t>(n)] + z * sum;
    return 2.0 * (s + s * z * sum);
}

template <bool ForFloat = false> double Log(double x) {
    if (IsNaN(x) || x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (IsInf(x)) return x;
    int e;
    const double logM = LogOfMantissa<ForFloat>(x, e);
    return e * kLn2Hi + (logM + e * kLn2Lo);
}

// Whole powers of two give their exponent exactly.
double Log2(double x) {
    if (IsNaN(x) || x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (IsInf(x)) return x;
    int e;
    const double logM = LogOfMantissa(x, e);
    return e + logM / kLn2;
}

// Whole exponents give their power of two exactly.
double Exp2(double x) {
    if (IsNaN(x)) return x;
    if (x > 1024.0) return kInf;
    if (x < -1075.0) return 0.0;
    const double k = Nearest(x);
    return Scale(Exp((x - k) * kLn2), static_cast<int>(k));
}

double Cbrt(double x) {
    if (IsNaN(x) || IsInf(x) || x == 0.0) return x;
    const double r = Exp(Log(Abs(x)) / 3.0);
    // One Newton step takes the last bits off the exp-log round trip.
    return CopySign(r - (r * r * r - Abs(x)) / (3.0 * r * r), x);
}

// Whether y is a whole number, and then whether it is odd.
bool IsWhole(double y) {
    return Floor(y) == y;
}
bool IsOdd(double y) {
    return IsWhole(y) && Abs(y) < 0x1p53 && __builtin_fmod(y, 2.0) != 0.0;
}

template <bool ForFloat = false> double Pow(double x, double y) {
    if (y == 0.0 || x == 1.0) return 1.0;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (IsInf(y)) {
        const double ax = Abs(x);
        if (ax == 1.0) return 1.0;
        return (ax > 1.0) == (y > 0.0) ? kInf : 0.0;
    }
    if (x == 0.0) {
        const bool odd = IsOdd(y);
        if (y < 0.0) return odd ? CopySign(kInf, x) : kInf;
        return odd ? x : 0.0;
    }
    if (IsInf(x)) {
        const bool odd = IsOdd(y);
        if (x > 0.0) return y > 0.0 ? kInf : 0.0;
        if (y > 0.0) return odd ? -kInf : kInf;
        return odd ? -0.0 : 0.0;
    }
    double sign = 1.0;
    if (x < 0.0) {
        if (!IsWhole(y)) return kNaN;
        if (IsOdd(y)) sign = -1.0;
        x = -x;
    }
    return sign * Exp<ForFloat>(y * Log<ForFloat>(x));
}

float ToFloat(double x) {
    return static_cast<float>(x);
}

} // namespace

extern "C" {

float sinf(float x) {
    double s, c;
    SinCos(x, s, c);
    return ToFloat(s);
}
float cosf(float x) {
    double s, c;
    SinCos(x, s, c);
    return ToFloat(c);
}
void sincosf(float x, float* s, float* c) {
    double sd, cd;
    SinCos(x, sd, cd);
    *s = ToFloat(sd);
    *c = ToFloat(cd);
}
float tanf(float x) {
    double s, c;
    SinCos(x, s, c);
    return ToFloat(s / c);
}
float asinf(float x) {
    return ToFloat(Asin(x));
}
float acosf(float x) {
    return ToFloat(Acos(x));
}
float atanf(float x) {
    return ToFloat(Atan(x));
}
float atan2f(float y, float x) {
    return ToFloat(Atan2(y, x));
}
float expf(float x) {
    return ToFloat(Exp<true>(x));
}
float logf(float x) {
    return ToFloat(Log<true>(x));
}
float powf(float x, float y) {
    return ToFloat(Pow<true>(x, y));
}
float exp2f(float x) {
    return ToFloat(Exp2(x));
}
float log2f(float x) {
    return ToFloat(Log2(x));
}
float cbrtf(float x) {
    return ToFloat(Cbrt(x));
}
float hypotf(float x, float y) {
    if (IsInf(x) || IsInf(y)) return __builtin_inff();
    // Squares of floats neither overflow nor lose bits in a double.
    return ToFloat(Sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

double sin(double x) {
    double s, c;
    SinCos(x, s, c);
    return s;
}
double cos(double x) {
    double s, c;
    SinCos(x, s, c);
    return c;
}
void sincos(double x, double* s, double* c) {
    SinCos(x, *s, *c);
}
double tan(double x) {
    double s, c;
    SinCos(x, s, c);
    return s / c;
}
double asin(double x) {
    return Asin(x);
}
double acos(double x) {
    return Acos(x);
}
double atan(double x) {
    return Atan(x);
}
double atan2(double y, double x) {
    return Atan2(y, x);
}
double exp(double x) {
    return Exp(x);
}
double log(double x) {
    return Log(x);
}
double pow(double x, double y) {
    return Pow(x, y);
}

} // extern "C"
