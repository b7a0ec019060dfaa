#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/headless_game.h"
#include "core/dialogs/qx_query_window.h"
#include "core/events/messenger.h"
#include "core/windows/qx_base_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "data/qx_local_data_mgr.h"
#include "engine/application.h"
#include "engine/external_work.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "tests/app/headless_game_test.h"

namespace {

namespace fs = std::filesystem;
using app::ScriptOutcome;
using core::Messenger;
using core::QxMacro;
using ::testing::ElementsAre;

constexpr int kQuery = static_cast<int>(core::QxWindowID::E_WINDOW_ID_QUERY);  // 11003
constexpr int kOverlay = 9001;  // a window the test builds by hand

// Plays the part of the game a test needs: at set virtual times it broadcasts events and opens
// or closes the query dialog, and it counts the dialog's answers and the taps on its left
// button. The loading window that start-up opens is closed in the first frame (before its bar
// ends, so no main window follows): the dialog is then the only window.
class Stage : public engine::Component {
  public:
    int confirms = 0;
    int left_taps = 0;
    std::vector<std::string> pointer;  // the finger in every frame, as game code sees it

    void At(double seconds, std::function<void()> action) {
        actions_.push_back({seconds, std::move(action)});
    }
    void OpenQuery() {
        core::QxQueryWindow::ShowQueryWindow("Quit", "Leave?", "Yes", "No",
                                             {this, &Stage::OnConfirm}, {this, &Stage::OnCancel});
    }
    // Taps on the left button count here instead of answering the dialog.
    void CountLeftTaps() {
        engine::SceneObject* left = core::QxFindWindowWidget(core::QxWindowID::E_WINDOW_ID_QUERY,
                                                             "PanelRoot/BtnGrid/LeftBtn");
        ASSERT_NE(left, nullptr);
        engine::ui::ClickListener::Get(*left)->on_click = {
            this, [this](engine::SceneObject&) { ++left_taps; }};
    }
    // A window of the high layer, above the dialog, with one button named `name` at `at`
    // (world units of the UI) whose taps count in overlay_taps.
    engine::SceneObject* OpenOverlay(const std::string& name, glm::vec3 at) {
        core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
        engine::SceneObject* overlay = scene().CreateObject("Overlay", mgr->highRoot());
        overlay->AddComponent<engine::ui::Panel>()->depth = 1000;  // above the dialog's 300
        overlay->AddComponent<core::QxBaseWindow>()->m_wndID = kOverlay;
        engine::SceneObject* button = scene().CreateObject(name, overlay);
        button->transform().SetPosition(at);
        button->AddComponent<engine::ui::WidgetCollider>()->size = {160, 80, 0};
        engine::ui::ClickListener::Get(*button)->on_click = {
            this, [this](engine::SceneObject&) { ++overlay_taps; }};
        return button;
    }
    void OnConfirm() { ++confirms; }
    void OnCancel() {}
    int overlay_taps = 0;

