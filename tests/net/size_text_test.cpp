#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/download/size_text.h"

namespace {

struct SizeCase {
    int64_t received;
    int64_t size;
    const char* text;
};

class PackSizeTextTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PackSizeTextTest, ShowsOneRoundedDecimalInTheUnitOfTheSize) {
    EXPECT_EQ(net::PackSizeText(GetParam().received, GetParam().size), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackSizeTextTest,
    testing::Values(SizeCase{1310720, 2621440, "1.3M/2.5M"},    // 1.25 rounds away from zero
                    SizeCase{1572864, 10485760, "1.5M/10M"},    // no point for a whole number
                    SizeCase{512, 102400, ".5K/100K"},          // no digit before the point
                    SizeCase{0, 102400, "K/100K"},              // zero prints as nothing
                    SizeCase{1048575, 1048575, "1024K/1024K"},  // just below a mebibyte
                    SizeCase{1048576, 1048576, "1M/1M"},
                    SizeCase{40, 1000, "K/1K"}));  // 0.04 K rounds down to nothing

TEST(OneDecimalTextTest, RoundsTheLastDigitHalfAwayFromZero) {
    EXPECT_EQ(net::OneDecimalText(0.25), ".3");
    EXPECT_EQ(net::OneDecimalText(0.04), "");
    EXPECT_EQ(net::OneDecimalText(9.96), "10");
    EXPECT_EQ(net::OneDecimalText(-1.25), "-1.3");
}

}  // namespace
