/*
 * Plays parsed commands one after another against a scene. Execute() picks the action for a
 * command, and whatever takes time goes through Frame(), which steps the clock, tells the
 * recorder, runs due handlers and asks the observer. The recorder's listener only queues handler
 * commands, so they run between frames and not in the middle of a broadcast. A false from
 * Execute() or Frame() means the run is over: stop_ and failure_ then hold the reason, and
 * Outcome() turns them into the result. Event conditions compare the recorder's counts with the
 * snapshot in baseline_.
 */
#include "app/driver/script_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "core/windows/qx_base_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/application.h"
#include "engine/external_work.h"
#include "engine/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_camera.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// Times are compared with this tolerance, so 50 frames of 0.02 s make one second.
constexpr double kEpsilon = 1e-9;

// Drops the padding of std::to_string: 0.5 gives "0.500000" and then "0.5"; 10 gives "10.000000",
// then "10." and "10". The decimal point stops the stripping, so the zeros of 100 survive.
std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text + " s";
}

// An absent id stands for all open windows, written "*" as in the script.
std::string WindowName(const std::optional<int32_t>& window) {
    return window ? std::to_string(*window) : "*";
}

}  // namespace

// Only a failure carries command text and a reason. A quit or a close has just its line, which is
// 0 when it came in a frame run outside any command.
std::string ScriptOutcome::Describe() const {
    switch (status) {
        case Status::Finished:
            return "finished";
        case Status::Quit:
            return "quit at line " + std::to_string(line);
        case Status::Closed:
            return "the window was closed at line " + std::to_string(line);
        case Status::Failed:
            break;
    }
    return "line " + std::to_string(line) + ": " + command + ": " + why;
}

// The listener only copies handler pointers into pending_, in the order the handlers were set.
// Running them here would start new frames while the scene is still inside the current one.
ScriptDriver::ScriptDriver(engine::Scene& scene, RunRecorder& recorder,
                           std::optional<int64_t> max_frames)
    : scene_(scene), recorder_(recorder), clock_(scene), max_frames_(max_frames) {
    recorder_.SetClock(&scene_.clock());
    recorder_.SetListener({this, [this](core::QxMacro event) {
                               if (auto it = handlers_.find(event); it != handlers_.end()) {
                                   pending_.insert(pending_.end(), it->second.begin(),
                                                   it->second.end());
                               }
                           }});
}

// The recorder outlives the driver and its listener captures `this`, so it must be taken out here.
ScriptDriver::~ScriptDriver() {
    recorder_.SetListener({});
}

double ScriptDriver::Now() const {
    return scene_.clock().time;
}

// failure_ is returned whole only after a failure; a quit or a close borrows just its line. Frames
// and seconds are read afresh at each call, so they also count frames run outside scripts.
ScriptOutcome ScriptDriver::Outcome() const {
    ScriptOutcome outcome = stop_ == Stop::Failed ? failure_ : ScriptOutcome{};
    if (stop_ == Stop::Quit || stop_ == Stop::Closed) {
        outcome.status =
            stop_ == Stop::Quit ? ScriptOutcome::Status::Quit : ScriptOutcome::Status::Closed;
        outcome.line = failure_.line;
    }
    outcome.frames = clock_.frames();
    outcome.seconds = Now();
    return outcome;
}

// A parse error goes through Fail() like a failed command, so it ends the run for good: later
// calls of Run() execute nothing.
ScriptOutcome ScriptDriver::RunText(std::string_view text) {
    ScriptError error;
    std::optional<Script> script = ParseScript(text, &error);
    if (!script) {
        ScriptCommand bad;
        bad.line = error.line;
        bad.text = error.text;
        Fail(bad, error.why, false);  // ParseScript made it printable
        return Outcome();
    }
    return Run(*script);
}

ScriptOutcome ScriptDriver::Run(const Script& script) {
    for (const ScriptCommand& command : script.commands) {
        if (stop_ != Stop::None) {
            break;
        }
        // The first command of the driver's life keeps the empty baseline, which Seen() reads as
        // zero. An `until` there also accepts an event broadcast before the script began, for
        // instance during startup. Later commands, also those of a second script, count from their
        // own start.
        if (!first_command_) {
            baseline_ = recorder_.Counts();
        }
        first_command_ = false;
        current_ = &command;
        // The result can be dropped because a failure is kept in stop_, which the loop tests
        // before the next command. current_ points into the script, so it is cleared before the
        // script can go away.
        Execute(command);
        current_ = nullptr;
    }
    return Outcome();
}