  private:
    void Update() override {
        const double now = scene().clock().time + 1e-9;
        for (size_t i = 0; i < actions_.size();) {
            if (actions_[i].first <= now) {
                auto action = std::move(actions_[i].second);
                actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
                action();
            } else {
                ++i;
            }
        }
        engine::ui::PointerState p = engine::ui::UiCamera::MainPointer();
        if (p.held || p.pressed_this_frame || p.released_this_frame) {
            pointer.push_back(std::string(p.pressed_this_frame ? "press " : "") +
                              (p.released_this_frame ? "release " : "") +
                              std::to_string(static_cast<int>(p.position.x)) + "," +
                              std::to_string(static_cast<int>(p.position.y)));
        }
    }
    std::vector<std::pair<double, std::function<void()>>> actions_;
};

// Lines of start-up and of the loading window, which the tests here leave out of the trace.
bool IsStartUpLine(const nlohmann::json& line) {
    static const std::vector<std::string> kStartUpEvents = {
        "CST_UIWINDOW_CREATE",         "CST_UIWINDOW_CREATE_STOP",
        "CST_HIDE_CURRENCY_PANEL",     "E_ACTIVE_SCENE_CAMERA",
        "CST_UIWINDOW_EMPTY_BY_CLOSE", "GENERATE_MAP_FINISH",
        "INITIALIZE_FINISH",           "CHANGE_COLOR"};  // the player tells its starting colour
    if (line.contains("window")) {
        return line["window"] == static_cast<int>(core::QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
    }
    if (line.contains("event")) {
        return std::find(kStartUpEvents.begin(), kStartUpEvents.end(),
                         line["event"].get<std::string>()) != kStartUpEvents.end();
    }
    return false;
}

class DriverTest : public app_test::HeadlessGameTest {
  protected:
    DriverTest() : HeadlessGameTest("qx_driver_") {}
    void OnBoot() override {
        stage_ = game_->scene().CreateObject("Stage")->AddComponent<Stage>();
        stage_->At(0.0, [] {
            core::QxUIWindowMgr::CloseWindow(core::QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
        });
    }
    // The trace so far without the lines of start-up, one parsed object a line.
    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> lines;
        for (nlohmann::json& line : HeadlessGameTest::Trace()) {
            if (!IsStartUpLine(line)) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
    std::ofstream file_trace_;  // for a test that reads the trace from disk
    Stage* stage_ = nullptr;
};

// Waiting is by event with a limit; past the limit the run stops at that line, and the trace
// says so after the broadcasts it saw.
TEST_F(DriverTest, UntilWaitsForTheEventAndFailsPastItsLimit) {
    stage_->At(1.0, [] { Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{12}); });

    ScriptOutcome outcome = game_->Play("until ADD_GEM 5\nwait 0.5\nuntil GAME_FINISH 0.4\nquit\n");

    EXPECT_EQ(outcome.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_EQ(outcome.command, "until GAME_FINISH 0.4");
    EXPECT_EQ(outcome.why, "GAME_FINISH was not broadcast within 0.4 s");
    EXPECT_EQ(outcome.frames, 50 + 25 + 20);  // the gem in frame 50; then 0.5 s; then 0.4 s
    std::vector<nlohmann::json> lines = Trace();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(
                            R"({"frame":50,"t":1.0,"event":"ADD_GEM","id":54,"args":[12]})"));
    EXPECT_EQ(lines[1]["failed"], "until GAME_FINISH 0.4");
    EXPECT_EQ(lines[1]["line"], 3);
    EXPECT_EQ(lines[1]["frame"], 95);
}

// An event that came during an earlier command does not end a later `until`; one that came
// while the game started up ends the first command at once.
TEST_F(DriverTest, UntilCountsOnlyBroadcastsSinceItsCommandBegan) {
    Messenger::Broadcast<QxMacro::GAME_START>();  // as if during start-up
    stage_->At(0.1, [] { Messenger::Broadcast<QxMacro::GAME_FINISH>(); });

    ScriptOutcome outcome = game_->Play("until GAME_START 1\nwait 0.2\nuntil GAME_FINISH 0.3\n");

    EXPECT_EQ(outcome.line, 3);
    EXPECT_EQ(outcome.frames, 10 + 15);
}

// A dialog opens; the script waits for it, taps its button by bare name once the pop-up is
// over, waits for it to close; a second tap finds no window and fails, a try-tap only notes it.
TEST_F(DriverTest, TapsWindowWidgetsByNameAndWaitsForWindows) {
    stage_->At(0.5, [this] { stage_->OpenQuery(); });

    ScriptOutcome outcome = game_->Play(R"(until-window 11003 2
wait 1
tap 11003 RightBtn
until-closed 11003 2
try-tap 11003 RightBtn
tap * RightBtn
)");

    EXPECT_EQ(stage_->confirms, 1);
    EXPECT_EQ(outcome.line, 6);
    EXPECT_EQ(outcome.why, "no window is open");
    std::vector<nlohmann::json> windows;
    std::vector<nlohmann::json> notes;
    for (const nlohmann::json& line : Trace()) {
        if (line.contains("window")) {
            windows.push_back(line);
        } else if (line.contains("note")) {
            notes.push_back(line);
        }
    }
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]["window"], kQuery);
    EXPECT_EQ(windows[0]["open"], true);
    EXPECT_EQ(windows[0]["frame"], 25);
    EXPECT_EQ(windows[1]["open"], false);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["line"], 5);
    EXPECT_EQ(notes[0]["note"], "try-tap 11003 RightBtn: window 11003 is not open");
}

