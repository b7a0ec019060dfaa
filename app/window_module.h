#pragma once

#include <memory>
#include <string>

#include "app/window_run.h"

namespace app {

// Opens the program's window through the window module, a shared library beside the program
// that holds the window stack (SDL2 and its libraries, OpenGL). It is loaded on the first call
// only, so a run without a window never maps those libraries. Nothing, with the reason in `why`,
// when this build has no window, the module cannot be loaded or the display gives no window.
std::unique_ptr<GameWindow> OpenGameWindow(const AppOptions& options, std::string* why);

// The module's entry, by this name: GameWindow::Open as a plain function.
using OpenGameWindowEntry = GameWindow* (*)(const AppOptions& options, std::string* why);
inline constexpr const char* kOpenGameWindowEntry = "qx_open_game_window";

}  // namespace app
