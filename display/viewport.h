#pragma once

#include <glm/glm.hpp>

namespace display {

// A rectangle of a framebuffer in pixels, origin bottom-left (as OpenGL counts).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the game's screen of `screen` pixels (the UI camera's) is drawn in a framebuffer of
// `framebuffer` pixels: the largest rectangle of the screen's shape, centred, with bars on
// the two other sides. An empty rectangle for a framebuffer or screen of no area.
Viewport FitViewport(glm::ivec2 framebuffer, glm::vec2 screen);

// A point of the window in framebuffer pixels from its top-left corner (how mouse and touch
// report) as a point of the game's screen in its own pixels from its bottom-left corner (how
// the UI camera's pointer counts). Points on the bars lie outside 0..screen.
glm::vec2 WindowToScreen(const Viewport& viewport, glm::ivec2 framebuffer, glm::vec2 window_point,
                         glm::vec2 screen);

}  // namespace display