TEST_F(DriverTest, TapFailsOnAMissingOrHiddenWidget) {
    stage_->At(0.0, [this] { stage_->OpenQuery(); });

    ScriptOutcome missing = game_->Play("until-window 11003 1\ntap 11003 NoSuchBtn\n");
    EXPECT_EQ(missing.line, 2);
    EXPECT_EQ(missing.why, "no widget 'NoSuchBtn' in window 11003");

    Boot();
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    ScriptOutcome hidden = game_->Play("until-window 11003 1\nwait 1\ntap * CheckBox\n");
    EXPECT_EQ(hidden.line, 3);
    EXPECT_EQ(hidden.why, "widget 'CheckBox' is hidden");
}

// With "*" the widget is looked up in every open window, the top one first, and there the
// first shown one: a button of the overlay wins over the dialog's of the same name until it is
// hidden.
TEST_F(DriverTest, TapOnEveryWindowTakesTheTopWindowsShownWidget) {
    engine::SceneObject* overlay_left = nullptr;
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    stage_->At(0.1, [this, &overlay_left] {
        stage_->CountLeftTaps();
        overlay_left = stage_->OpenOverlay("LeftBtn", {0, 500, 0});  // clear of the dialog
    });

    ScriptOutcome first = game_->Play("until-window 11003 1\nwait 1\ntap * LeftBtn\n");
    ASSERT_TRUE(first.ok()) << first.Describe();
    EXPECT_EQ(stage_->overlay_taps, 1);
    EXPECT_EQ(stage_->left_taps, 0);

    overlay_left->SetActive(false);
    ScriptOutcome second = game_->Play("tap * LeftBtn\n");
    ASSERT_TRUE(second.ok()) << second.Describe();
    EXPECT_EQ(stage_->overlay_taps, 1);
    EXPECT_EQ(stage_->left_taps, 1);
}

// A widget that is there and shown but lies under another window cannot be tapped: the finger
// would touch what covers it.
TEST_F(DriverTest, TapFailsOnACoveredWidget) {
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    stage_->At(0.1, [this] { stage_->CountLeftTaps(); });
    ASSERT_TRUE(game_->Play("until-window 11003 1\nwait 1\n").ok());  // the pop-up is over
    engine::SceneObject* left =
        core::QxFindWindowWidget(core::QxWindowID::E_WINDOW_ID_QUERY, "PanelRoot/BtnGrid/LeftBtn");
    ASSERT_NE(left, nullptr);
    stage_->OpenOverlay("Cover", left->transform().Position());

    ScriptOutcome outcome = game_->Play("tap 11003 LeftBtn\n");

    EXPECT_EQ(outcome.line, 1);
    EXPECT_EQ(outcome.why, "widget 'LeftBtn' cannot be touched (no enabled collider, or covered)");
    EXPECT_EQ(stage_->left_taps, 0);
    EXPECT_EQ(stage_->overlay_taps, 0);
}

struct WindowWaitCase {
    const char* name;
    bool dialog_opens;
    const char* script;
    const char* why;
};

class WindowWaitTest : public DriverTest, public ::testing::WithParamInterface<WindowWaitCase> {};

