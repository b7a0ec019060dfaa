/*
 * Serves builds without the window libraries: opening yields null and, when `why` is given, the
 * same fixed reason.
 */
#include "app/window_run.h"

namespace app {

std::string WindowUnavailable() {
    return "this build has no window: SDL2, SDL2_ttf, SDL2_image or OpenGL was missing when it "
           "was built (scripts/setup.sh installs them)";
}

std::unique_ptr<GameWindow> GameWindow::Open(const AppOptions&, std::string* why) {
    if (why != nullptr) {
        *why = WindowUnavailable();
    }
    return nullptr;
}

}  // namespace app
