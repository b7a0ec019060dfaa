#pragma once

#include <chrono>
#include <string>

// Acting on another program's window on this test's X server (DISPLAY), as a person with a
// window manager would. Kept apart from the tests so Xlib's macros stay out of them.
namespace x_window {

// Waits up to `limit` for a window titled `title` and asks it to close (the window manager's
// close button: WM_DELETE_WINDOW). False, with why, when there is no display or no such window
// came in time.
bool CloseWhenShown(const std::string& title, std::chrono::milliseconds limit, std::string* why);

}  // namespace x_window