ScriptOutcome ScriptDriver::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames && Frame(); ++i) {
    }
    return Outcome();
}

// The first reason to stop wins: after a failure, a quit or a close, this changes nothing. It
// returns false throughout, so callers can write `return Fail(...)`.
bool ScriptDriver::Fail(const ScriptCommand& command, std::string why, bool make_printable) {
    if (stop_ == Stop::None) {
        stop_ = Stop::Failed;
        failure_.status = ScriptOutcome::Status::Failed;
        failure_.line = command.line;
        failure_.command = command.text;
        // Reasons quote widget names and files as the script wrote them.
        failure_.why = make_printable ? Printable(why, 240) : std::move(why);
        if (TraceWriter* trace = recorder_.trace()) {
            trace->Failure(recorder_.frame(), recorder_.time(), command.line, command.text,
                           failure_.why);
        }
    }
    return false;
}

// Goes to the trace alone and leaves the run going; without a trace writer the note is dropped.
void ScriptDriver::Note(const ScriptCommand& command, const std::string& note) {
    if (TraceWriter* trace = recorder_.trace()) {
        trace->Note(recorder_.frame(), recorder_.time(), command.line, command.text + ": " + note);
    }
}

bool ScriptDriver::Frame() {
    if (stop_ != Stop::None) {
        return false;
    }
    // Tested before the step, so a cap of 100 lets exactly 100 frames run and the request for the
    // next one fails. Frames run by handlers count too.
    if (max_frames_ && clock_.frames() >= *max_frames_) {
        ScriptCommand outside;  // frames run outside any command
        return Fail(current_ != nullptr ? *current_ : outside,
                    "the run reached its cap of " + std::to_string(*max_frames_) + " frames");
    }
    Pace();
    clock_.Step();
    recorder_.Frame();
    // Tested before the handlers, so those due in the frame that asked to quit do not run.
    if (engine::application::QuitRequested()) {
        // The program itself asked to end (a quit button): the run stops as at a `quit`.
        stop_ = Stop::Quit;
        failure_.line = current_ != nullptr ? current_->line : 0;
        return false;
    }
    RunHandlers();
    // The observer is skipped when a handler has just stopped the run, so a failure is not turned
    // into a close.
    if (stop_ == Stop::None && observer_ && !observer_()) {
        stop_ = Stop::Closed;
        failure_.line = current_ != nullptr ? current_->line : 0;
    }
    return stop_ == Stop::None;
}

void ScriptDriver::Pace() {
    if (!engine::ExternalWork::Pending()) {
        // Forgetting the old time lets the next pending stretch start afresh: its first frame runs
        // without sleeping and only sets the reference.
        paced_from_.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (paced_from_) {
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(scene_.clock().fixed_delta_time));
        std::this_thread::sleep_until(*paced_from_ + step);
        // `now` was taken before the sleep. With a step of 20 ms and a last reference of 0,
        // arriving at 5 ms sleeps until 20 and keeps 20, so sleeping late does not add up.
        // Arriving at 50 ms does not sleep and keeps 50, so lost time is dropped and not made up
        // by a burst of fast frames.
        paced_from_ = std::max(*paced_from_ + step, now);
    } else {
        paced_from_ = now;
    }
}

void ScriptDriver::RunHandlers() {
    // A handler's command calls Frame(), which comes back here. The inner call leaves the queue
    // alone, and the outer loop picks up whatever was added meanwhile.
    if (in_handler_) {
        return;  // run after the handler that is running now
    }
    in_handler_ = true;
    while (!pending_.empty() && stop_ == Stop::None) {
        // The shared pointer keeps the command alive even if it, or a frame it runs, removes its
        // own handler with `off`. Commands already queued still run after an `off`.
        std::shared_ptr<const ScriptCommand> command = pending_.front();
        pending_.pop_front();
        // The handler gets its own baseline, so an `until` in it waits for a new broadcast. The
        // interrupted command gets its old one back and still sees events that came while the
        // handler ran.
        std::vector<int64_t> outer = std::exchange(baseline_, recorder_.Counts());
        const ScriptCommand* running = std::exchange(current_, command.get());
        Execute(*command);
        current_ = running;
        baseline_ = std::move(outer);
    }
    // Something is left here only when the run has stopped, and it must not run then.
    pending_.clear();
    in_handler_ = false;
}

