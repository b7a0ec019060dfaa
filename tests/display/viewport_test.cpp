/*
 * Checks how a portrait screen is fitted into a window and how window points map back to screen
 * points. The fitting cases run as one parameterized test, comparing the four viewport fields
 * exactly. The mapping test takes its viewport from the same fitting function, so a wrong fit
 * shows up there as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/viewport.h"

namespace {

struct FitCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    glm::ivec2 framebuffer;
    glm::vec2 screen;
    display::Viewport expected;
};

class FitViewportTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitViewportTest, KeepsTheScreensShapeCentred) {
    const FitCase& c = GetParam();
    display::Viewport v = display::FitViewport(c.framebuffer, c.screen);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
}

// In the wider window height is the limit: 720 / 1280 = 0.5625, 720 * 0.5625 = 405 wide, and half
// of the 595 left over, 297.5, drops to 297. A zero side gives an all-zero viewport.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitViewportTest,
    ::testing::Values(
        FitCase{"SameShape", {405, 720}, {720, 1280}, {0, 0, 405, 720}},
        FitCase{"WiderWindowHasSideBars", {1000, 720}, {720, 1280}, {297, 0, 405, 720}},
        FitCase{"TallerWindowHasTopAndBottomBars", {405, 1000}, {720, 1280}, {0, 140, 405, 720}},
        FitCase{"NoWindowArea", {0, 720}, {720, 1280}, {0, 0, 0, 0}},
        FitCase{"NoScreenArea", {405, 720}, {0, 1280}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(WindowToScreenTest, FlipsRowsAndScalesIntoTheScreenBetweenTheBars) {
    const glm::ivec2 fb(1000, 720);
    const glm::vec2 screen(720, 1280);
    // The viewport covers window x from 297 to 702, so x maps to (x - 297) / 405 * 720: 702 gives
    // 720, and 10 on the bar gives about -510.
    display::Viewport v = display::FitViewport(fb, screen);
    // The viewport's top-left corner in the window is the screen's top-left (0, 1280).
    glm::vec2 top_left = display::WindowToScreen(v, fb, {297, 0}, screen);
    EXPECT_NEAR(top_left.x, 0, 1e-3);
    EXPECT_NEAR(top_left.y, 1280, 1e-3);
    glm::vec2 bottom_right = display::WindowToScreen(v, fb, {297 + 405, 720}, screen);
    EXPECT_NEAR(bottom_right.x, 720, 1e-3);
    EXPECT_NEAR(bottom_right.y, 0, 1e-3);
    glm::vec2 middle = display::WindowToScreen(v, fb, {297 + 202.5f, 360}, screen);
    EXPECT_NEAR(middle.x, 360, 1e-3);
    EXPECT_NEAR(middle.y, 640, 1e-3);
    // On a bar: outside the screen, so the UI camera finds nothing there.
    EXPECT_LT(display::WindowToScreen(v, fb, {10, 360}, screen).x, 0);
}

}  // namespace
