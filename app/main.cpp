#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_options.h"
#include "app/first_scene.h"
#include "app/window_run.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/real_time_driver.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace {

volatile std::sig_atomic_t g_stop_requested = 0;

void RequestStop(int) {
    g_stop_requested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "qxgame: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return 2;
    }
    const app::AppOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.data_dir.empty()) {
        std::fprintf(stderr, "qxgame: no data folder: set HOME or pass --data-dir\n");
        return 2;
    }
    if (std::string why = app::WindowUnavailable(); options.window && !why.empty()) {
        std::fprintf(stderr, "qxgame: %s\n", why.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.data_dir, ec);
    if (ec || !std::filesystem::is_directory(options.data_dir)) {
        std::fprintf(stderr, "qxgame: cannot use data folder '%s': %s\n", options.data_dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    engine::app_paths::SetDataPath(options.data_dir);
    if (std::string error; !app::LoadStartupData(&error)) {
        std::fprintf(stderr, "qxgame: cannot start: %s\n", error.c_str());
        return 1;
    }
    engine::Scene scene;
    app::AppContext context{options.data_dir};
    scene.LoadScene(app::kFirstSceneName,
                    [&](engine::Scene& s) { app::BuildFirstScene(s, context); });

    int64_t frames = 0;
    if (options.window) {
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        int code = app::RunInWindow(
            scene, options, [] { return g_stop_requested == 0; }, &frames);
        if (code != 0) {
            return code;
        }
    } else if (options.frames) {
        engine::VirtualClockDriver driver(scene);
        driver.Run(*options.frames);
        frames = driver.frames();
    } else {
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        engine::RealTimeDriver driver(scene);
        driver.Run([] { return g_stop_requested == 0; });
        frames = driver.frames();
    }
    engine::log::Info("qxgame: stopped after " + std::to_string(frames) + " frames");
    return 0;
}
