/*
 * Writes small images to PNG in a scratch folder and reads them back through the display image
 * functions. A generated picture serves as known input: one test compares it after a round trip,
 * another halves its encoded bytes to get a broken file, and the last tries saves that must fail.
 * Failures are checked by both the result and the reason left in the string passed in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/image.h"
#include "tests/support/unique_temp_dir.h"

namespace {

class ImageTest : public ::testing::Test {
  protected:
    ImageTest() : dir_(test_support::UniqueTempDir("qx_image_")) {
        // Clears leftovers first, so the check that no file was written can't be upset by an old
        // one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ImageTest() override { std::filesystem::remove_all(dir_); }

    // Reads unformatted bytes, so whitespace values survive; a file that can't be opened gives an
    // empty vector.
    std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

// Every pixel differs and width differs from height, so swapped axes, flipped rows or mixed
// channels show up. All values fit a byte: (4, 2) gives 200, 200, 160, 135.
display::Image Pattern() {
    display::Image image(5, 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.Set(x, y,
                      {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                       static_cast<uint8_t>(200 - x * 10), static_cast<uint8_t>(255 - y * 60)});
        }
    }
    return image;
}

TEST_F(ImageTest, PngKeepsEveryPixelAndRowOrder) {
    display::Image image = Pattern();
    std::string why;
    ASSERT_TRUE(display::SavePng(image, dir_ / "p.png", &why)) << why;
    std::optional<display::Image> back = display::LoadImageFile(dir_ / "p.png", &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba);
    EXPECT_EQ(back->At(4, 2), glm::u8vec4(200, 200, 160, 135));
}

TEST_F(ImageTest, BadDataIsRefusedWithAReason) {
    std::string why;
    ASSERT_TRUE(display::SavePng(Pattern(), dir_ / "p.png", &why)) << why;
    std::vector<uint8_t> png = Bytes(dir_ / "p.png");
    const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    static const std::vector<uint8_t> kGarbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    for (const std::vector<uint8_t>* bytes : {&cut, &kGarbage}) {
        // Emptied each round so that a reason left by the previous input can't satisfy the check.
        why.clear();
        EXPECT_FALSE(display::DecodeImage(*bytes, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(display::DecodeImage({}, &why));
    EXPECT_FALSE(display::LoadImageFile(dir_ / "missing.png", &why));
    EXPECT_NE(why.find("missing.png"), std::string::npos);
}

TEST_F(ImageTest, SavingNothingOrIntoNoFolderFails) {
    std::string why;
    EXPECT_FALSE(display::SavePng(display::Image(), dir_ / "empty.png", &why));
    EXPECT_FALSE(display::SavePng(Pattern(), dir_ / "no" / "such" / "folder.png", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.png"));
}

}  // namespace
