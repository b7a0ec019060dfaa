#include "app/window_run.h"

#include "display/screen.h"
#include "display/sound_device.h"
#include "engine/log.h"

namespace app {
namespace {

class ScreenWindow final : public GameWindow {
  public:
    ScreenWindow(std::unique_ptr<display::Screen> screen,
                 std::unique_ptr<display::SoundDevice> sound)
        : screen_(std::move(screen)), sound_(std::move(sound)) {}

    bool ShowFrame(engine::Scene& scene, bool pointer_input) override {
        screen_->Present(scene);
        return screen_->PumpEvents(scene, pointer_input);
    }
    bool Screenshot(const engine::Scene& scene, const std::filesystem::path& file,
                    std::string* why) override {
        return screen_->SaveScreenshot(scene, file, why);
    }

  private:
    std::unique_ptr<display::Screen> screen_;
    std::unique_ptr<display::SoundDevice> sound_;  // nullptr: no audio device, silent
};

}  // namespace

std::string WindowUnavailable() {
    return {};
}

std::unique_ptr<GameWindow> GameWindow::Open(const AppOptions& options, std::string* why) {
    display::ScreenOptions screen;
    screen.width = options.window_size.width;
    screen.height = options.window_size.height;
    // No waiting for the display's refresh: the real-time driver paces the frames itself, and
    // a run on the virtual clock goes as fast as it can draw.
    screen.vsync = false;
    std::unique_ptr<display::Screen> opened = display::Screen::Open(screen, why);
    if (opened == nullptr) {
        return nullptr;
    }
    std::string no_sound;
    std::unique_ptr<display::SoundDevice> sound = display::SoundDevice::Open(&no_sound);
    if (sound == nullptr) {
        engine::log::Warning("qxgame: " + no_sound + "; the game goes on silent");
    }
    return std::make_unique<ScreenWindow>(std::move(opened), std::move(sound));
}

}  // namespace app