// Waiting for a window to open or to close has a limit too; past it the run stops there.
TEST_P(WindowWaitTest, FailsPastItsLimit) {
    if (GetParam().dialog_opens) {
        stage_->At(0.0, [this] { stage_->OpenQuery(); });
    }

    ScriptOutcome outcome = game_->Play(GetParam().script);

    EXPECT_EQ(outcome.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.why, GetParam().why);
    EXPECT_EQ(outcome.frames, 5 + 25);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowWaitTest,
    ::testing::Values(WindowWaitCase{"NeverOpens", false, "wait 0.1\nuntil-window 11003 0.5\n",
                                     "window 11003 did not open within 0.5 s"},
                      WindowWaitCase{"NeverCloses", true, "wait 0.1\nuntil-closed 11003 0.5\n",
                                     "window 11003 did not close within 0.5 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// The trace is on disk line by line while the run goes on, so a run that dies leaves it up to
// that moment.
TEST_F(DriverTest, TheTraceIsOnDiskAsTheRunGoes) {
    const fs::path file = dir_ / "trace.jsonl";
    file_trace_.open(file, std::ios::binary);
    Boot(std::nullopt, &file_trace_);
    stage_->At(0.2, [] { Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{3}); });
    stage_->At(0.3, [this] { stage_->OpenQuery(); });

    ASSERT_TRUE(game_->Play("until-window 11003 1\n").ok());

    std::ifstream in(file);  // the run and its stream are still open
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        if (nlohmann::json parsed = nlohmann::json::parse(line); !IsStartUpLine(parsed)) {
            lines.push_back(std::move(parsed));
        }
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), nlohmann::json::parse(
                                 R"({"frame":10,"t":0.2,"event":"ADD_GEM","id":54,"args":[3]})"));
    EXPECT_EQ(lines.back(),
              nlohmann::json::parse(R"({"frame":15,"t":0.3,"window":11003,"open":true})"));
}

class TapEveryTest : public DriverTest, public ::testing::WithParamInterface<const char*> {};

// Taps repeat at their period, skip nothing while the widget is there, and stop early without
// failing when the window closes (with "*": when no window is left open).
TEST_P(TapEveryTest, StopsWhenTheWindowCloses) {
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    stage_->At(0.1, [this] { stage_->CountLeftTaps(); });
    stage_->At(2.0, [] { core::QxQueryWindow::HideWindowProc(); });

    ScriptOutcome outcome = game_->Play(std::string("until-window 11003 1\nwait 1\ntap-every ") +
                                        GetParam() + " LeftBtn 0.1 30\n");

    EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    EXPECT_EQ(stage_->left_taps, 10);  // at 1.0, 1.1, ... 1.9 s
    EXPECT_NEAR(outcome.seconds, 2.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Windows, TapEveryTest, ::testing::Values("11003", "*"),
                         [](const auto& info) {
                             return std::string(info.param) == "*" ? "AnyWindow" : "ById";
                         });

TEST_F(DriverTest, TapUntilEndsWithTheEventAndFailsWithoutIt) {
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    stage_->At(0.1, [this] { stage_->CountLeftTaps(); });
    stage_->At(1.5, [] { Messenger::Broadcast<QxMacro::BOSS_LAST_STRAW>(nullptr); });

    ScriptOutcome outcome = game_->Play(
        "until-window 11003 1\nwait 1\ntap-until BOSS_LAST_STRAW * LeftBtn 0.25 5\n"
        "tap-until GAME_FINISH * LeftBtn 0.25 1\n");

    EXPECT_EQ(outcome.line, 4);
    EXPECT_EQ(outcome.why, "GAME_FINISH was not broadcast within 1 s");
    EXPECT_EQ(stage_->left_taps, 2 + 4);  // at 1.0 and 1.25 s, then four in the last second
}

// Handlers run between the frames of the command that is running, each time their event
// comes, until `off`.
TEST_F(DriverTest, OnRunsItsCommandAtEachBroadcastUntilOff) {
    stage_->At(0.0, [this] { stage_->OpenQuery(); });
    stage_->At(0.1, [this] { stage_->CountLeftTaps(); });
    for (double t : {1.2, 1.4, 1.6, 2.5}) {
        stage_->At(t, [] { Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{1}); });
    }

    ScriptOutcome outcome = game_->Play(
        "until-window 11003 1\nwait 1\non ADD_GEM tap 11003 LeftBtn\nwait 1\noff ADD_GEM\n"
        "wait 1\n");

    EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    EXPECT_EQ(stage_->left_taps, 3);
    // The handlers' frames are part of the waits' virtual time, not added to it.
    EXPECT_EQ(outcome.frames, 1 + 50 + 50 + 50);
}

