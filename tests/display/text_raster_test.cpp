/*
 * Renders short strings through a font file and judges the images by their size, ink and colour,
 * not against stored pictures. The fixture opens a new raster for each test, and an assertion that
 * fails there ends the test before its body can use a null raster. Rendering gives an optional
 * image, so the tests that measure images first assert that they exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/text_raster.h"

namespace {

// Pixels whose coverage is more than half.
int Inked(const display::Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            n += image.At(x, y).a > 128 ? 1 : 0;
        }
    }
    return n;
}

class TextRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::optional<std::filesystem::path> font = display::TextRaster::DefaultFontFile();
        ASSERT_TRUE(font) << "the font the setup installs is missing";
        std::string why;
        raster_ = display::TextRaster::Open(*font, &why);
        ASSERT_NE(raster_, nullptr) << why;
    }
    std::unique_ptr<display::TextRaster> raster_;
};

TEST_F(TextRasterTest, WhiteGlyphsSizedByTheFontSize) {
    std::optional<display::Image> small = raster_->Render("LEVEL 1", 20, 0);
    std::optional<display::Image> big = raster_->Render("LEVEL 1", 40, 0);
    ASSERT_TRUE(small && big);
    EXPECT_GE(small->height, 20);
    EXPECT_LT(small->height, 30);
    // Twice the font size must give about twice the width: a ratio from 1.75 to 2.25 passes.
    EXPECT_NEAR(static_cast<double>(big->width) / small->width, 2.0, 0.25);
    EXPECT_GT(Inked(*small), 50);
    for (int y = 0; y < small->height; ++y) {
        for (int x = 0; x < small->width; ++x) {
            glm::u8vec4 p = small->At(x, y);
            // Partly covered edge pixels must be pure white too, with coverage held in alpha
            // alone; the colour of fully transparent pixels is not checked.
            if (p.a > 0) {
                ASSERT_EQ(glm::u8vec3(p), glm::u8vec3(255)) << x << "," << y;
            }
        }
    }
}

TEST_F(TextRasterTest, BreaksLinesAtBreaksAndAtTheWrapWidth) {
    std::optional<display::Image> one = raster_->Render("one two three", 20, 0);
    std::optional<display::Image> broken = raster_->Render("one\ntwo", 20, 0);
    std::optional<display::Image> wrapped = raster_->Render("one two three", 20, 70);
    ASSERT_TRUE(one && broken && wrapped);
    // Two pixels of slack: if one line is 24 high, two must reach 46.
    EXPECT_GE(broken->height, 2 * one->height - 2);
    EXPECT_LE(wrapped->width, 70);
    // At 70 pixels each of the three words needs its own line.
    EXPECT_GE(wrapped->height, 3 * one->height - 3);
    // A word wider than the wrap width stays whole on its line.
    std::optional<display::Image> word = raster_->Render("LEVEL", 20, 0);
    std::optional<display::Image> narrow = raster_->Render("LEVEL", 20, 10);
    ASSERT_TRUE(word && narrow);
    EXPECT_EQ(narrow->height, word->height);
}

TEST_F(TextRasterTest, NothingForEmptyTextAndNoFontForAFileThatIsNone) {
    EXPECT_FALSE(raster_->Render("", 20, 0));
    std::string why;
    // On Linux this path exists but holds plain text, so opening fails on the content.
    EXPECT_EQ(display::TextRaster::Open("/proc/self/status", &why), nullptr);
    EXPECT_NE(why.find("/proc/self/status"), std::string::npos);
}

}  // namespace
