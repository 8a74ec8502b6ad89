/*
 * Checks decimal arithmetic, rounding, overflow, comparison, parsing, printing and conversion with
 * tables of decimal texts. The arithmetic tables go through Apply, which parses both operands and
 * runs the chosen operator; the result is then compared as printed text. That way the scale, the
 * count of fraction digits, is checked along with the value, which == would not do because 8.5
 * equals 8.50. The limits probed are 96 bits of digits, a scale of at most 28 and half-to-even
 * rounding. The tests share no changing state, so their order does not matter.
 */
#include "platform/decimal/Decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace engine {
namespace {

// 2^96 - 1, the largest whole number 96 bits of digits can hold. The tables step just past it to
// force a rounding or an overflow.
const char* const maxValue = "79228162514264337593543950335";

Decimal D(const char* text) {
    return Decimal::Parse(text);
}

// Operands are texts because a binary literal cannot hold 0.1 exactly, and because the text also
// fixes the scale: "8.50" starts with two places, "8.5" with one.
struct ArithmeticCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;
};

// Division is the default branch, so a new operator needs its own case before a table may use it.
Decimal Apply(const ArithmeticCase& c) {
    switch (c.op) {
    case '+':
        return D(c.a) + D(c.b);
    case '-':
        return D(c.a) - D(c.b);
    case '*':
        return D(c.a) * D(c.b);
    default:
        return D(c.a) / D(c.b);
    }
}