TEST_F(DriverTest, AFailingHandlerStopsTheRunAtItsLine) {
    stage_->At(0.3, [] { Messenger::Broadcast<QxMacro::GAME_START>(); });

    ScriptOutcome outcome = game_->Play("on GAME_START tap 250 StartBtn\nwait 5\n");

    EXPECT_EQ(outcome.line, 1);
    EXPECT_EQ(outcome.command, "tap 250 StartBtn");
    EXPECT_EQ(outcome.why, "window 250 is not open");
    EXPECT_EQ(outcome.frames, 15);
}

// The finger of `press`, `move`, `release` and `drag` is the one game code polls: it stays
// down between press and release while other commands run.
TEST_F(DriverTest, TheFingerStaysDownFromPressToRelease) {
    ScriptOutcome outcome =
        game_->Play("press 100 200\nwait 0.04\nmove 150 200\nrelease\ndrag 0 0 30 60 0.06\n");

    EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    EXPECT_THAT(stage_->pointer,
                ElementsAre("press 100,200", "100,200", "100,200", "150,200", "release 150,200",
                            "press 0,0", "10,20", "20,40", "30,60", "release 30,60"));
}

TEST_F(DriverTest, AdsCommandSetsHowAdvertisementsEnd) {
    ScriptOutcome outcome = game_->Play("ads fail\n");
    ASSERT_TRUE(outcome.ok());

    struct Viewer : engine::Component {
        std::vector<bool> results;
        void OnResult(bool ok) { results.push_back(ok); }
    };
    auto* viewer = game_->scene().CreateObject("Viewer")->AddComponent<Viewer>();
    platform::QxSdkMgr::Instance()->PlayRewardAd({viewer, &Viewer::OnResult});
    game_->Play("ads late\n");
    platform::QxSdkMgr::Instance()->PlayRewardAd({viewer, &Viewer::OnResult});
    EXPECT_EQ(viewer->results, std::vector<bool>{false});
    game_->Play("wait 0.02\n");
    EXPECT_EQ(viewer->results, (std::vector<bool>{false, true}));
}

// `focus` tells the program what a window tells it when the system moves the focus: the window
// manager broadcasts E_FOCUS with the new state, and no frame runs.
TEST_F(DriverTest, FocusCommandBroadcastsTheFocusState) {
    const int64_t before = game_->driver().frames();
    Play("focus off\nfocus on\n");

    EXPECT_EQ(game_->driver().frames(), before);
    std::vector<nlohmann::json> lines = Trace();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "E_FOCUS");
    EXPECT_EQ(lines[0]["args"], nlohmann::json::parse("[false]"));
    EXPECT_EQ(lines[1]["args"], nlohmann::json::parse("[true]"));
}