// The end is fixed at the start, so time used by handlers counts as part of the wait. Without the
// tolerance a sum of steps just below the end would cost one more frame. Zero seconds runs no
// frame.
bool ScriptDriver::RunFor(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end - kEpsilon) {
        if (!Frame()) {
            return false;
        }
    }
    return true;
}

// The condition is tested before the limit, so one that already holds costs no frame, and one that
// comes true in the last allowed frame still succeeds. A limit of 0 makes it a single test.
template <class Done>
bool ScriptDriver::RunUntil(const ScriptCommand& command, Done done, double limit,
                            const std::string& what) {
    const double start = Now();
    while (!done()) {
        if (Now() - start >= limit - kEpsilon) {
            return Fail(command, what + " within " + Seconds(limit));
        }
        if (!Frame()) {
            return false;
        }
    }
    return true;
}

// The window manager's camera comes first, then the main UI camera. Callers must handle nullptr.
engine::ui::UiCamera* ScriptDriver::Camera() const {
    core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
    engine::ui::UiCamera* camera = mgr != nullptr ? mgr->camera() : nullptr;
    return camera != nullptr ? camera : engine::ui::UiCamera::Main();
}

// Returns the first active match, else the first hidden one, so callers must test
// active_in_hierarchy() themselves. Handing back the hidden one lets them report "is hidden" and
// not "no widget".
engine::SceneObject* ScriptDriver::FindWidget(const ScriptCommand& command,
                                              std::string* why) const {
    std::vector<core::QxBaseWindow*> windows;
    if (command.window) {
        if (core::QxBaseWindow* window = core::QxOpenWindow(*command.window)) {
            windows.push_back(window);
        } else {
            *why = "window " + std::to_string(*command.window) + " is not open";
            return nullptr;
        }
    } else {
        windows = core::QxOpenWindows();
        if (windows.empty()) {
            if (engine::SceneObject* outside = FindOutsideWindows(command.widget)) {
                return outside;
            }
            *why = "no window is open";
            return nullptr;
        }
    }
    engine::SceneObject* hidden = nullptr;
    for (core::QxBaseWindow* window : windows) {
        engine::SceneObject* found = core::QxFindWidgetBelow(window->object(), command.widget);
        if (found != nullptr && found->active_in_hierarchy()) {
            return found;
        }
        if (hidden == nullptr) {
            hidden = found;
        }
    }
    // Objects outside the windows are searched only for "*", and only when no window has the
    // widget even hidden. A hidden match in a window therefore comes before a visible one outside.
    if (hidden == nullptr && !command.window) {
        hidden = FindOutsideWindows(command.widget);
    }
    if (hidden == nullptr) {
        *why = "no widget '" + command.widget + "' in window " + WindowName(command.window);
    }
    return hidden;
}

// Same preference as FindWidget(): the first active match, else the first hidden one, else
// nullptr.
engine::SceneObject* ScriptDriver::FindOutsideWindows(const std::string& widget) const {
    core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
    engine::SceneObject* hidden = nullptr;
    for (engine::SceneObject* root : scene_.roots()) {
        if (mgr != nullptr && root == &mgr->object()) {
            continue;  // the windows: looked at already
        }
        // A path names the top-level object first; a bare name is looked for below it.
        engine::SceneObject* found = nullptr;
        if (const size_t slash = widget.find('/'); slash != std::string::npos) {
            // Compares the part before the slash with the whole root name: "Hud/Ok" matches a root
            // "Hud" but not "Hud2", and then "Ok" is looked up below it.
            if (widget.compare(0, slash, root->name()) == 0) {
                found = root->FindChild(std::string_view(widget).substr(slash + 1));
            }
        } else {
            found = core::QxFindWidgetBelow(*root, widget);
        }
        if (found != nullptr && found->active_in_hierarchy()) {
            return found;
        }
        if (hidden == nullptr) {
            hidden = found;
        }
    }
    return hidden;
}

