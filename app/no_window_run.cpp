#include <cstdio>

#include "app/window_run.h"

namespace app {

bool CanOpenWindow() {
    return false;
}

int RunInWindow(engine::Scene&, const AppOptions&, const std::function<bool()>&, int64_t* frames) {
    *frames = 0;
    std::fprintf(stderr,
                 "qxgame: this build has no window: SDL2, SDL2_ttf, SDL2_image or OpenGL was "
                 "missing when it was built (scripts/setup.sh installs them)\n");
    return 1;
}

}  // namespace app
