#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/driver/run_recorder.h"
#include "app/driver/script_driver.h"
#include "app/driver/sound_trace.h"
#include "app/driver/trace_writer.h"
#include "app/game_session.h"

namespace app {

// The headless program in one object, as `qxgame --script FILE --trace FILE` runs it: the
// recorder (with the trace) made first, so it sees start-up; the session booted in the data
// folder; one script driver on the scene's virtual clock. Tests of whole scenarios boot one
// and play script text on it, then look at the saved numbers or the recorder. Main thread only.
class HeadlessGame {
  public:
    struct Options {
        std::filesystem::path data_dir;
        std::ostream* trace = nullptr;      // JSON Lines trace; nullptr: none
        std::optional<int64_t> max_frames;  // scripts fail past this many frames
        bool login = false;                 // open the login road (net::QxLoginRoad)
    };

    // Returns the booted game, or nullptr with `error` (see GameSession::Start).
    static std::unique_ptr<HeadlessGame> Boot(const Options& options, std::string* error);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Plays a script's text (see ParseScript); later calls continue the same run. Once a
    // command failed or quit, the run is over: later calls run nothing and return that outcome.
    ScriptOutcome Play(std::string_view script_text) { return driver_->RunText(script_text); }
    ScriptOutcome Play(const Script& script) { return driver_->Run(script); }
    // Runs that many frames.
    ScriptOutcome RunFrames(int64_t frames) { return driver_->RunFrames(frames); }

    GameSession& session() { return *session_; }
    engine::Scene& scene() { return session_->scene(); }
    RunRecorder& recorder() { return *recorder_; }
    // The driver, for a window to watch its frames and take its screenshots.
    ScriptDriver& driver() { return *driver_; }

  private:
    HeadlessGame() = default;

    std::unique_ptr<TraceWriter> writer_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<SoundTrace> sound_trace_;  // with a trace only
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<ScriptDriver> driver_;
};

}  // namespace app