// All checks come before the field is touched, so a failure leaves it unchanged and runs no frame.
bool ScriptDriver::TypeText(const ScriptCommand& command) {
    std::string why;
    engine::SceneObject* widget = FindWidget(command, &why);
    if (widget == nullptr) {
        return Fail(command, why);
    }
    auto* field = widget->GetComponent<engine::ui::InputField>();
    if (field == nullptr) {
        return Fail(command, "widget '" + command.widget + "' is no input field");
    }
    if (!widget->active_in_hierarchy()) {
        return Fail(command, "widget '" + command.widget + "' is hidden");
    }
    field->Select();
    field->SetValue(command.typed);
    return Frame();
}

// Runs no frame itself; the caller must do so afterwards. Each check has its own reason, so `why`
// tells a missing widget from a hidden or covered one.
bool ScriptDriver::QueueTap(const ScriptCommand& command, std::string* why) const {
    engine::SceneObject* widget = FindWidget(command, why);
    if (widget == nullptr) {
        return false;
    }
    engine::ui::UiCamera* camera = Camera();
    if (camera == nullptr) {
        *why = "there is no UI camera";
        return false;
    }
    if (!widget->active_in_hierarchy()) {
        *why = "widget '" + command.widget + "' is hidden";
        return false;
    }
    if (!camera->TapObject(*widget)) {
        *why =
            "widget '" + command.widget + "' cannot be touched (no enabled collider, or covered)";
        return false;
    }
    return true;
}

// Compares counts, not a flag: with 3 broadcasts at the start of the command, a count of 4 makes
// this true.
bool ScriptDriver::Seen(core::QxMacro event) const {
    const int64_t before = baseline_.empty() ? 0 : baseline_[static_cast<size_t>(event)];
    return recorder_.Count(event) > before;
}

// A widget that is missing or cannot be touched fails `tap`; `try-tap` notes it in the trace.
// Either way one frame runs.
bool ScriptDriver::Tap(const ScriptCommand& command, bool must) {
    // A failing `tap` returns before its frame, while a noted `try-tap` goes on and spends the
    // same frame as a successful one.
    if (std::string why; !QueueTap(command, &why)) {
        if (must) {
            return Fail(command, why);
        }
        Note(command, why);
    }
    return Frame();
}

// One try at each period, skipping moments when the widget is missing, hidden or covered.
bool ScriptDriver::RepeatTaps(const ScriptCommand& command) {
    const bool until_event = command.kind == Kind::TapUntil;
    const double start = Now();
    double next = start;
    while (true) {
        // Tested before the time limit, so an event broadcast in the last frame still counts.
        if (until_event && Seen(command.event)) {
            return true;
        }
        if (Now() - start >= command.seconds - kEpsilon) {
            if (until_event) {
                return Fail(command, core::QxMacroName(command.event) +
                                         " was not broadcast within " + Seconds(command.seconds));
            }
            return true;
        }
        // Applies to `tap-every` only; `tap-until` goes on, since its event may come after the
        // window has closed. A window that is not open at the start ends the command at once,
        // successfully and without a tap.
        if (!until_event && (command.window ? core::QxOpenWindow(*command.window) == nullptr
                                            : core::QxOpenWindows().empty())) {
            return true;  // the window closed (with "*": the last one): the taps are over
        }
        if (Now() >= next - kEpsilon) {
            std::string why;
            // The result and the reason are dropped on purpose: a failed try is simply repeated
            // one period later.
            QueueTap(command, &why);
            // Adding to `next` keeps the taps on a fixed grid: period 1 for 3 seconds tries at 0,
            // 1 and 2. If a handler held things up from 1 to 5, max() moves `next` to 5, so the
            // missed tries are not made up one by one.
            next = std::max(next + command.period, Now());
        }
        if (!Frame()) {
            return false;
        }
    }
}

