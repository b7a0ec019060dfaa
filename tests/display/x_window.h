#pragma once

#include <chrono>
#include <string>

// Acting on another program's window on this test's X server (DISPLAY), as a person with a
// window manager would. Kept apart from the tests so Xlib's macros stay out of them.
namespace x_window {

// A colour as the screen shows it, 0..255 a channel.
struct Rgb {
    int r, g, b;
};

// Waits up to `limit` for a window titled `title` whose centre pixel shows `colour` (within 2
// a channel), so the program is drawing into it, and asks it to close (the window manager's
// close button: WM_DELETE_WINDOW). False, with why, when there is no display or no such window
// showed the colour in time.
bool CloseWhenShowing(const std::string& title, Rgb colour, std::chrono::milliseconds limit,
                      std::string* why);

}  // namespace x_window
