/*
 * Checks the text helpers: MD5 digests, format checks, JSON conversion and enum lookup by name.
 * Bad input is expected to come back as false or an empty optional, not as an exception. Fruit and
 * Record exist only to give the templates a type to work on.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/utils/qx_string_utils.h"
#include "core/utils/qx_utils.h"

using namespace core;

enum class Fruit { Apple, Pear };

// StringToEnum finds the names here, so the specialisation must come before its first use with
// Fruit.
template <>
struct core::QxEnumNames<Fruit> {
    // The size must match the list: a larger one would add an empty name that maps to Apple.
    static constexpr std::array<std::pair<std::string_view, Fruit>, 2> kNames{
        {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}}};
};

namespace {

struct Record {
    int level = 0;
    std::string name;
};
// Generates the JSON conversions for Record. Reading requires both keys, as a missing one throws
// inside the library.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, level, name)

TEST(Md5Test, GivesTheLowerCaseHexDigest) {
    EXPECT_EQ(QxUtils::GetMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(QxUtils::GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A digest whose bytes include values below 16 keeps their leading zeros.
    EXPECT_EQ(QxStringUtils::GetMD5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Bytes above 0x7F are negative where char is signed. Sixteen digest bytes at two digits each
    // must still give 32 characters.
    EXPECT_EQ(QxUtils::GetMD5("\xE4\xBD\xA0\xE5\xA5\xBD").size(), 32u);
}

TEST(StringValidationTest, Digits) {
    EXPECT_TRUE(QxStringUtils::IsNumeric("0123"));
    EXPECT_FALSE(QxStringUtils::IsNumeric(""));
    EXPECT_FALSE(QxStringUtils::IsNumeric("12a"));
    EXPECT_TRUE(QxStringUtils::IsQQ("12345"));
    // Unlike IsNumeric, this refuses a leading zero, and the next line shows that four digits are
    // too few.
    EXPECT_FALSE(QxStringUtils::IsQQ("01234"));
    EXPECT_FALSE(QxStringUtils::IsQQ("1234"));
    EXPECT_TRUE(QxStringUtils::IsPositiveInt("7"));
    EXPECT_FALSE(QxStringUtils::IsPositiveInt("0"));
    EXPECT_FALSE(QxStringUtils::IsPositiveInt("-7"));
}

TEST(StringValidationTest, EmailAndAccountNames) {
    EXPECT_TRUE(QxStringUtils::IsEmail("ann.lee@mail.example.org"));
    EXPECT_TRUE(QxStringUtils::IsEmail("say: bob@host.io!"));  // not anchored
    EXPECT_FALSE(QxStringUtils::IsEmail("a@b.c"));             // shorter than 6
    EXPECT_FALSE(QxStringUtils::IsEmail("no address here"));
    // A long hostile text is refused quickly instead of exhausting the matcher.
    EXPECT_FALSE(QxStringUtils::IsEmail(std::string(100000, 'a') + "@"));
    EXPECT_TRUE(QxStringUtils::IsNumericAndLetter("Player01"));
    EXPECT_FALSE(QxStringUtils::IsNumericAndLetter(""));
    EXPECT_FALSE(QxStringUtils::IsNumericAndLetter("pass word"));
    EXPECT_EQ(QxStringUtils::CentReplaceToUsd("99 Cent, 5 Cent"), "99 USD, 5 USD");
}

TEST(JsonTextTest, RoundTripsAndRejectsBadText) {
    std::string text = QxStringUtils::JsonSerialize(Record{3, "ann"});
    auto back = QxStringUtils::JsonDeserialize<Record>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->level, 3);
    EXPECT_EQ(back->name, "ann");
    EXPECT_FALSE(QxStringUtils::JsonDeserialize<Record>("").has_value());
    EXPECT_FALSE(QxStringUtils::JsonDeserialize<Record>("{broken").has_value());
    // Well-formed JSON with the wrong value types fails at conversion, not at parsing, and must
    // also give an empty optional.
    EXPECT_FALSE(QxStringUtils::JsonDeserialize<Record>(R"({"level":"x","name":1})").has_value());
}

TEST(StringToEnumTest, MatchesNamesExactly) {
    EXPECT_EQ(QxStringUtils::StringToEnum<Fruit>("Pear"), Fruit::Pear);
    EXPECT_FALSE(QxStringUtils::StringToEnum<Fruit>("pear").has_value());
    EXPECT_FALSE(QxStringUtils::StringToEnum<Fruit>("Plum").has_value());
}

}  // namespace
