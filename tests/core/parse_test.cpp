/*
 * Checks the parsers that turn text into numbers, booleans, vectors and colors, and the formatters
 * that write two decimals. Malformed input does not raise an error but gives a fixed fallback:
 * zero, false, a zero vector or opaque black. Where QxUtils and QxStringUtils share a number
 * parser, both run on the same table of cases, so they cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/utils/qx_string_utils.h"
#include "core/utils/qx_utils.h"

using namespace core;

namespace {

// The name becomes part of the test's name, so it must be unique in its table and use only letters
// and digits.
struct IntCase {
    const char* name;
    std::string text;
    int32_t expected;
};

class ParseIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, GivesTheNumberOrZero) {
    const IntCase& c = GetParam();
    EXPECT_EQ(QxUtils::ParseInt(c.text), c.expected);
    EXPECT_EQ(QxStringUtils::ParseInt(c.text), c.expected);
}

// Spaces around a number are allowed, but anything else left over makes the whole text 0, so
// "12abc" is not 12. Values beyond 32 bits also give 0 and are neither clamped nor wrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntTest,
    testing::Values(
        IntCase{"Plain", "42", 42}, IntCase{"SpacesAround", " 42 ", 42},
        IntCase{"Negative", "-17", -17}, IntCase{"PlusSign", "+8", 8}, IntCase{"Empty", "", 0},
        IntCase{"OnlySpaces", "   ", 0}, IntCase{"DecimalPoint", "4.2", 0},
        IntCase{"DecimalComma", "4,2", 0}, IntCase{"Version", "1.0.0", 0},
        IntCase{"TrailingLetters", "12abc", 0}, IntCase{"InnerSpace", "1 2", 0},
        IntCase{"DoubleSign", "+-3", 0}, IntCase{"SignOnly", "-", 0}, IntCase{"Hex", "0x10", 0},
        IntCase{"Max", "2147483647", 2147483647}, IntCase{"Min", "-2147483648", INT32_MIN},
        IntCase{"JustOverMax", "2147483648", 0}, IntCase{"ElevenDigits", "12345678901", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseLongTest, Uses64Bits) {
    EXPECT_EQ(QxUtils::ParseLong("12345678901"), 12345678901LL);
    // One above the largest 64-bit value, so it overflows to 0, while the smallest value below is
    // still read exactly.
    EXPECT_EQ(QxUtils::ParseLong("9223372036854775808"), 0);
    EXPECT_EQ(QxUtils::ParseLong("-9223372036854775808"), INT64_MIN);
}

struct FloatCase {
    const char* name;
    std::string text;
    double expected;
};

class ParseFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTest, GivesTheNumberOrZero) {
    const FloatCase& c = GetParam();
    // The expected value is narrowed first, because this parser returns single precision and the
    // other one double.
    EXPECT_FLOAT_EQ(QxUtils::ParseFloat(c.text), static_cast<float>(c.expected));
    EXPECT_DOUBLE_EQ(QxStringUtils::ParseDouble(c.text), c.expected);
}

// Infinity, NaN and numbers too large for a double read as 0, so no such value reaches the caller.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFloatTest,
    testing::Values(FloatCase{"Decimal", "1.5", 1.5}, FloatCase{"Whole", "3", 3},
                    FloatCase{"Negative", "-0.25", -0.25}, FloatCase{"SpacesAround", " 2.5\t", 2.5},
                    FloatCase{"Exponent", "2e3", 2000}, FloatCase{"LeadingDot", ".5", 0.5},
                    FloatCase{"Empty", "", 0}, FloatCase{"DecimalComma", "1,5", 0},
                    FloatCase{"Letters", "abc", 0}, FloatCase{"TrailingJunk", "1.5x", 0},
                    FloatCase{"Infinity", "inf", 0}, FloatCase{"NotANumber", "nan", 0},
                    FloatCase{"OutOfRange", "1e999", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseFloatTest, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change how "1.5" reads.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous != nullptr ? previous : "C";
    // Where the locale is missing, the call changes nothing and the checks below run under the
    // current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    EXPECT_FLOAT_EQ(QxUtils::ParseFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(QxUtils::ParseFloat("1,5"), 0.0f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseBoolTest, OnlyTrueAndOneAreTrue) {
    EXPECT_TRUE(QxUtils::ParseBool("true"));
    EXPECT_TRUE(QxUtils::ParseBool("1"));
    // Unlike the number parsers, this one does not ignore spaces, and case matters.
    for (const char* text : {"True", "TRUE", " true", "yes", "2", "", "false", "0"}) {
        EXPECT_FALSE(QxUtils::ParseBool(text)) << text;
    }
}

TEST(ParseVectorTest, NeedsExactlyThePartsOfTheVector) {
    EXPECT_EQ(QxUtils::ParseVector3("1,2.5,-3"), glm::vec3(1, 2.5f, -3));
    // Semicolons separate as well, and the empty part between two of them is dropped, which leaves
    // 1, 2 and 3.
    EXPECT_EQ(QxStringUtils::ParseVector3("1;2;;3"), glm::vec3(1, 2, 3));
    EXPECT_EQ(QxUtils::ParseVector3("1,2"), glm::vec3(0));
    EXPECT_EQ(QxUtils::ParseVector3(""), glm::vec3(0));
    EXPECT_EQ(QxStringUtils::ParseVector2("4,5"), glm::vec2(4, 5));
    // Too many parts are refused like too few: the whole vector is zero, not its first two parts.
    EXPECT_EQ(QxStringUtils::ParseVector2("4,5,6"), glm::vec2(0));
    // A malformed part reads as 0, like any ParseFloat.
    EXPECT_EQ(QxUtils::ParseVector3("1,x,3"), glm::vec3(1, 0, 3));
}

TEST(ParseColorTest, DividesByTwoHundredFiftyFiveWithOpaqueAlpha) {
    glm::vec4 expected(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    EXPECT_EQ(QxUtils::ParseColor("255,128,0"), expected);
    EXPECT_EQ(QxUtils::ParseColor("255;128;;0"), expected);
    EXPECT_NEAR(QxUtils::ParseColor("255,128,0").g, 0.50196f, 1e-5f);
    // With a part missing, the whole color falls back to opaque black; the two valid parts are not
    // used.
    EXPECT_EQ(QxUtils::ParseColor("255,128"), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(QxUtils::ParseColor(""), glm::vec4(0, 0, 0, 1));
    // 510 / 255 = 2, so values above 255 give components above 1.
    EXPECT_EQ(QxUtils::ParseColor("510,0,0").r, 2.0f);  // not clamped
}

TEST(ToBackTest, FormatsTwoDecimals) {
    EXPECT_EQ(QxUtils::ToBack("1.5"), "1.50");
    EXPECT_EQ(QxUtils::ToBack("3"), "3.00");
    // The text is parsed first, so malformed input is formatted as zero.
    EXPECT_EQ(QxUtils::ToBack("abc"), "0.00");
    EXPECT_EQ(QxUtils::ToBack("1,5"), "0.00");
}

TEST(ToMoneyTextTest, TwoDecimalsRoundedWithoutASignOnZero) {
    EXPECT_EQ(QxUtils::ToMoneyText(0.01f * 30), "0.30");  // single precision: 0.300000012
    EXPECT_EQ(QxUtils::ToMoneyText(0.2f * 5), "1.00");
    EXPECT_EQ(QxUtils::ToMoneyText(2.345), "2.35");
    // Rounds to zero, and the minus sign goes with it; -1.5 below keeps its sign.
    EXPECT_EQ(QxUtils::ToMoneyText(-0.001), "0.00");
    EXPECT_EQ(QxUtils::ToMoneyText(-1.5), "-1.50");
    // The result has 301 digits before the point, so the formatter must cope with very long text.
    // Only the start is compared.
    EXPECT_EQ(QxUtils::ToMoneyText(1e300).substr(0, 4), "1000");
    EXPECT_EQ(QxUtils::ToMoneyText(std::nan("")), "0.00");
}

}  // namespace
