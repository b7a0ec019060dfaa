#include "app/window_module.h"

// The window module's one entry (see app/window_module.h); the caller owns the window.
extern "C" __attribute__((visibility("default"))) app::GameWindow* qx_open_game_window(
    const app::AppOptions& options, std::string* why) {
    return app::GameWindow::Open(options, why).release();
}