TEST_F(DriverTest, QuitStopsAndTheFrameCapFailsTheCommandItCuts) {
    ScriptOutcome quit = game_->Play("wait 0.1\nquit\nwait 100\n");
    EXPECT_EQ(quit.status, ScriptOutcome::Status::Quit);
    EXPECT_EQ(quit.frames, 5);

    Boot(30);
    ScriptOutcome capped = game_->Play("wait 0.2\nwait 10\n");
    EXPECT_EQ(capped.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(capped.line, 2);
    EXPECT_EQ(capped.why, "the run reached its cap of 30 frames");
    EXPECT_EQ(capped.frames, 30);
}

// A window watches the frames: it sees each one after its handlers and ends the run when it is
// closed; a screenshot is taken where the script says, without a frame of its own.
TEST_F(DriverTest, AFrameObserverSeesEveryFrameAndCanEndTheRun) {
    int64_t seen = 0;
    game_->driver().SetFrameObserver([&] { return ++seen < 8; });
    ScriptOutcome outcome = game_->Play("wait 0.1\nwait 10\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::Status::Closed);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.frames, 8);
    EXPECT_EQ(seen, 8);
    EXPECT_EQ(game_->Play("wait 1\n").frames, 8);  // over: nothing more runs
}

TEST_F(DriverTest, ScreenshotsNeedAWriterAndRunNoFrame) {
    ScriptOutcome headless = game_->Play("wait 0.04\nscreenshot a.png\n");
    EXPECT_EQ(headless.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(headless.line, 2);
    EXPECT_NE(headless.why.find("--window"), std::string::npos) << headless.why;

    Boot();
    std::vector<std::pair<std::string, int64_t>> shots;
    game_->driver().SetScreenshotWriter([&](const fs::path& file, std::string* why) {
        shots.emplace_back(file.string(), game_->scene().clock().frame_count);
        *why = "disk full";
        return file != "full.png";
    });
    ScriptOutcome outcome = game_->Play(
        "screenshot first.png\nwait 0.04\nscreenshot b/second.png\nscreenshot full.png\n");
    EXPECT_EQ(shots, (std::vector<std::pair<std::string, int64_t>>{
                         {"first.png", 0}, {"b/second.png", 2}, {"full.png", 2}}));
    EXPECT_EQ(outcome.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(outcome.line, 4);
    EXPECT_EQ(outcome.why, "disk full");
}

TEST_F(DriverTest, AScriptThatDoesNotParseRunsNoFrame) {
    ScriptOutcome outcome = game_->Play("wait 1\nuntil GAME_BEGIN\n");
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.command, "until GAME_BEGIN");
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_EQ(outcome.Describe(), "line 2: until GAME_BEGIN: no event is named 'GAME_BEGIN'");
}

// `type` sets an input field's text as typing would (its change handler hears it) and keeps
// the text out of the trace and the failure lines; `until-shown` waits for a widget.
TEST_F(DriverTest, TypeFillsAnInputWithoutTracingTheTextAndUntilShownWaitsForAWidget) {
    const fs::path file = dir_ / "trace.jsonl";
    file_trace_.open(file, std::ios::binary);
    Boot(std::nullopt, &file_trace_);
    std::vector<std::string> changes;
    engine::SceneObject* input = nullptr;
    stage_->At(0.1, [&] {
        input = stage_->OpenOverlay("PasswordInput", {0, 500, 0});
        input->SetActive(false);
        stage_->scene().CreateObject("Caption", input->parent());
        auto* field = input->AddComponent<engine::ui::InputField>();
        field->on_change = {stage_, [&](const std::string& v) { changes.push_back(v); }};
    });
    stage_->At(0.5, [&] { input->SetActive(true); });

    ScriptOutcome outcome = game_->Play(
        "until-window 9001 1\nuntil-shown 9001 PasswordInput 1\n"
        "type 9001 PasswordInput hunter 2 pw\ntype 9001 Caption s3cr3t\n");

    EXPECT_EQ(outcome.frames, 25 + 1);  // shown at 0.5 s; the type command's one frame
    EXPECT_THAT(changes, ElementsAre("hunter 2 pw"));
    EXPECT_EQ(input->GetComponent<engine::ui::InputField>()->value(), "hunter 2 pw");
    EXPECT_EQ(outcome.line, 4);
    EXPECT_EQ(outcome.command, "type 9001 Caption <6 bytes>");
    EXPECT_EQ(outcome.why, "widget 'Caption' is no input field");
    file_trace_.close();
    std::ifstream in(file);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(trace.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(trace.find("hunter"), std::string::npos);

    Boot();
    ScriptOutcome never = game_->Play("until-shown * NoSuchWidget 0.3\n");
    EXPECT_EQ(never.why, "widget 'NoSuchWidget' was not shown within 0.3 s");
}

// With "*" a widget outside every window (a panel at the scene's top level) can be tapped.
TEST_F(DriverTest, TapOnEveryWindowReachesWidgetsOutsideTheWindows) {
    engine::SceneObject* panel = game_->scene().CreateObject("TopLevelPanel");
    panel->AddComponent<engine::ui::Panel>()->depth = 500;
    engine::SceneObject* agree = game_->scene().CreateObject("AgreeBtn", panel);
    agree->AddComponent<engine::ui::WidgetCollider>()->size = {100, 60, 0};
    int taps = 0;
    engine::ui::ClickListener::Get(*agree)->on_click = {stage_,
                                                        [&](engine::SceneObject&) { ++taps; }};

    ScriptOutcome outcome = game_->Play("tap * AgreeBtn\ntap * TopLevelPanel/AgreeBtn\n");

    EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(game_->Play("tap 11003 AgreeBtn\n").why, "window 11003 is not open");
}

// While work outside the frames is pending, frames keep to the wall clock: a wait for what a
// worker brings after 0.3 s of real time holds within a 5 s limit, though unpaced frames would
// spend those 5 s of game time long before the worker is done.
TEST_F(DriverTest, PendingOutsideWorkPacesTheFramesToTheWallClock) {
    std::atomic<bool> delivered{false};
    auto pending = std::make_unique<engine::ExternalWork::Scope>();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        delivered = true;
    });
    bool broadcast = false;
    struct Relay : engine::Component {
        std::atomic<bool>* flag = nullptr;
        bool* sent = nullptr;
        void Update() override {
            if (*flag && !*sent) {
                *sent = true;
                Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{1});
            }
        }
    };
    auto* relay = game_->scene().CreateObject("Relay")->AddComponent<Relay>();
    relay->flag = &delivered;
    relay->sent = &broadcast;

    ScriptOutcome outcome = game_->Play("until ADD_GEM 5\n");
    worker.join();
    pending.reset();

    EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    EXPECT_LT(outcome.seconds, 5.0);
}

// The windows of the table that carry no window class open as a plain panel, without an error,
// and close again.
TEST_F(DriverTest, WindowsWithoutAClassOpenAsAPlainPanel) {
    for (int id : {51, 53, 54, 101, 107, 108, 226}) {
        SCOPED_TRACE(id);
        engine::log::Capture log;
        core::QxBaseWindow* window =
            core::QxUIWindowMgr::CreateWindow(static_cast<core::QxWindowID>(id));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->m_wndID, id);
        const std::string n = std::to_string(id);
        Play("until-window " + n + " 1\nuntil-shown " + n + " Body 1\n");
        EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
        core::QxUIWindowMgr::CloseWindow(id);
        Play("until-closed " + n + " 1\n");
    }
}

// A quit the program asks for itself (a quit button) ends the run as a `quit` line would.
TEST_F(DriverTest, AQuitOfTheProgramEndsTheRun) {
    stage_->At(0.2, [] { engine::application::Quit(); });
    ScriptOutcome outcome = game_->Play("wait 10\n");
    engine::application::ClearQuit();
    EXPECT_EQ(outcome.status, ScriptOutcome::Status::Quit);
    EXPECT_EQ(outcome.frames, 10);
}

// The run is the real program: the save store lives in the data folder, and a later session
// in the same folder reads what the earlier one saved.
TEST_F(DriverTest, TheSessionKeepsItsSaveInTheDataFolder) {
    EXPECT_TRUE(fs::exists(dir_ / "save.db"));
    EXPECT_NE(core::QxUIWindowMgr::SharedInstance(), nullptr);
    const int32_t gems = data::QxLocalDataMgr::GetInstance().GetGem();
    data::QxLocalDataMgr::GetInstance().AddGem(25);

    Boot();
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetGem(), gems + 25);
}

}  // namespace
