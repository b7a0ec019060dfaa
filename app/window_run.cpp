#include "app/window_run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "display/screen.h"
#include "engine/real_time_driver.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace app {

std::string WindowUnavailable() {
    return {};
}

int RunInWindow(engine::Scene& scene, const AppOptions& options,
                const std::function<bool()>& keep_running, int64_t* frames) {
    std::string why;
    // No waiting for the display's refresh: the real-time driver paces the frames itself, and
    // a run on the virtual clock goes as fast as it can draw.
    std::unique_ptr<display::Screen> screen = display::Screen::Open(
        {options.window_size.width, options.window_size.height, false, false, "qxgame"}, &why);
    if (screen == nullptr) {
        std::fprintf(stderr, "qxgame: %s\n", why.c_str());
        return 1;
    }
    if (options.frames) {
        engine::VirtualClockDriver driver(scene);
        screen->Present(scene);
        while (driver.frames() < *options.frames && screen->PumpEvents(scene, false) &&
               keep_running()) {
            driver.Step();
            screen->Present(scene);
        }
        *frames = driver.frames();
    } else {
        engine::RealTimeDriver driver(scene);
        // Called before each frame: show the one before, then take the input for the next.
        driver.Run([&] {
            screen->Present(scene);
            return screen->PumpEvents(scene, true) && keep_running();
        });
        *frames = driver.frames();
    }
    if (!options.screenshot.empty() && !screen->SaveScreenshot(scene, options.screenshot, &why)) {
        std::fprintf(stderr, "qxgame: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