// The pointer changes before the frame runs, so that frame already works with the new state.
bool ScriptDriver::PointerStep(const ScriptCommand& command,
                               const std::function<void(engine::ui::Pointer&)>& step) {
    engine::ui::UiCamera* camera = Camera();
    if (camera == nullptr) {
        return Fail(command, "there is no UI camera");
    }
    step(camera->pointer());
    return Frame();
}

bool ScriptDriver::Execute(const ScriptCommand& command) {
    switch (command.kind) {
        case Kind::Wait:
            return RunFor(command.seconds);
        // The conditions below capture by reference, which is fine because RunUntil() is done with
        // them before it returns.
        case Kind::Until:
            return RunUntil(
                command, [&] { return Seen(command.event); }, command.seconds,
                core::QxMacroName(command.event) + " was not broadcast");
        case Kind::UntilWindow:
            return RunUntil(
                command, [&] { return core::QxOpenWindow(*command.window) != nullptr; },
                command.seconds, "window " + std::to_string(*command.window) + " did not open");
        case Kind::UntilClosed:
            return RunUntil(
                command, [&] { return core::QxOpenWindow(*command.window) == nullptr; },
                command.seconds, "window " + std::to_string(*command.window) + " did not close");
        case Kind::Tap:
        case Kind::TryTap:
            return Tap(command, command.kind == Kind::Tap);
        case Kind::Type:
            return TypeText(command);
        case Kind::UntilShown:
            return RunUntil(
                command,
                [&] {
                    // The widget is searched again after each frame, since it may be created or
                    // replaced while waiting.
                    std::string ignored;
                    engine::SceneObject* widget = FindWidget(command, &ignored);
                    return widget != nullptr && widget->active_in_hierarchy();
                },
                command.seconds, "widget '" + command.widget + "' was not shown");
        case Kind::Press:
            return PointerStep(command, [&](engine::ui::Pointer& p) { p.Press(command.from); });
        case Kind::Move:
            return PointerStep(command, [&](engine::ui::Pointer& p) { p.MoveTo(command.from); });
        case Kind::Release:
            return PointerStep(command, [](engine::ui::Pointer& p) { p.Release(); });
        case Kind::Drag: {
            const double step = scene_.clock().fixed_delta_time;
            // With a step of 0.02 s, a drag of 0.5 s makes 25 moves, and 27 frames with press and
            // release. At least one move is made, so a drag of 0 seconds still reaches its end
            // point.
            const int moves = std::max(1, static_cast<int>(std::lround(command.seconds / step)));
            if (!PointerStep(command, [&](engine::ui::Pointer& p) { p.Press(command.from); })) {
                return false;
            }
            for (int i = 1; i <= moves; ++i) {
                // Counting from 1 makes the last fraction exactly 1. With 4 moves from x 0 to 100
                // the points are 25, 50, 75 and 100.
                const float f = static_cast<float>(i) / static_cast<float>(moves);
                const glm::vec2 at = command.from + (command.to - command.from) * f;
                if (!PointerStep(command, [&](engine::ui::Pointer& p) { p.MoveTo(at); })) {
                    return false;
                }
            }
            return PointerStep(command, [](engine::ui::Pointer& p) { p.Release(); });
        }
        case Kind::TapEvery:
        case Kind::TapUntil:
            return RepeatTaps(command);
        case Kind::On:
            // Handlers of one event add up and run in this order. They react to later broadcasts
            // only, as the listener looks them up when the event comes.
            handlers_[command.event].push_back(command.then);
            return true;
        case Kind::Off:
            handlers_.erase(command.event);
            return true;
        case Kind::Ads:
            platform::QxSdkMgr::SetOffDeviceAds(command.ads);
            return true;
        case Kind::Focus:
            engine::application::FocusChanged(command.focus);
            return true;
        case Kind::Screenshot: {
            if (!screenshot_) {
                return Fail(command,
                            "there is no window to take a screenshot of (run with --window)");
            }
            std::string why;
            // Fail() runs only when the writer returned false, and by then `why` has been filled.
            return screenshot_(command.file, &why) || Fail(command, why);
        }
        case Kind::Quit:
            // Set directly, not through Fail(), so the run ends as a quit; Outcome() takes the
            // line from failure_.
            stop_ = Stop::Quit;
            failure_.line = command.line;
            return false;
    }
    return Fail(command, "unknown command");
}

}  // namespace app
