/*
 * Fits the game's screen into a framebuffer and maps window points back through the fitted
 * rectangle.
 */
#include "display/viewport.h"

#include <algorithm>
#include <cmath>

namespace display {

Viewport FitViewport(glm::ivec2 framebuffer, glm::vec2 screen) {
    // Written as !(x > 0) so that a NaN size is refused too.
    if (framebuffer.x <= 0 || framebuffer.y <= 0 || !(screen.x > 0) || !(screen.y > 0)) {
        return {};
    }
    // The tighter side decides: a 405 x 720 screen in 1000 x 720 gets scale 1 and starts at x =
    // 297.
    float scale = std::min(static_cast<float>(framebuffer.x) / screen.x,
                           static_cast<float>(framebuffer.y) / screen.y);
    int w = std::max(1, static_cast<int>(std::lround(screen.x * scale)));
    int h = std::max(1, static_cast<int>(std::lround(screen.y * scale)));
    w = std::min(w, framebuffer.x);
    h = std::min(h, framebuffer.y);
    return {(framebuffer.x - w) / 2, (framebuffer.y - h) / 2, w, h};
}

glm::vec2 WindowToScreen(const Viewport& viewport, glm::ivec2 framebuffer, glm::vec2 window_point,
                         glm::vec2 screen) {
    if (viewport.width <= 0 || viewport.height <= 0) {
        return {-1, -1};
    }
    // Window points count down from the top, the viewport up from the bottom.
    float from_bottom = static_cast<float>(framebuffer.y) - window_point.y;
    return {(window_point.x - static_cast<float>(viewport.x)) * screen.x /
                static_cast<float>(viewport.width),
            (from_bottom - static_cast<float>(viewport.y)) * screen.y /
                static_cast<float>(viewport.height)};
}

}  // namespace display