// A sum takes the larger scale (8.50 + 0.5 = 9.00) and a product adds the scales (1.10 * 1.1 has 2
// + 1 = 3 places, 1.210). A quotient that ends stays short, as 6 / 2 = 3, but keeps the dividend's
// places in 1.00 / 2 = 0.50. One that does not end fills the digits: 1 / 3 stops at scale 28, 100
// / 3 at 27 places because one more digit would pass 96 bits.
TEST(Decimal, ArithmeticIsExactAndKeepsTheScaleOfItsDigits) {
    const ArithmeticCase cases[] = {
        {"8.50", '+', "0.5", "9.00"},
        {"8", '+', "0.5", "8.5"},
        {"9.5", '-', "3", "6.5"},
        {"8.50", '-', "8.5", "0.00"},
        {"0.5", '-', "8", "-7.5"},
        {"-1.25", '+', "1.25", "0.00"},
        {"0.1", '+', "0.2", "0.3"},
        {"2.5", '*', "100", "250.0"},
        {"-0.5", '*', "0", "0.0"},
        {"1.10", '*', "1.1", "1.210"},
        {"5", '/', "2", "2.5"},
        {"1.00", '/', "2", "0.50"},
        {"6", '/', "2", "3"},
        {"10", '/', "0.5", "20"},
        {"5", '/', "2", "2.5"},
        {"-7", '/', "4", "-1.75"},
        {"0", '/', "-3", "0"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"1", '/', "7", "0.1428571428571428571428571429"},
        {"2", '/', "0.0000000000000000000000000003", "6666666666666666666666666666.7"},
        // (8 - 3) / 2 * 100, the wheel speed of a fresh record
        {"2.5", '*', "100", "250.0"},
    };
    for (const ArithmeticCase& c : cases)
        EXPECT_EQ(Apply(c).ToString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
}

// The exact result is rounded once, with the dropped digits seen as a whole. 25e-28 * 0.1 leaves
// 2.5 units of 1e-28 and goes to the even 2, 3.5 goes to 4, while 25e-28 * 0.11 leaves 2.75 and
// goes to 3. Near the top, maxValue - 0.5 ends in 334.5 and goes to 334.
TEST(Decimal, DigitsBeyondNinetySixBitsRoundHalfToEven) {
    const ArithmeticCase cases[] = {
        {"0.0000000000000000000000000025", '*', "0.1", "0.0000000000000000000000000002"},
        {"0.0000000000000000000000000035", '*', "0.1", "0.0000000000000000000000000004"},
        {"0.0000000000000000000000000025", '*', "0.11", "0.0000000000000000000000000003"},
        {"7.9228162514264337593543950335", '*', "7.9228162514264337593543950335",
         "62.771017353866807638357894230"},
        {maxValue, '+', "0.4", maxValue},
        {maxValue, '-', "0.5", "79228162514264337593543950334"},
        {"1.0000000000000000000000000001", '+', "10", "11.000000000000000000000000000"},
        {"1.0000000000000000000000000005", '+', "10", "11.000000000000000000000000000"},
        {"1.0000000000000000000000000015", '+', "10", "11.000000000000000000000000002"},
        // rounding carries to 2^96 and costs one more digit
        {"7922816251426433759354395033.5", '+', "0.05", "7922816251426433759354395034"},
        {"1", '/', maxValue, "0"},
    };
    for (const ArithmeticCase& c : cases)
        EXPECT_EQ(Apply(c).ToString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
}

TEST(Decimal, ResultsWhoseIntegerPartDoesNotFitThrow) {
    // Here an expected text without a first character means the case must throw. maxValue + 0.5 is
    // a tie whose even neighbour is 2^96, one too many, so it overflows although maxValue + 0.4
    // does not. 1 / 1e-28 gives 1e28, which fits, but 1e29 is above the limit of about 7.9e28.
    const ArithmeticCase cases[] = {
        {maxValue, '+', "1", ""},
        {maxValue, '+', "0.5", ""},
        {"-79228162514264337593543950335", '-', "1", ""},
        {maxValue, '*', "2", ""},
        {"281474976710656", '*', "281474976710656", ""}, // 2^48 * 2^48
        {maxValue, '/', "0.5", ""},
        {"1", '/', "0.0000000000000000000000000001", "10000000000000000000000000000"},
        {"10", '/', "0.0000000000000000000000000001", ""},
    };
    for (const ArithmeticCase& c : cases) {
        if (*c.expected)
            EXPECT_EQ(Apply(c).ToString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
        else
            EXPECT_THROW(Apply(c), DecimalOverflow) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // A zero divisor is recognised whatever its scale, and 0 / 0 reports the same error as 1 / 0.
    EXPECT_THROW(D("1") / D("0.00"), DecimalDivideByZero);
    EXPECT_THROW(Decimal(0) / Decimal(0), DecimalDivideByZero);
}

// Scales must be evened out before digits are compared. The hardest pair has the same 96 bits of
// digits at scales 28 and 0: bringing maxValue to scale 28 takes 57 digits, so the comparison
// cannot be done within 96 bits.
TEST(Decimal, ComparesByValueWhateverTheScales) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"8.5", "8.50", 0},
        {"0", "-0.000", 0},
        {"-0", "0", 0},
        {"250.0", "250", 0},
        {"-1", "0.5", -1},
        {"-2", "-1.5", -1},
        {"0.0000000000000000000000000001", "0", 1},
        {"7.9228162514264337593543950335", maxValue, -1},
        {"1.0000000000000000000000000001", "1", 1},
        {"8.4999999999", "8.5", -1},
    };
    for (const Case& c : cases) {
        const Decimal a = D(c.a), b = D(c.b);
        EXPECT_EQ(Decimal::Compare(a, b), c.expected) << c.a << " vs " << c.b;
        // Swapping the operands must flip the sign exactly, so Compare has to return -1, 0 or 1
        // and not just some negative or positive number.
        EXPECT_EQ(Decimal::Compare(b, a), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(a != b, c.expected != 0);
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(a <= b, c.expected <= 0);
        EXPECT_EQ(a > b, c.expected > 0);
        EXPECT_EQ(a >= b, c.expected >= 0);
    }
}

// The resulting scale is the count of fraction digits less the exponent, kept within 0 to 28.
// "1.50e1" gives 2 - 1 = 1 and prints 15.0; "1E2" gives -2, so two zeros are appended and the
// scale is 0.
TEST(Decimal, ParsesTheJsonNumberGrammarExactly) {
    struct Case {
        const char* text;
        const char* printed;
        int scale;
    };
    // The long cases show that digits far to the right still count: 0.25 units would tie, but a 1
    // many places later breaks the tie upward from 2 to 3. Exponents too long for a 64-bit integer
    // must not wrap round: a huge negative one gives zero at scale 28, and a zero stays 0 under a
    // huge positive one.
    const Case cases[] = {
        {"8", "8", 0},
        {"8.50", "8.50", 2},
        {"-0.5", "-0.5", 1},
        {"0", "0", 0},
        {"-0", "0", 0},
        {"-0.00", "0.00", 2},
        {"0.00", "0.00", 2},
        {"2.5E1", "25", 0},
        {"2.5e+1", "25", 0},
        {"1e-2", "0.01", 2},
        {"1.50e1", "15.0", 1},
        {"1E2", "100", 0},
        {"0e5", "0", 0},
        {"0.0010", "0.0010", 4},
        {maxValue, maxValue, 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335", 28},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        // more fraction digits than scale 28 holds: rounded, half to even
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002", 28},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002", 28},
        {"0.000000000000000000000000000250000000000000000000000000000000000001",
         "0.0000000000000000000000000003", 28},
        {"1.23456789012345678901234567895", "1.2345678901234567890123456790", 28},
        {"1e-40", "0.0000000000000000000000000000", 28},
        {"0.0e-40", "0.0000000000000000000000000000", 28},
        {"1e-99999999999999999999", "0.0000000000000000000000000000", 28},
        {"0e99999999999999999999", "0", 0},
        {"7922816251426433759354395033.55", "7922816251426433759354395034", 0},
    };
    for (const Case& c : cases) {
        const Decimal d = Decimal::Parse(c.text);
        EXPECT_EQ(d.ToString(), c.printed) << c.text;
        EXPECT_EQ(d.Scale(), c.scale) << c.text;
        // This equality ignores the scale, so the scale is only checked on the result of Parse.
        EXPECT_EQ(Decimal::TryParse(c.text), d) << c.text;
    }
}

// Parse and TryParse must agree on what is refused: where one throws, the other returns an empty
// optional, for bad grammar and for values out of range alike.
TEST(Decimal, RejectsTextOutsideTheGrammarOrTheRange) {
    const char* const garbage[] = {"",    "-",     "+1",  "01",    "00",   "-01", ".5",   "5.",
                                   "1e",  "1e+",   "1E-", " 1",    "1 ",   "1,5", "0x10", "NaN",
                                   "inf", "1.2.3", "--1", "1e2.5", "1..2", "e5",  "1f",   "1\n"};
    for (const char* text : garbage) {
        EXPECT_THROW(Decimal::Parse(text), DecimalFormatError) << '"' << text << '"';
        EXPECT_FALSE(Decimal::TryParse(text).has_value()) << '"' << text << '"';
    }
    // The explicit length of 4 passes the zero byte on to the parser; a plain C string would end
    // before it and read as a valid 8.5.
    EXPECT_THROW(Decimal::Parse(std::string_view("8.5\0", 4)), DecimalFormatError);
    // Range is judged after rounding, so maxValue with ".5" fails because the tie goes up to 2^96.
    // 8e28 has as many digits as maxValue but is larger.
    const char* const outOfRange[] = {"79228162514264337593543950336",
                                      "-79228162514264337593543950336",
                                      "79228162514264337593543950335.5",
                                      "100000000000000000000000000000",
                                      "1e29",
                                      "8e28",
                                      "1e99999999999999999999"};
    for (const char* text : outOfRange) {
        EXPECT_THROW(Decimal::Parse(text), DecimalOverflow) << text;
        EXPECT_FALSE(Decimal::TryParse(text).has_value()) << text;
    }
    try {
        Decimal::Parse("12abc");
        FAIL() << "no error";
    } catch (const DecimalFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("\"12abc\""), std::string::npos) << e.what();
    }
}

// Negation and multiplication must drop the sign of a zero yet keep its scale, hence -0.00 prints
// as 0.00. INT_MIN is included because its magnitude does not fit an int.
TEST(Decimal, PrintsPlainNotationWithoutNegativeZero) {
    struct Case {
        Decimal value;
        const char* printed;
    };
    const Case cases[] = {
        {Decimal(), "0"},
        {Decimal(INT_MIN), "-2147483648"},
        {Decimal(INT_MAX), "2147483647"},
        {-Decimal(0), "0"},
        {-D("0.00"), "0.00"},
        {-D("2.50"), "-2.50"},
        {-(-D("2.50")), "2.50"},
        {D("-1") * D("0.0"), "0.0"},
        {D("0.0000000000000000000000000001") * Decimal(-1), "-0.0000000000000000000000000001"},
        {D("1e28"), "10000000000000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.printed);
}

// The single case is 1 + 2^-24 plus 1e-28. A double cannot hold that last digit, which is why
// ToFloat must round straight from the decimal digits.
TEST(Decimal, ConvertsToFloatDoubleAndInt) {
    EXPECT_EQ(D("8.5").ToFloat(), 8.5f);
    EXPECT_EQ(D("0.1").ToFloat(), 0.1f);
    EXPECT_EQ(D("-2.5").ToDouble(), -2.5);
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D(maxValue).ToDouble(), 79228162514264337593543950335.0);
    // Just above the midpoint between 1 and the next single: through a double it would round to 1.
    EXPECT_EQ(D("1.0000000596046447753906250001").ToFloat(), 1.00000012f);

    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // The fraction is cut toward zero before the range is judged, so 2147483647.9 is still INT_MAX
    // while 2147483648 throws.
    const Case cases[] = {{"0", 0},
                          {"-0.5", 0},
                          {"8.99", 8},
                          {"-8.99", -8},
                          {"2147483647.9", INT_MAX},
                          {"-2147483648.9", INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(D(c.text).ToInt32(), c.expected) << c.text;
    for (const char* text : {"2147483648", "-2147483649", maxValue})
        EXPECT_THROW(D(text).ToInt32(), DecimalOverflow) << text;
}

// Runs 8 + 0.5 = 8.5, - 3 = 5.5, / 2 = 2.75, * 100 = 275.00; the two places come from the quotient
// and survive the product.
TEST(Decimal, CompoundAssignmentsMatchTheOperators) {
    Decimal speed = D("8");
    speed += D("0.5");
    speed -= D("3");
    speed /= Decimal(2);
    speed *= Decimal(100);
    EXPECT_EQ(speed.ToString(), "275.00");
}

} // namespace
} // namespace engine
