#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "display/gl_renderer.h"
#include "display/image.h"
#include "display/viewport.h"

namespace engine {
class Scene;
}

namespace display {

struct ScreenOptions {
    int width = 405;  // the window's size in pixels
    int height = 720;
    bool hidden = false;  // draw without showing the window (tools, benchmarks)
    bool vsync = true;    // showing a frame waits for the display's refresh
    std::string title = "qxgame";
};

// The game's screen: a window with an OpenGL context that draws a scene as it is (the 3D view
// of its camera, then its UI through the UI camera, scaled to fit with bars) and hands the
// mouse and touches to the UI camera's pointer, as the scripted finger would be. Drawing only
// reads the scene. One at a time; main thread only; not copyable.
class Screen {
  public:
    // Opens the window. Nothing, with the reason in `why`, when there is no display, no
    // OpenGL 3.3, or no font.
    static std::unique_ptr<Screen> Open(const ScreenOptions& options, std::string* why);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Draws the scene as it is now and shows it.
    void Present(const engine::Scene& scene);
    // Draws the scene as it is now and returns the pixels (the window's size), not shown.
    Image Capture(const engine::Scene& scene);
    // Capture written as a PNG file. False, with the reason in `why`, when it cannot be written.
    bool SaveScreenshot(const engine::Scene& scene, const std::filesystem::path& path,
                        std::string* why);

    // Handles the window's waiting events. With `pointer_input`, a press, move and release of
    // the left mouse button or of one finger become the UI camera's pointer steps for the next
    // frame, and the window gaining or losing the focus goes to engine::application::FocusChanged.
    // Returns false once the window has been asked to close (it stays false).
    bool PumpEvents(engine::Scene& scene, bool pointer_input);

    // What drawing the last frame shown or captured asked OpenGL for.
    GlRenderer::FrameCounts last_frame_counts() const { return renderer_->last_counts(); }

    // The window's drawing size in pixels.
    glm::ivec2 framebuffer_size() const;
    // Where the scene's game screen lies in the window.
    Viewport ViewportFor(const engine::Scene& scene) const;

  private:
    struct Sdl;
    explicit Screen(std::unique_ptr<Sdl> sdl);
    void FeedPointer(engine::Scene& scene, glm::vec2 window_point, int kind);

    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<GlRenderer> renderer_;
    bool closed_ = false;
    bool pressed_ = false;
    std::optional<int64_t> finger_;
};

// The image of a texture path as the resources name textures: "<path>.png", else ".jpg", under
// the resources folder; nothing for a path that is not a safe relative path or names no image.
std::optional<Image> LoadResourceImage(const std::string& path);

}  // namespace display
