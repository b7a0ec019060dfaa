#include <cstdio>

#include "app/window_run.h"

namespace app {

std::string WindowUnavailable() {
    return "this build has no window: SDL2, SDL2_ttf, SDL2_image or OpenGL was missing when it "
           "was built (scripts/setup.sh installs them)";
}

int RunInWindow(engine::Scene&, const AppOptions&, const std::function<bool()>&, int64_t* frames) {
    *frames = 0;
    std::fprintf(stderr, "qxgame: %s\n", WindowUnavailable().c_str());
    return 1;
}

}  // namespace app
