/*
 * Checks state changes, finish callbacks, child offsets and cross-fades of the animator, the
 * parsing of its JSON tables, and a simpler player that starts clips by name. Time moves only when
 * the driver steps, 0.02 s a frame, so the expected frame numbers follow from the clip lengths.
 * The AnimatorTest cases share one controller and one small object tree, while the determinism
 * test builds a fresh scene for each run and compares the traces.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/log.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The state "land" plays a clip of another name, so that looking up states and looking up clips
// can be told apart. Each offset key is a time followed by x, y and z: the hips move from z 0 to z
// 6 in one second.
std::shared_ptr<const engine::AnimatorController> BossController() {
    std::string error;
    auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
        "clips": [
            {"name": "idle", "length": 2.0, "loop": true},
            {"name": "normal_1", "length": 1.0},
            {"name": "falldown_1", "length": 1.0,
             "child_offset": {"child": "Model/Hips", "keys": [[0, 0, 0, 0], [1.0, 0, 0, 6]]}}
        ],
        "states": [{"name": "idle"}, {"name": "normal_1"}, {"name": "land", "clip": "falldown_1"}],
        "default_state": "idle"
    })"),
                                                           error);
    EXPECT_TRUE(controller.has_value()) << error;
    return std::make_shared<const engine::AnimatorController>(std::move(*controller));
}

// The object tree has to match the path "Model/Hips" in the clip. The hips rest at y 1, which
// shows whether an offset is added to the rest position or replaces it.
class AnimatorTest : public SceneTest {
  protected:
    AnimatorTest() {
        boss = scene.CreateObject("boss");
        hips = scene.CreateObject("Hips", scene.CreateObject("Model", boss));
        hips->transform().SetLocalPosition({0, 1, 0});
        animator = boss->AddComponent<engine::Animator>();
        animator->SetController(BossController());
    }
    engine::SceneObject* boss;
    engine::SceneObject* hips;
    engine::Animator* animator;
};

TEST_F(AnimatorTest, ClipLengthsAreLookedUpByClipName) {
    EXPECT_FLOAT_EQ(animator->ClipLength("idle"), 2.0f);
    EXPECT_FLOAT_EQ(animator->ClipLength("falldown_1"), 1.0f);
    EXPECT_FLOAT_EQ(animator->ClipLength("land"), 0.0f);  // a state, not a clip
    EXPECT_FLOAT_EQ(animator->ClipLength("missing"), 0.0f);
}

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    driver.Step();
    EXPECT_EQ(animator->current_state(), "idle");
}

TEST_F(AnimatorTest, FinishCallbackComesAfterTheClipAtTheGivenSpeed) {
    driver.Step();
    animator->SetSpeed(2);
    int64_t finished_frame = 0;
    animator->Play("normal_1", {this, [&] { finished_frame = scene.clock().frame_count; }});

    // Runs well past the expected end: a second call of the callback would overwrite the frame
    // number and fail the check.
    driver.Run(40);

    // One second at speed 2: 0.5 s, i.e. 25 frames of 0.02 s after frame 1.
    EXPECT_EQ(finished_frame, 26);
}

// The first clip would end after 50 frames. It is replaced after 10, and the 60 that follow go
// past the point where its callback was due.
TEST_F(AnimatorTest, ALaterPlayCancelsThePendingFinish) {
    int finishes = 0;
    animator->Play("normal_1", {this, [&] { ++finishes; }});
    driver.Run(10);
    animator->Play("idle");
    driver.Run(60);
    EXPECT_EQ(finishes, 0);
}

// A failed Play returns false and leaves the running state as it was.
TEST_F(AnimatorTest, MissingStateIsWarnedAndIgnored) {
    engine::log::Capture capture;
    animator->Play("normal_1");
    EXPECT_FALSE(animator->Play("no_such_state"));
    EXPECT_EQ(animator->current_state(), "normal_1");
    EXPECT_TRUE(capture.Contains(engine::log::Level::Warning, "no state 'no_such_state'"));
}

TEST_F(AnimatorTest, ChildOffsetIsSampledOverTheClipAndReleasedAfter) {
    driver.Step();
    animator->Play("land");
    driver.Run(25);  // 0.5 s of the 1 s clip

    // Halfway between the keys z 0 and z 6 the offset is 3, while y keeps its rest value of 1.
    EXPECT_NEAR(hips->transform().local_position().z, 3.0f, 1e-4);
    EXPECT_NEAR(hips->transform().local_position().y, 1.0f, 1e-6);
    driver.Run(40);
    EXPECT_NEAR(hips->transform().local_position().z, 6.0f, 1e-4);  // held at the end

    animator->Play("idle");
    // The rest position is back as soon as Play returns, without another step.
    EXPECT_EQ(hips->transform().local_position(), glm::vec3(0, 1, 0));
}

// The fade lasts 0.1 of the new clip's one second, which is 5 frames: it still runs after 4 and is
// over after 6. The new state counts as current from the call on, not from the end of the fade.
TEST_F(AnimatorTest, CrossFadeMakesTheNewStateCurrentAndBlendsForAShareOfItsClip) {
    driver.Step();
    animator->CrossFade("normal_1", 0.1f);  // 0.1 of 1 s
    EXPECT_EQ(animator->current_state(), "normal_1");
    EXPECT_EQ(animator->previous_state(), "idle");
    driver.Run(4);
    EXPECT_TRUE(animator->IsInTransition());
    driver.Run(2);
    EXPECT_FALSE(animator->IsInTransition());
}

TEST(AnimatorControllerJson, RejectsMalformedTablesNamingTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Every text is valid JSON, so the fault has to be found by FromJson and not by the parser.
    // The message must contain the text given beside the table.
    const Case cases[] = {
        {R"({"clips": [{"name": "a", "length": -1}]})", "\"length\""},
        {R"({"clips": [{"length": 1}]})", "\"name\""},
        {R"({"clips": [{"name": "a", "length": 1}], "states": [{"name": "s", "clip": "b"}]})",
         "no clip 'b'"},
        {R"({"clips": [{"name": "a", "length": 1}], "default_state": "x"})", "default_state"},
        {R"({"clips": [{"name": "a", "length": 1, "child_offset": {"child": "c",
             "keys": [[1, 0, 0, 0], [0, 0, 0, 1]]}}]})",
         "time order"},
        {R"({"clips": "a"})", "\"clips\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            engine::AnimatorController::FromJson(nlohmann::json::parse(c.json), error).has_value())
            << c.json;
        EXPECT_THAT(error, HasSubstr(c.fault)) << c.json;
    }
}

TEST_F(SceneTest, LegacyClipsPlayByNameAndStopAtTheirEnd) {
    auto* anim = scene.CreateObject("effect")->AddComponent<engine::LegacyAnimation>();
    anim->clips = {{"hit", 0.1f, false, {}}, {"idle", 1.0f, true, {}}};
    anim->default_clip = "idle";
    driver.Step();
    ASSERT_TRUE(anim->IsPlaying("idle"));

    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_TRUE(anim->Play("hit"));
    driver.Run(4);
    EXPECT_TRUE(anim->IsPlaying("hit"));
    // The fifth frame completes the 0.1 s of "hit". The looping default clip does not take over
    // again, so nothing plays.
    driver.Run(1);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_TRUE(anim->Play("hit", true));
    // 20 frames are four lengths of the clip: the second argument of Play made it loop, although
    // the clip itself is not marked so.
    driver.Run(20);
    EXPECT_TRUE(anim->IsPlaying("hit"));
}

Trace AnimatorRun() {
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    engine::SceneObject* boss = scene.CreateObject("boss");
    engine::SceneObject* hips = scene.CreateObject("Hips", scene.CreateObject("Model", boss));
    auto* animator = boss->AddComponent<engine::Animator>();
    animator->SetController(BossController());
    // At this speed a one-second clip takes about 38.5 frames, so its end falls between two
    // frames.
    animator->SetSpeed(1.3f);
    // Declared before it is assigned, because the callable passes the same callback on to the next
    // Play. It has to live until the run is over.
    engine::Callback<> chain;
    chain = {animator, [&] {
                 trace.push_back(std::to_string(scene.clock().frame_count) + " " +
                                 animator->current_state());
                 animator->Play(animator->current_state() == "land" ? "normal_1" : "land", chain);
             }};
    animator->Play("normal_1", chain);
    driver.Run(120);
    trace.push_back(std::to_string(hips->transform().local_position().z));
    return trace;
}

TEST(AnimatorDeterminism, TheSameRunGivesTheSameFinishesAndPose) {
    Trace first = AnimatorRun();
    // At least three finishes and the final pose, so that two nearly empty traces cannot pass as
    // equal.
    EXPECT_GT(first.size(), 3u);
    EXPECT_EQ(first, AnimatorRun());
}

}  // namespace
}  // namespace engine_test
