#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"

namespace engine {
class Scene;
}

namespace app {

// Empty when this build can draw in a window; else why not, for a person (SDL2, SDL2_ttf,
// SDL2_image or OpenGL was missing when it was built).
std::string WindowUnavailable();

// The program's window: shows the scene after each frame and, in real-time play, turns the
// mouse and touches into the UI camera's finger. Drawing only reads the scene. Main thread
// only; at most one at a time.
class GameWindow {
  public:
    // Opens a window of options.window_size. Nothing, with the reason in `why`, when this build
    // has no window or the display cannot give one.
    static std::unique_ptr<GameWindow> Open(const AppOptions& options, std::string* why);
    virtual ~GameWindow() = default;

    // Shows the scene as it is and handles the window's events; with `pointer_input` the
    // mouse presses, moves and releases the finger for the next frame. Returns false once the
    // window has been closed.
    virtual bool ShowFrame(engine::Scene& scene, bool pointer_input) = 0;
    // Writes a PNG of the scene as it is now; false, with the reason in `why`, when it cannot.
    virtual bool Screenshot(const engine::Scene& scene, const std::filesystem::path& file,
                            std::string* why) = 0;
};

}  // namespace app
