/*
 * Plays a small JSON timeline on a virtual clock and checks what comes out of it: signals,
 * vibrations, camera shots and animation states. The fixture gives one object a director with the
 * parsed asset and a recorder for its signals, and installs a recording sink for vibrations. A
 * test calls Play, steps the driver in frames of 0.02 s, then compares the recorded strings or the
 * state of the camera brain and animator. The sink is set through a free function and not per
 * scene, so whoever installs it also has to clear it. The remaining tests cover rejected JSON, the
 * conversion to milliseconds and the repeatability of a whole run.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/timeline/timeline_director.h"
#include "engine/timeline/vibration_sink.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes "<frame> <signal>" for each signal; a handler may act on one signal.
class SignalRecorder : public engine::Component, public engine::TimelineSignalListener {
  public:
    // Must be set before the first signal arrives, because the handler writes through it without a
    // check. It is borrowed, so the trace has to outlive the play.
    Trace* trace = nullptr;
    std::function<void(std::string_view)> act;
    void OnTimelineSignal(std::string_view name) override {
        // Recorded before the handler acts, so a signal that stops the director still appears in
        // the trace.
        trace->push_back(std::to_string(scene().clock().frame_count) + " " + std::string(name));
        if (act) {
            act(name);
        }
    }
};

// Turns each vibration into text such as "350ms@30", so one ElementsAre checks length, amplitude
// and order together.
class RecordingSink : public engine::VibrationSink {
  public:
    void Vibrate(int64_t milliseconds, int amplitude) override {
        calls.push_back(std::to_string(milliseconds) + "ms@" + std::to_string(amplitude));
    }
    std::vector<std::string> calls;
};

// The signals are listed out of time order on purpose for the tests, which expect them by time.
// The second vibration leaves out its amplitude and is shorter than a millisecond, and the
// "Nobody" track has no animator bound to it in any test here.
std::shared_ptr<const engine::TimelineAsset> Fatality() {
    std::string error;
    auto asset = engine::TimelineAsset::FromJson(nlohmann::json::parse(R"({
        "signals": [{"time": 0.5, "name": "OnFly"}, {"time": 0.0, "name": "Begin"},
                    {"time": 0.2, "name": "OnVibrate"}],
        "camera_shots": [{"start": 0.0, "duration": 0.3, "camera": "BossFatality"},
                         {"start": 0.3, "duration": 0.3, "camera": "Loosing"}],
        "animation_tracks": [{"name": "Model", "clips": [{"start": 0.1, "duration": 0.5,
                                                          "state": "Fatality"}]},
                             {"name": "Nobody", "clips": [{"start": 0, "duration": 1,
                                                           "state": "x"}]}],
        "vibrations": [{"start": 0.1, "duration": 0.35, "amplitude": 30},
                       {"start": 0.4, "duration": 0.0005}],
        "duration": 0.8
    })"),
                                                 error);
    EXPECT_TRUE(asset.has_value()) << error;
    return std::make_shared<const engine::TimelineAsset>(std::move(*asset));
}

class TimelineTest : public SceneTest {
  protected:
    TimelineTest() {
        sink = std::make_shared<RecordingSink>();
        engine::SetVibrationSink(sink);
        engine::SceneObject* weapon = scene.CreateObject("weapon");
        director = weapon->AddComponent<engine::TimelineDirector>();
        director->SetAsset(Fatality());
        recorder = weapon->AddComponent<SignalRecorder>();
        recorder->trace = &trace;
    }
    // Takes the sink out again, so a later test does not record into the one belonging to this
    // fixture.
    ~TimelineTest() override { engine::SetVibrationSink(nullptr); }
    std::shared_ptr<RecordingSink> sink;
    engine::TimelineDirector* director;
    SignalRecorder* recorder;
};

TEST_F(TimelineTest, SignalsFireOnceAtTheirAuthoredTimes) {
    // One frame passes before Play, so the play starts in frame 2 and frame n ends at (n - 1) *
    // 0.02 s. The tests that skip this step see each signal one frame earlier.
    driver.Step();
    director->Play();  // frame 2 covers 0..0.02 s
    driver.Run(60);

    // 0.2 s is reached in frame 11, 0.5 s in frame 26; the play ends at 0.8 s (frame 41).
    EXPECT_THAT(trace, ElementsAre("2 Begin", "11 OnVibrate", "26 OnFly"));
    EXPECT_FALSE(director->IsPlaying());
    // A play that runs out puts the time back to 0 and does not leave it at 0.8.
    EXPECT_DOUBLE_EQ(director->time(), 0);
}

TEST_F(TimelineTest, VibrationClipsVibrateForTheirLength) {
    director->Play();
    driver.Run(60);
    // 0.35 s becomes 350 ms. The second clip lasts 0.0005 s, which truncates to 0 ms but still
    // reaches the sink, with 20 as the amplitude when none is given.
    EXPECT_THAT(sink->calls, ElementsAre("350ms@30", "0ms@20"));
}

// Stopping from inside a signal must end the play at that point. At 0.2 s the vibration from 0.1 s
// has already been sent, while "OnFly" at 0.5 s and the vibration at 0.4 s must never come.
TEST_F(TimelineTest, ASignalMayStopTheDirector) {
    recorder->act = [this](std::string_view name) {
        if (name == "OnVibrate") {
            director->Stop();
        }
    };
    director->Play();
    driver.Run(60);
    EXPECT_THAT(trace, ElementsAre("1 Begin", "10 OnVibrate"));
    EXPECT_THAT(sink->calls, ElementsAre("350ms@30"));
}

TEST_F(TimelineTest, ShotsShowTheirCamerasByNameAndReleaseTheBrain) {
    auto* brain = scene.CreateObject("MainCamera")->AddComponent<engine::CameraBrain>();
    auto* run = scene.CreateObject("Run")->AddComponent<engine::VirtualCamera>();
    // Gives this camera a high priority, so the shots can only win by overriding the brain, and it
    // is the one to return once they let go.
    run->priority = 200;
    auto* fatality = scene.CreateObject("BossFatality")->AddComponent<engine::VirtualCamera>();
    auto* loosing = scene.CreateObject("Loosing")->AddComponent<engine::VirtualCamera>();
    // Binds the second shot (index 1) directly. The first has no binding and must find its camera
    // through the object name "BossFatality".
    director->BindShot(1, loosing);
    director->Play();

    driver.Step();
    EXPECT_EQ(brain->live_camera(), fatality);
    driver.Run(15);  // 0.32 s
    EXPECT_EQ(brain->live_camera(), loosing);
    // 56 frames make 1.12 s, past both the last shot's end at 0.6 s and the timeline's end at 0.8
    // s.
    driver.Run(40);
    EXPECT_EQ(brain->override_camera(), nullptr);
    EXPECT_EQ(brain->live_camera(), run);
}

TEST_F(TimelineTest, AnimationTracksPlayOnTheirBoundAnimator) {
    engine::SceneObject* model = scene.CreateObject("Model");
    auto* animator = model->AddComponent<engine::Animator>();
    std::string error;
    auto controller = engine::AnimatorController::FromJson(
        nlohmann::json::parse(R"({"clips": [{"name": "Fatality", "length": 1}]})"), error);
    animator->SetController(std::make_shared<const engine::AnimatorController>(*controller));
    director->BindAnimator("Model", animator);

    director->Play();
    // Four frames reach 0.08 s, just short of the clip's start at 0.1 s, so no state may be
    // playing yet.
    driver.Run(4);
    EXPECT_EQ(animator->current_state(), "");
    driver.Run(2);  // 0.12 s
    EXPECT_EQ(animator->current_state(), "Fatality");
    // A track without an animator gives null here and has not kept the "Model" track from playing.
    EXPECT_EQ(director->BoundAnimator("Nobody"), nullptr);
}

TEST(TimelineJson, RejectsMalformedTimelinesNamingTheItem) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each fault text is a piece the error must contain: the index of the bad item, the missing or
    // mistyped key, or the type expected at the top level. An amplitude of 2.5 is refused, not
    // rounded.
    const Case cases[] = {
        {R"({"signals": [{"time": -1, "name": "a"}]})", "signal 0"},
        {R"({"signals": [{"time": 1}]})", "\"name\""},
        {R"({"camera_shots": [{"start": 0, "camera": "Run"}]})", "\"duration\""},
        {R"({"vibrations": [{"start": 0, "duration": 1, "amplitude": 2.5}]})", "amplitude"},
        {R"({"animation_tracks": [{"name": "m", "clips": 3}]})", "\"clips\""},
        {R"([1, 2])", "object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            engine::TimelineAsset::FromJson(nlohmann::json::parse(c.json), error).has_value())
            << c.json;
        EXPECT_THAT(error, HasSubstr(c.fault)) << c.json;
    }
}

TEST(VibrationMilliseconds, TruncatesTheClipLength) {
    EXPECT_EQ(engine::VibrationMilliseconds(0.35), 350);
    // 0.35f is slightly below 0.35, so widening it to double, multiplying by 1000 and truncating
    // would give 349. The result still has to be 350.
    EXPECT_EQ(engine::VibrationMilliseconds(0.35f), 350);
    EXPECT_EQ(engine::VibrationMilliseconds(0.0005), 0);
    // 1999 and not 2000 shows that the fraction is cut off; the negative length below gives 0.
    EXPECT_EQ(engine::VibrationMilliseconds(1.9999), 1999);
    EXPECT_EQ(engine::VibrationMilliseconds(-1), 0);
}

// Builds a complete scene of its own for each call, so two calls share nothing but the sink slot,
// which is emptied before returning. The vibrations are appended after the signals to compare both
// in one trace.
Trace TimelineRun() {
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    auto sink = std::make_shared<RecordingSink>();
    engine::SetVibrationSink(sink);
    engine::SceneObject* weapon = scene.CreateObject("weapon");
    auto* director = weapon->AddComponent<engine::TimelineDirector>();
    director->SetAsset(Fatality());
    weapon->AddComponent<SignalRecorder>()->trace = &trace;
    for (int i = 0; i < 3; ++i) {
        director->Play();
        // Runs 37, 48 and 59 frames. The first is only 0.74 s, so the second Play comes before the
        // 0.8 s of the timeline are over.
        driver.Run(37 + i * 11);
    }
    engine::SetVibrationSink(nullptr);
    trace.insert(trace.end(), sink->calls.begin(), sink->calls.end());
    return trace;
}

TEST(TimelineDeterminism, TheSameRunGivesTheSameSignalsAndVibrations) {
    Trace first = TimelineRun();
    // One play yields three signals and two vibrations. Asking for more than six entries keeps the
    // comparison below from passing on two empty or single-play traces.
    EXPECT_GT(first.size(), 6u);
    EXPECT_EQ(first, TimelineRun());
}

}  // namespace
}  // namespace engine_test
