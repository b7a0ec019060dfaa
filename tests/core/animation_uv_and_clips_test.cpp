/*
 * Tests texture scrolling on materials and UI widgets, and the playing of legacy clips through a
 * component and through the animation manager. The fixture supplies a scene, a driver with steps
 * of 0.02 s and a player with two clips. Callbacks from the manager travel through the timers,
 * which a probe component in the scene ticks at each fixed step; the probe notes the scene time
 * when a callback reaches it. A test can thus compare the moment of a callback with the clip's
 * length and speed.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/anim/animation_mgr.h"
#include "core/anim/animation_play_clip.h"
#include "core/anim/animation_ui_texture_uv.h"
#include "core/anim/animation_uv.h"
#include "core/timers/timer_mgr.h"
#include "engine/animation/legacy_animation.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/texture_widget.h"
#include "engine/virtual_clock_driver.h"

namespace {

constexpr const char* kMain = engine::Material::kMainTexture;

// Ticks the timers from the fixed step and records the scene time of each callback.
class TimerProbe : public engine::Component {
  public:
    std::vector<double> fired;
    void Fire() { fired.push_back(scene().clock().time); }
    core::TimerCallBack callback() { return {this, &TimerProbe::Fire}; }

  private:
    // This is what moves the timers forward in these tests, so a test that waits for a delayed
    // callback needs a probe in its scene.
    void FixedUpdate() override {
        core::TimerMgr::FixUpdate(static_cast<float>(scene().clock().fixed_delta_time));
    }
};

class AnimationUvAndClipsTest : public ::testing::Test {
  protected:
    void RunSeconds(double s) { driver.Run(static_cast<int64_t>(s / 0.02 + 0.5)); }

    // Builds a player with "jump", 1 s long and not looping, and "idle", 2 s long, looping and the
    // default. It stays idle until told to play.
    engine::LegacyAnimation* MakePlayer() {
        auto* player = scene.CreateObject("Model")->AddComponent<engine::LegacyAnimation>();
        player->play_automatically = false;
        player->clips = {{"jump", 1.0f, false, {}}, {"idle", 2.0f, true, {}}};
        player->default_clip = "idle";
        return player;
    }

    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_F(AnimationUvAndClipsTest, UvScrollsToItsTargetAndLoopsBackToItsStart) {
    auto* object = scene.CreateObject("River");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    // The offset is set before the scroller is added, so the run starts at 0.2 and not at 0. The
    // distance in x is then 1.2 - 0.2 = 1, and half the time gives 0.2 + 0.5 = 0.7.
    renderer->material().SetTextureOffset(kMain, {0.2f, 0});
    auto* uv = object->AddComponent<core::AnimationUV>();
    uv->duration = 1;
    uv->moveToX = 1.2f;
    uv->moveToY = 0.5f;
    uv->loop = true;
    RunSeconds(0.5);
    glm::vec2 half = renderer->material().GetTextureOffset(kMain);
    EXPECT_NEAR(half.x, 0.7f, 0.03f);
    EXPECT_NEAR(half.y, 0.25f, 0.02f);
    // The half second already run was 25 steps. The loop below waits for the exact target, so that
    // value must stay on the material for at least one frame before the scroll goes back to its
    // start.
    int frames = 25;
    while (renderer->material().GetTextureOffset(kMain) != glm::vec2(1.2f, 0.5f) && frames < 100) {
        driver.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.02, 1.0, 0.05);  // reached after the duration
    driver.Step();                          // at the target with loop: back to the start
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(0.2f, 0));
}

TEST_F(AnimationUvAndClipsTest, UvStaysAtTheTargetWithoutLoopAndPausesWhileHidden) {
    auto* object = scene.CreateObject("Sign");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto* uv = object->AddComponent<core::AnimationUV>();
    uv->duration = 1;
    uv->moveToX = 1;
    RunSeconds(0.2);
    renderer->SetEnabled(false);
    // With the renderer disabled the offset must hold this value, however long the clock runs.
    const glm::vec2 paused = renderer->material().GetTextureOffset(kMain);
    RunSeconds(2);
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), paused);
    renderer->SetEnabled(true);
    // About 0.8 s of the run were left when it was paused, so 2 s are enough to finish it.
    RunSeconds(2);
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(1, 0));
}

TEST_F(AnimationUvAndClipsTest, ReversingUvRunsFromTheTargetBackToTheStart) {
    auto* object = scene.CreateObject("Belt");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto* uv = object->AddComponent<core::AnimationUV>();
    uv->duration = 1;
    uv->moveToX = 1;
    RunSeconds(0.5);
    uv->SetIsReverse(true);  // jumps to where the forward run began
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(0));
    uv->SetIsReverse(true);  // the same value: nothing
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(0));
    RunSeconds(2);
    // Reversed, the target is the start: offset 0 equals it and nothing loops.
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(0));
    uv->SetIsReverse(false);  // from reversed: put at the target
    EXPECT_EQ(renderer->material().GetTextureOffset(kMain), glm::vec2(1, 0));
}

TEST_F(AnimationUvAndClipsTest, TextureUvMovesTheRectangleAndKeepsItsSize) {
    auto* object = scene.CreateObject("Sky");
    auto* widget = object->AddComponent<engine::ui::TextureWidget>();
    // The first two values are the position and the last two the size. Only the position may
    // change while the texture scrolls.
    widget->uv_rect = {0, 0, 0.5f, 0.25f};
    auto* uv = object->AddComponent<core::AnimationUITextureUV>();
    uv->duration = 2;
    uv->moveToX = 1;
    uv->moveToY = -1;
    RunSeconds(1);
    glm::vec4 half = widget->uv_rect;
    EXPECT_NEAR(half.x, 0.5f, 0.02f);
    EXPECT_NEAR(half.y, -0.5f, 0.02f);
    EXPECT_EQ(glm::vec2(half.z, half.w), glm::vec2(0.5f, 0.25f));
    // The total is now 2.5 s, past the duration of 2 s, so the position has to equal the target
    // exactly.
    RunSeconds(1.5);
    EXPECT_EQ(widget->uv_rect, glm::vec4(1, -1, 0.5f, 0.25f));
    uv->SetIsReverse(true);
    EXPECT_EQ(widget->uv_rect, glm::vec4(0, 0, 0.5f, 0.25f));
}

TEST_F(AnimationUvAndClipsTest, PlayClipStartsAndStopsTheDefaultClip) {
    auto* player = MakePlayer();
    // The component sits on the player's own object and works with the player there; the one made
    // further down has no player beside it.
    auto* play = player->object().AddComponent<core::AnimationPlayClip>();
    play->ExecuteBeginPlay();
    EXPECT_TRUE(player->IsPlaying("idle"));
    play->ExecuteStop();
    EXPECT_FALSE(player->IsPlaying());

    auto* alone = scene.CreateObject("Alone")->AddComponent<core::AnimationPlayClip>();
    alone->BeginPlay();  // no player: nothing
    alone->Stop();
    EXPECT_EQ(alone->Clip.Get(), nullptr);
}

TEST_F(AnimationUvAndClipsTest, ExpectedDurationIsTheLengthOverTheSpeed) {
    struct Case {
        float length, speed, expected;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{1, 2, 0.5f}, Case{1, 3, 1.0f / 3}, Case{1, 0.5f, 2},
                          Case{2, 0.25f, 8}, Case{1, -2, 0.5f}, Case{1.5f, 0, 1.5f}}) {
        // The sign of the speed is ignored: length 1 at speed -2 gives 1 / 2 = 0.5. Speed 0 cannot
        // be divided by, so the plain length of 1.5 comes back.
        const float d = core::AnimationMgr::ExpectedDuration(c.length, c.speed);
        EXPECT_FLOAT_EQ(d, c.expected) << c.length << " s at speed " << c.speed;
        EXPECT_GT(d, 0);
    }
}

TEST_F(AnimationUvAndClipsTest, PlayOnceSchedulesItsCallbackForTheExpectedEnd) {
    auto* player = MakePlayer();
    auto* probe = scene.CreateObject("Probe")->AddComponent<TimerProbe>();
    auto& mgr = core::AnimationMgr::GetInstance();

    // The argument after the callback is the speed. At 0.5 the clip of 1 s takes 1 / 0.5 = 2 s, so
    // the callback is still out after 1.9 s and has come after 2.2 s.
    EXPECT_EQ(mgr.PlayAnimationOnce(player, "jump", probe->callback(), 0.5f, 0, 0)->name, "jump");
    EXPECT_TRUE(player->IsPlaying("jump"));
    EXPECT_FLOAT_EQ(player->speed(), 0.5f);
    RunSeconds(1.9);
    EXPECT_TRUE(probe->fired.empty());
    RunSeconds(0.3);
    ASSERT_EQ(probe->fired.size(), 1u);
    EXPECT_NEAR(probe->fired[0], 2.0, 0.05);

    // Three times as fast: a third of the clip's length, never a time that has passed.
    const double started = scene.clock().time;
    mgr.PlayAnimationOnce(player, "jump", probe->callback(), 3, 0, 0);
    // The callback is due after 1 / 3 s, between this check at 0.2 s and the next at 0.5 s.
    RunSeconds(0.2);
    EXPECT_EQ(probe->fired.size(), 1u);
    RunSeconds(0.3);
    ASSERT_EQ(probe->fired.size(), 2u);
    EXPECT_NEAR(probe->fired[1] - started, 1.0 / 3, 0.05);
}

TEST_F(AnimationUvAndClipsTest, PlayOnceWithoutTheClipCallsBackAfterHalfASecond) {
    auto* player = MakePlayer();
    auto* probe = scene.CreateObject("Probe")->AddComponent<TimerProbe>();
    auto& mgr = core::AnimationMgr::GetInstance();
    // An unknown clip gives null, yet the callback still comes, so a caller that waits for it is
    // not left hanging.
    EXPECT_EQ(mgr.PlayAnimationOnce(player, "fly", probe->callback(), 1, 0, 0), nullptr);
    EXPECT_FALSE(player->IsPlaying());
    RunSeconds(0.7);
    ASSERT_EQ(probe->fired.size(), 1u);
    EXPECT_NEAR(probe->fired[0], 0.5, 0.05);

    // A start beyond the clip's end: called at once, nothing plays.
    mgr.PlayAnimationOnce(player, "jump", probe->callback(), 1, 3, 0);
    // The count has risen with no step run in between, so the callback was made inside the call
    // itself.
    EXPECT_EQ(probe->fired.size(), 2u);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(mgr.PlayAnimationOnce(nullptr, "jump", probe->callback(), 1, 0, 0), nullptr);
}

TEST_F(AnimationUvAndClipsTest, OnTimeAndLoopAdjustTheSpeed) {
    auto* player = MakePlayer();
    auto& mgr = core::AnimationMgr::GetInstance();
    mgr.PlayAnimationOnTime(player, "jump", 4);
    // The last argument is the time the clip should fill: 1 s of clip spread over 4 s gives speed
    // 0.25.
    EXPECT_FLOAT_EQ(player->speed(), 0.25f);
    mgr.PlayAnimationLoop(player, "jump", 3);
    EXPECT_FLOAT_EQ(player->speed(), 3);
    // At speed 3 these 2 s cover the clip six times. "jump" is not marked as looping in
    // MakePlayer, so the manager has to make it loop.
    RunSeconds(2);
    EXPECT_TRUE(player->IsPlaying("jump"));  // looping past its 1 s length
    // Asking for an unknown clip leaves the one that is playing untouched.
    mgr.PlayAnimationLoop(player, "fly", 1);
    EXPECT_TRUE(player->IsPlaying("jump"));
    EXPECT_FLOAT_EQ(mgr.GetAniLength(player, "idle"), 2);
    // Length 0 stands for a clip that is not there.
    EXPECT_FLOAT_EQ(mgr.GetAniLength(player, "fly"), 0);
    EXPECT_TRUE(mgr.HaveAnimation(player, "idle"));
    EXPECT_FALSE(mgr.HaveAnimation(nullptr, "idle"));
}

}  // namespace
