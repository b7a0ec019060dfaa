/*
 * Runs tweens on a virtual clock and checks the values they write, when they complete and what
 * stops them. A tween is created through a free function that returns a handle, on which ease,
 * loops, delay and completion callback are chained. The scene's runner then advances it in each
 * frame's tween phase, between Update and LateUpdate. Tests step the clock in frames of 0.02 s and
 * read the target or the fixture's value and counter. Kills are tried by handle, by target and for
 * the whole scene, and also through destroying the target or owner.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tweens.h"
#include "test_support.h"

namespace engine_test {
namespace {

using engine::Ease;
using engine::LoopType;
namespace tween = engine::tween;

struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, CurvesAtKnownPoints) {
    // Worked points: out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and in-out-quad at 0.25 is 2 * 0.25
    // * 0.25 = 0.125, mirrored to 0.875 at 0.75. The end points of back, bounce and elastic must
    // come out at 0 or 1 although the curves swing in between. Input outside 0..1 is clamped
    // before the curve applies.
    const EaseCase cases[] = {
        {"linear quarter", Ease::Linear, 0.25f, 0.25f},
        {"in-quad half", Ease::InQuad, 0.5f, 0.25f},
        {"out-quad half", Ease::OutQuad, 0.5f, 0.75f},
        {"in-out-quad quarter", Ease::InOutQuad, 0.25f, 0.125f},
        {"in-out-quad three quarters", Ease::InOutQuad, 0.75f, 0.875f},
        {"in-cubic half", Ease::InCubic, 0.5f, 0.125f},
        {"out-cubic half", Ease::OutCubic, 0.5f, 0.875f},
        {"in-out-sine half", Ease::InOutSine, 0.5f, 0.5f},
        {"out-sine end", Ease::OutSine, 1.0f, 1.0f},
        {"out-back start", Ease::OutBack, 0.0f, 0.0f},
        {"out-back end", Ease::OutBack, 1.0f, 1.0f},
        {"out-bounce end", Ease::OutBounce, 1.0f, 1.0f},
        {"out-elastic end", Ease::OutElastic, 1.0f, 1.0f},
        {"below 0 clamps", Ease::OutQuad, -1.0f, 0.0f},
        {"above 1 clamps", Ease::InQuad, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << c.name;
    }
    // Back overshoots past the end on its way.
    EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

TEST(Ease, DefaultIsOutQuadAndNamesResolve) {
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(engine::EaseFromName("InOutCubic"), Ease::InOutCubic);
    EXPECT_EQ(engine::EaseFromName("Linear"), Ease::Linear);
    // An unknown name gives no value and does not fall back to the default ease, so the caller can
    // tell the two apart.
    EXPECT_EQ(engine::EaseFromName("Sideways"), std::nullopt);
}

class TweenTest : public SceneTest {
  protected:
    // A value tween from 0 to 1 over `duration` that writes into `value`.
    engine::TweenHandle ValueTween(float duration) {
        // The fixture is passed as the callback's owner and lives through the whole test, so only
        // the duration or a kill ends this tween.
        return tween::Value(scene, 0, 1, duration, {this, [this](float v) { value = v; }});
    }
    // Runs whole frames of 0.02 s up to `seconds` of scaled time.
    void RunSeconds(double seconds) { driver.Run(static_cast<int64_t>(seconds / 0.02 + 0.5)); }

    // Starts outside the tween's range of 0 to 1, so a test can tell that nothing has been written
    // yet.
    float value = -1;
    int completed = 0;
};

TEST_F(TweenTest, LinearMoveReachesItsPointsOnTimeAndCompletesOnce) {
    auto* cube = scene.CreateObject("Cube");
    tween::LocalMove(*cube, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete({this, [this] {
                                                                                    ++completed;
                                                                                }});

    RunSeconds(0.5);
    EXPECT_NEAR(cube->transform().local_position().x, 5.0f, 1e-4f);
    EXPECT_EQ(completed, 0);
    RunSeconds(0.5);
    EXPECT_NEAR(cube->transform().local_position().x, 10.0f, 1e-5f);
    EXPECT_EQ(completed, 1);
    // Running on past the end must neither call back a second time nor leave the finished tween in
    // the runner.
    RunSeconds(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine::TweenRunner::Of(scene)->ActiveCount(), 0);
}

// Two segments of lengths 3 and 1: the object spends three quarters of the time on the first.
TEST_F(TweenTest, PathRunsItsSegmentsAtAnEvenSpeedFromWhereTheObjectStarts) {
    auto* hand = scene.CreateObject("Hand");
    hand->transform().SetPosition({1, 0, 0});
    // The object already stands on the first point, so that point adds no length. Four units in
    // 0.8 s are 5 units per second: 0.3 s covers 1.5 units, which gives x = 1 + 1.5 = 2.5.
    tween::Path(*hand, {{1, 0, 0}, {4, 0, 0}, {4, 1, 0}}, 0.8f)
        .SetEase(Ease::Linear)
        .OnComplete({this, [this] { ++completed; }});

    RunSeconds(0.3);  // 3/8 of the length: half-way along the first segment
    EXPECT_NEAR(hand->transform().Position().x, 2.5f, 1e-4f);
    RunSeconds(0.3);  // 3/4: the corner
    EXPECT_NEAR(hand->transform().Position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(hand->transform().Position().y, 0.0f, 1e-4f);
    // 0.7 s covers 3.5 units, three along the first segment and half of the second. Giving each
    // segment equal time would put y at 0.75 here.
    RunSeconds(0.1);
    EXPECT_NEAR(hand->transform().Position().y, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    RunSeconds(0.1);
    // Compared exactly: the last frame has to land on the end point itself, without a rounding
    // remainder.
    EXPECT_EQ(hand->transform().Position(), glm::vec3(4, 1, 0));
    EXPECT_EQ(completed, 1);

    // Without points the object stays where it is.
    tween::Path(*hand, {}, 0.2f).OnComplete({this, [this] { ++completed; }});
    RunSeconds(0.3);
    EXPECT_EQ(hand->transform().Position(), glm::vec3(4, 1, 0));
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, AnUnsetEaseIsTheDefault) {
    ValueTween(1.0f);
    RunSeconds(0.5);
    EXPECT_NEAR(value, engine::Evaluate(engine::kDefaultEase, 0.5f), 1e-4f);
    // Pins the number as well, so a change of the default ease fails here even though the line
    // above would follow it.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    auto* cube = scene.CreateObject("Cube");
    tween::LocalMove(*cube, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);
    RunSeconds(0.1);
    EXPECT_EQ(cube->transform().local_position().x, 0.0f);
    cube->transform().SetLocalPosition({4, 0, 0});  // moved while the tween waits
    // 0.7 s have passed, 0.2 of them as delay, so the tween is half done: 4 + (10 - 4) * 0.5 = 7.
    // Had the start been taken at creation, x would be 5.
    RunSeconds(0.6);
    EXPECT_NEAR(cube->transform().local_position().x, 7.0f, 1e-3f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    double at;
    float expected;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteAfterTheLast) {
    // At 1.24 the second cycle is 0.24 in, which yoyo reads backwards as 1 - 0.24 = 0.76. At 2.0
    // both loops are over: yoyo rests at its start, while restart must stay at 1 and not wrap
    // round to 0.
    const LoopCase cases[] = {
        {"restart, first cycle", LoopType::Restart, 0.5, 0.5f},
        {"restart, second cycle", LoopType::Restart, 1.24, 0.24f},
        {"yoyo, going out", LoopType::Yoyo, 0.5, 0.5f},
        {"yoyo, coming back", LoopType::Yoyo, 1.24, 0.76f},
        {"yoyo, back home at the end", LoopType::Yoyo, 2.0, 0.0f},
        {"restart, at the end", LoopType::Restart, 2.0, 1.0f},
    };
    for (const auto& c : cases) {
        // A scene and clock for each case, so that time starts at 0 and no tween from the case
        // before is still running.
        engine::Scene s;
        engine::VirtualClockDriver d(s);
        float v = -1;
        int done = 0;
        tween::Value(s, 0, 1, 1.0f, {this, [&v](float x) { v = x; }})
            .SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnComplete({this, [&done] { ++done; }});
        // Adding a half rounds to the nearest frame, so a quotient that falls just below a whole
        // number does not lose one: 1.24 s is 62 frames.
        d.Run(static_cast<int64_t>(c.at / 0.02 + 0.5));
        EXPECT_NEAR(v, c.expected, 1e-4f) << c.name;
        EXPECT_EQ(done, c.at >= 2.0 ? 1 : 0) << c.name;
    }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
    ValueTween(0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete({this, [this] {
                                                                                        ++completed;
                                                                                    }});
    // 10.24 / 0.5 is 20.48 cycles. An even number is complete, so the value is rising and stands
    // at 0.48. Another 0.5 s makes the cycle odd, and it falls through 1 - 0.48 = 0.52.
    RunSeconds(10.24);  // 20 cycles and a bit: going out again
    EXPECT_EQ(completed, 0);
    EXPECT_NEAR(value, 0.48f, 1e-3f);
    RunSeconds(0.5);  // coming back
    EXPECT_NEAR(value, 0.52f, 1e-3f);
    EXPECT_EQ(engine::TweenRunner::Of(scene)->ActiveCount(), 1);
}

TEST_F(TweenTest, KillAllStopsEveryTweenWithoutCallbacks) {
    auto* a = scene.CreateObject("A");
    auto* b = scene.CreateObject("B");
    // One callback is shared by three tweens of different kinds, so a single count shows whether
    // any of them completed.
    engine::Callback<> count(this, [this] { ++completed; });
    tween::Move(*a, {1, 0, 0}, 1.0f).OnComplete(count);
    tween::Scale(*b, {2, 2, 2}, 1.0f).OnComplete(count);
    auto v = ValueTween(1.0f).OnComplete(count);
    RunSeconds(0.2);
    glm::vec3 a_at = a->transform().Position();
    float value_at = value;

    // Returns how many tweens it stopped. They stay where they are, without a jump to the end, and
    // the old handle reports itself inactive.
    EXPECT_EQ(tween::KillAll(scene), 3);
    EXPECT_FALSE(v.IsActive());
    RunSeconds(1.0);
    EXPECT_EQ(a->transform().Position(), a_at);
    EXPECT_EQ(value, value_at);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tween::KillAll(scene), 0);
    // Killing a tween that is already gone is allowed and reports false.
    EXPECT_FALSE(v.Kill());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    auto handle = ValueTween(1.0f).OnComplete({this, [this] { ++completed; }});
    RunSeconds(0.1);
    // Passing true writes the end value and calls back within the call, before another frame runs.
    // The second kill finds nothing, so the callback cannot run twice.
    EXPECT_TRUE(handle.Kill(true));
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.Kill(true));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TwoTweensOnOneTargetRunSideBySideAndDieTogether) {
    auto* cube = scene.CreateObject("Cube");
    auto* other = scene.CreateObject("Other");
    // Tweens on the same object do not replace each other: half-way the height is 2 and the scale
    // has gone from 1 to 2 on its way to 3.
    tween::Move(*cube, {0, 4, 0}, 1.0f).SetEase(Ease::Linear);
    tween::Scale(*cube, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
    tween::Move(*other, {0, 4, 0}, 1.0f).SetEase(Ease::Linear);
    RunSeconds(0.5);
    EXPECT_NEAR(cube->transform().Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(cube->transform().local_scale().x, 2.0f, 1e-4f);

    // Kills by target and counts both tweens of the cube. The one on the other object has to run
    // on to its end at 4.
    EXPECT_EQ(tween::Kill(scene, cube), 2);
    RunSeconds(0.5);
    EXPECT_NEAR(cube->transform().Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(other->transform().Position().y, 4.0f, 1e-4f);
}

TEST_F(TweenTest, ATweenWhoseObjectIsDestroyedIsDroppedQuietly) {
    auto* cube = scene.CreateObject("Cube");
    // The callback's owner is the fixture, which stays alive. It must still not be called, as the
    // destroyed target alone is enough to drop the tween.
    tween::Rotate(*cube, glm::vec3(0, 90, 0), 1.0f).OnComplete({this, [this] { ++completed; }});
    RunSeconds(0.2);
    scene.Destroy(cube);
    RunSeconds(1.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine::TweenRunner::Of(scene)->ActiveCount(), 0);
}

TEST_F(TweenTest, AValueTweenDiesWithItsOwner) {
    auto* holder = scene.CreateObject("Holder");
    auto* owner = holder->AddComponent<Probe>(trace, "p");
    // A value tween has no target object, so the owner in the callback decides how long it lives.
    // Destroying the holder takes the component with it, and no further value may be written.
    tween::Value(scene, 0, 1, 1.0f, {owner, [this](float v) { value = v; }});
    RunSeconds(0.2);
    float at = value;
    scene.Destroy(holder);
    RunSeconds(0.5);
    EXPECT_EQ(value, at);
}

TEST_F(TweenTest, AdvancesOnScaledTimeAfterUpdateAndBeforeLateUpdate) {
    std::vector<float> seen_in_update;
    std::vector<float> seen_in_late_update;
    auto* probe = scene.CreateObject("Probe")->AddComponent<Probe>(trace, "p");
    probe->On("Update", [&](Probe&) { seen_in_update.push_back(value); });
    probe->On("LateUpdate", [&](Probe&) { seen_in_late_update.push_back(value); });
    // Replaces the -1 so that the first Update, which runs before the tween has written anything,
    // records 0.
    value = 0;
    ValueTween(1.0f).SetEase(Ease::Linear);
    // Half speed makes each frame worth 0.01 s. Update sees the value from the frame before (0,
    // then 0.01) and LateUpdate the one just written (0.01, then 0.02).
    scene.SetTimeScale(0.5);
    driver.Run(2);
    // Stops the test here if an Update is missing, because the checks below index into the list.
    ASSERT_EQ(seen_in_update.size(), 2u);
    EXPECT_FLOAT_EQ(seen_in_update[0], 0.0f);
    EXPECT_NEAR(seen_in_late_update[0], 0.01f, 1e-6f);
    EXPECT_NEAR(seen_in_update[1], 0.01f, 1e-6f);
    EXPECT_NEAR(seen_in_late_update[1], 0.02f, 1e-6f);
}

TEST_F(TweenTest, ScaleFromStartsAtOnceAndReturnsToTheOldScale) {
    auto* panel = scene.CreateObject("Panel");
    panel->transform().SetLocalScale({2, 2, 2});
    tween::ScaleFrom(*panel, {0.2f, 0.2f, 0.2f}, 0.5f).OnComplete({this, [this] { ++completed; }});
    // No frame has run yet: the starting scale is set by the call itself, so the panel is not
    // drawn once at full size. The scale it had before becomes the end value.
    EXPECT_EQ(panel->transform().local_scale(), glm::vec3(0.2f));
    RunSeconds(0.5);
    EXPECT_EQ(panel->transform().local_scale(), glm::vec3(2.0f));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LookAtAndRotateEndFacingTheirTargets) {
    auto* head = scene.CreateObject("Head");
    auto* turret = scene.CreateObject("Turret");
    turret->transform().SetPosition({0, 0, 5});
    tween::LookAt(*head, {10, 0, 0}, 0.4f);
    tween::Rotate(*turret, glm::vec3(0, 180, 0), 0.4f);
    auto* idle = scene.CreateObject("Idle");
    // There is no direction from a point to itself. The rotation must be kept and not filled with
    // the result of normalising a zero vector.
    tween::LookAt(*idle, {0, 0, 0}, 0.4f);  // its own position: stays as it is
    RunSeconds(0.4);
    glm::vec3 f = head->transform().Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
    EXPECT_NEAR(turret->transform().Forward().z, -1.0f, 1e-4f);
    EXPECT_NEAR(idle->transform().Forward().z, 1.0f, 1e-6f);
}

TEST_F(TweenTest, MaterialTweensChangeTheRenderersOwnMaterial) {
    auto* body = scene.CreateObject("Body")->AddComponent<engine::MeshRenderer>();
    body->material().SetMainColor({1, 1, 1, 1});
    tween::Color(*body, {0, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
    tween::MaterialColor(*body, "_RimColor", {1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
    tween::MaterialFloat(*body, "_Cutoff", 1.0f, 1.0f).SetEase(Ease::Linear);
    RunSeconds(0.5);
    EXPECT_NEAR(body->material().color().r, 0.5f, 1e-4f);
    // This colour was never set, and the target's green is 0. A half-way value of 0.5 therefore
    // requires that it starts from 1, just as the float below has to start from 0.
    EXPECT_NEAR(body->material().GetColor("_RimColor").g, 0.5f, 1e-4f);
    EXPECT_NEAR(body->material().GetFloat("_Cutoff"), 0.5f, 1e-4f);
    // The target of these tweens is the renderer component, so they are killed through it and not
    // through its object.
    EXPECT_EQ(tween::Kill(scene, body), 3);
}

TEST_F(TweenTest, ACallbackMayChainAndKillTweens) {
    auto* cube = scene.CreateObject("Cube");
    auto blocker = ValueTween(5.0f);
    tween::LocalMove(*cube, {1, 0, 0}, 0.1f)
        .SetEase(Ease::Linear)
        .OnComplete({this, [&] {
                         ++completed;
                         blocker.Kill();
                         tween::LocalMove(*cube, {1, 1, 0}, 0.1f).SetEase(Ease::Linear);
                     }});
    RunSeconds(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(blocker.IsActive());
    EXPECT_EQ(cube->transform().local_position().y, 0.0f);  // the chained tween starts next frame
    // Five more frames are exactly the chained tween's 0.1 s. It would fall short here if it began
    // a frame later than the next one.
    RunSeconds(0.1);
    EXPECT_NEAR(cube->transform().local_position().y, 1.0f, 1e-5f);
}

TEST_F(TweenTest, ZeroDurationFinishesInTheNextTweenPhase) {
    ValueTween(0.0f).OnComplete({this, [this] { ++completed; }});
    // Even without a duration nothing is written or called during creation, which leaves the
    // caller time to chain ease and callback. One step then writes the end value and completes.
    EXPECT_EQ(value, -1.0f);
    driver.Step();
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST(TweenHandle, AnEmptyHandleIsInert) {
    engine::TweenHandle h;
    // The setters must accept a handle with no tween behind it and still return something to chain
    // on. The callback is dropped, and even a completing kill reports false without calling it.
    h.SetEase(Ease::Linear).SetLoops(3).SetDelay(1).OnComplete([] { FAIL(); });
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.Kill(true));
}

}  // namespace
}  // namespace engine_test
