#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_options.h"
#include "app/driver/headless_game.h"
#include "app/driver/run_recorder.h"
#include "app/driver/script.h"
#include "app/driver/sound_trace.h"
#include "app/driver/trace_path.h"
#include "app/driver/trace_writer.h"
#include "app/game_session.h"
#include "app/login_start.h"
#include "app/window_module.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/real_time_driver.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace {

volatile std::sig_atomic_t g_stop_requested = 0;

void RequestStop(int) {
    g_stop_requested = 1;
}

int CannotStart(const std::string& why) {
    std::fprintf(stderr, "qxgame: %s\n", why.c_str());
    return app::kExitCannotStart;
}

// The screenshot of the run's last frame, when one was asked for.
int WriteLastScreenshot(const app::AppOptions& options, app::GameWindow* window,
                        const engine::Scene& scene) {
    if (window == nullptr || options.screenshot.empty()) {
        return app::kExitOk;
    }
    std::string why;
    return window->Screenshot(scene, options.screenshot, &why) ? app::kExitOk : CannotStart(why);
}

// A script or a frame count: the virtual clock, through the headless driver. A window only
// shows the frames (the mouse is not the finger), so the run is the same as without it.
int RunHeadless(const app::AppOptions& options, std::ostream* trace, app::GameWindow* window) {
    std::string script_text;
    if (!options.script.empty()) {
        std::string why;
        std::optional<std::string> text = app::ReadScriptFile(options.script, &why);
        if (!text) {
            return CannotStart(why);
        }
        script_text = *std::move(text);
    }
    app::HeadlessGame::Options boot{options.data_dir, trace, std::nullopt, options.login};
    if (!options.script.empty()) {
        boot.max_frames = options.frames;
    }
    std::string error;
    std::unique_ptr<app::HeadlessGame> game = app::HeadlessGame::Boot(boot, &error);
    if (game == nullptr) {
        return CannotStart(error);
    }
    if (window != nullptr) {
        engine::Scene& scene = game->scene();
        window->ShowFrame(scene, false);
        game->driver().SetFrameObserver(
            [window, &scene] { return window->ShowFrame(scene, false) && g_stop_requested == 0; });
        game->driver().SetScreenshotWriter(
            [window, &scene](const std::filesystem::path& file, std::string* why) {
                return window->Screenshot(scene, file, why);
            });
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
    }
    app::ScriptOutcome outcome =
        options.script.empty() ? game->RunFrames(*options.frames) : game->Play(script_text);
    if (!outcome.ok()) {
        std::fprintf(stderr, "qxgame: script %s: %s\n",
                     app::Printable(options.script.string(), 400).c_str(),
                     outcome.Describe().c_str());
        return app::kExitScriptFailed;
    }
    engine::log::Info("qxgame: stopped after " + std::to_string(outcome.frames) + " frames");
    return WriteLastScreenshot(options, window, game->scene());
}

// Neither: the wall clock until interrupted (or, in a window, until it is closed), the mouse
// being the finger.
int RunRealTime(const app::AppOptions& options, std::ostream* trace, app::GameWindow* window) {
    std::unique_ptr<app::TraceWriter> writer;
    if (trace != nullptr) {
        writer = std::make_unique<app::TraceWriter>(*trace);
    }
    app::RunRecorder recorder(writer.get());
    app::SoundTrace sound_trace(recorder);
    std::string error;
    std::unique_ptr<app::GameSession> session = app::GameSession::Start(options.data_dir, &error);
    if (session == nullptr) {
        return CannotStart(error);
    }
    if (options.login) {
        app::LoginStarter::Place(session->scene());
    }
    recorder.SetClock(&session->scene().clock());
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    engine::Scene& scene = session->scene();
    engine::RealTimeDriver driver(scene);
    // Called before each frame: the frame before is shown, then the input for the next is taken.
    driver.Run([&recorder, window, &scene] {
        recorder.Frame();
        bool open = window == nullptr || window->ShowFrame(scene, true);
        return open && g_stop_requested == 0 && !engine::application::QuitRequested();
    });
    engine::log::Info("qxgame: stopped after " + std::to_string(driver.frames()) + " frames");
    return WriteLastScreenshot(options, window, scene);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "qxgame: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return app::kExitUsage;
    }
    const app::AppOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return app::kExitOk;
    }
    if (options.data_dir.empty()) {
        std::fprintf(stderr, "qxgame: no data folder: set HOME or pass --data-dir\n");
        return app::kExitUsage;
    }
    if (options.ads) {
        platform::QxSdkMgr::SetOffDeviceAds(*options.ads);
    }
    std::unique_ptr<app::GameWindow> window;
    if (options.window) {
        std::string why;
        window = app::OpenGameWindow(options, &why);
        if (window == nullptr) {
            return CannotStart(why);
        }
    }
    std::ofstream trace_file;
    if (!options.trace.empty()) {
        if (std::string refusal = app::TracePathRefusal(options.trace, options.data_dir);
            !refusal.empty()) {
            std::fprintf(stderr, "qxgame: %s\n", refusal.c_str());
            return app::kExitUsage;
        }
        // The trace may go into a folder that does not exist yet, such as a fresh data folder.
        if (std::filesystem::path folder = options.trace.parent_path(); !folder.empty()) {
            std::error_code ignored;  // a folder that cannot be made fails the open below
            std::filesystem::create_directories(folder, ignored);
        }
        trace_file.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!trace_file) {
            return CannotStart("cannot write trace '" +
                               app::Printable(options.trace.string(), 400) + "'");
        }
    }
    std::ostream* trace = options.trace.empty() ? nullptr : &trace_file;
    const int status = !options.script.empty() || options.frames
                           ? RunHeadless(options, trace, window.get())
                           : RunRealTime(options, trace, window.get());
    if (trace != nullptr && !trace_file.flush()) {
        // A full disk, or a device that takes nothing: the run is not what the trace says.
        std::fprintf(stderr, "qxgame: writing the trace '%s' failed\n",
                     app::Printable(options.trace.string(), 400).c_str());
        return status == app::kExitOk ? app::kExitCannotStart : status;
    }
    return status;
}
