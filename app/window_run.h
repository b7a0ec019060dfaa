#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/app_options.h"

namespace engine {
class Scene;
}

namespace app {

// Empty when this build can draw in a window; else why not, for a person (SDL2, SDL2_ttf,
// SDL2_image or OpenGL was missing when it was built).
std::string WindowUnavailable();

// Runs `scene` in a window of options.window_size. With options.frames it runs that many frames
// on the virtual clock and ignores the mouse, so the run is exactly the headless one; without,
// it runs in real time with the mouse and touches as the finger, until the window is closed or
// `keep_running` turns false. Either way it shows every frame and stops early when the window
// is closed, then writes options.screenshot of the last frame when one is named. Sets
// `frames` to the frames run; returns the program's exit code (1 with a message on stderr when
// the window cannot open or the screenshot cannot be written).
int RunInWindow(engine::Scene& scene, const AppOptions& options,
                const std::function<bool()>& keep_running, int64_t* frames);

}  // namespace app
