#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/run_recorder.h"
#include "app/driver/script.h"
#include "engine/virtual_clock_driver.h"

namespace engine {
class Scene;
class SceneObject;
namespace ui {
class Pointer;
class UiCamera;
}  // namespace ui
}  // namespace engine

namespace app {

// How a script run ended.
struct ScriptOutcome {
    enum class Status {
        Finished,  // every command ran
        Quit,      // a `quit` command
        Closed,    // the frame observer ended the run (the window was closed)
        Failed,    // a command failed (or the script did not parse, or the frame cap came)
    };
    Status status = Status::Finished;
    int line = 0;         // the failing command's line
    std::string command;  // the failing command as written
    std::string why;
    int64_t frames = 0;  // frames run by the driver so far
    double seconds = 0;  // virtual time of the scene

    bool ok() const { return status != Status::Failed; }
    // "line 5: until GAME_START 10: GAME_START was not broadcast within 10 s".
    std::string Describe() const;
};

// Plays scripts (see ParseScript) on a running scene through its virtual clock: every frame
// lasts the fixed step; commands take virtual time only as they say. Taps go through the
// window manager's UI camera as a finger's would, so the game reacts exactly as to a player.
// Between the frames of every command it runs the commands of the `on` handlers whose events
// were broadcast in the frame (a handler's own command runs to its end; events during it are
// handled after it). Waiting is by event, window, widget or time, each with a limit. While
// work outside the frames is pending (engine::ExternalWork: requests in flight, downloads,
// unpacking, an open long connection) frames are paced to the wall clock, so the world keeps up
// with the game's time and a limit in seconds holds there too. It owns the
// scene's virtual clock: one driver per scene. Main thread only; the scene and the recorder
// must outlive the driver.
class ScriptDriver {
  public:
    // `max_frames`: the run fails once the driver has run that many frames.
    ScriptDriver(engine::Scene& scene, RunRecorder& recorder,
                 std::optional<int64_t> max_frames = std::nullopt);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs the commands in order until the end, a `quit` or the first failure. May be called
    // again: the next script continues the same run (handlers set by `on` stay); after a quit
    // or a failure it runs nothing and returns that outcome again.
    ScriptOutcome Run(const Script& script);
    // Parses `text` and runs it; a line that does not parse fails the run before any frame.
    ScriptOutcome RunText(std::string_view text);
    // Runs `frames` frames (handlers included); stops early at the frame cap.
    ScriptOutcome RunFrames(int64_t frames);

    int64_t frames() const { return clock_.frames(); }

    // Called after every frame the driver runs (after the frame's handlers); returning false
    // ends the run as closed, at that frame. For a window that shows the run. Empty: none.
    void SetFrameObserver(std::function<bool()> observer) { observer_ = std::move(observer); }
    // Writes a picture of the scene as it is now to a file; false with why when it cannot.
    using ScreenshotWriter =
        std::function<bool(const std::filesystem::path& file, std::string* why)>;
    // What the `screenshot FILE` command calls; without one the command fails (headless runs
    // draw nothing).
    void SetScreenshotWriter(ScreenshotWriter writer) { screenshot_ = std::move(writer); }

  private:
    enum class Stop { None, Quit, Closed, Failed };

    bool Execute(const ScriptCommand& command);
    // One frame, then the due handlers. False when the run must stop.
    bool Frame();
    void RunHandlers();
    // Frames until `seconds` of virtual time have passed.
    bool RunFor(double seconds);
    // Frames until `done` holds; fails with `what` once `limit` seconds have passed first.
    template <class Done>
    bool RunUntil(const ScriptCommand& command, Done done, double limit, const std::string& what);
    bool Tap(const ScriptCommand& command, bool must);
    bool TypeText(const ScriptCommand& command);
    // A widget below the scene's top-level objects other than the window manager's.
    engine::SceneObject* FindOutsideWindows(const std::string& widget) const;
    // While work outside the frames is pending, holds the coming frame until one fixed step of
    // wall time has passed since the last paced one.
    void Pace();
    bool RepeatTaps(const ScriptCommand& command);
    // Queues a tap on the command's widget; false with `why` when it cannot be tapped now.
    bool QueueTap(const ScriptCommand& command, std::string* why) const;
    // Gives the UI camera's pointer one step, then runs its frame.
    bool PointerStep(const ScriptCommand& command,
                     const std::function<void(engine::ui::Pointer&)>& step);
    // True when `event` was broadcast since the current command began.
    bool Seen(core::QxMacro event) const;
    engine::ui::UiCamera* Camera() const;
    // The widget of the command, or nullptr with `why`.
    engine::SceneObject* FindWidget(const ScriptCommand& command, std::string* why) const;
    bool Fail(const ScriptCommand& command, std::string why, bool make_printable = true);
    double Now() const;
    void Note(const ScriptCommand& command, const std::string& note);
    ScriptOutcome Outcome() const;

    engine::Scene& scene_;
    RunRecorder& recorder_;
    engine::VirtualClockDriver clock_;
    std::optional<int64_t> max_frames_;
    std::function<bool()> observer_;
    ScreenshotWriter screenshot_;
    std::map<core::QxMacro, std::vector<std::shared_ptr<const ScriptCommand>>> handlers_;
    std::deque<std::shared_ptr<const ScriptCommand>> pending_;
    std::vector<int64_t> baseline_;           // event counts when the current command began
    const ScriptCommand* current_ = nullptr;  // the command running now
    bool in_handler_ = false;
    std::optional<std::chrono::steady_clock::time_point> paced_from_;
    bool first_command_ = true;
    Stop stop_ = Stop::None;
    ScriptOutcome failure_;
};

}  // namespace app
