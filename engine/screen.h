#pragma once

namespace engine {

// The screen the game draws on: its size in pixels and whether it is full screen. Headless the
// size is what was last set (720 x 1280, a portrait phone, at start); the windowed front end
// reads it. Main thread only.
class Screen {
  public:
    Screen() = delete;

    static int width();
    static int height();
    static bool full_screen();
    // Sets the size and mode; sizes below 1 are refused (nothing changes) and false returned.
    static bool SetResolution(int width, int height, bool full_screen);
};

}  // namespace engine
