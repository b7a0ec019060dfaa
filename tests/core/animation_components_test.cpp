/*
 * Runs small animation components on a virtual clock and checks positions, angles, colours,
 * texture offsets and fill amounts at chosen moments. The fixture holds one scene and a driver
 * that advances it in steps of 0.02 s, so no real time is waited for. Values in mid-run are
 * compared with a tolerance, while many end values are compared exactly, which means a component
 * has to set its end value and not just come near it.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "core/anim/animation_color_change.h"
#include "core/anim/animation_move.h"
#include "core/anim/animation_rotate.h"
#include "core/anim/animation_simple_move.h"
#include "core/anim/animation_sp_progress.h"
#include "core/anim/animation_uv_sprite_movie.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/ui/sprite.h"
#include "engine/virtual_clock_driver.h"

namespace {

using core::AnimationStyle;

class AnimationComponentsTest : public ::testing::Test {
  protected:
    // Adds T to a new object, lets `setup` set its editor fields, then wakes it.
    template <class T, class Setup>
    T* Make(const char* name, Setup setup) {
        // Waking is held back until the batch is destroyed at the return, so the component wakes
        // with the fields that setup wrote.
        engine::Scene::WakeBatch batch(scene);
        auto* c = scene.CreateObject(name)->AddComponent<T>();
        setup(*c);
        return c;
    }
    // Adding 0.5 before the cast rounds to the nearest step. Without it a quotient such as 54.999
    // would be cut to 54 and lose a step.
    void RunSeconds(double s) { driver.Run(static_cast<int64_t>(s / 0.02 + 0.5)); }

    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_F(AnimationComponentsTest, PingPongMoveGoesUpComesBackAndStops) {
    auto* move = Make<core::AnimationMove>("Lift", [](core::AnimationMove& m) {
        m.moveY = 1;
        m.speed = 2;
        m.animStype = AnimationStyle::PingPong;
    });
    move->BeginPlay();
    RunSeconds(1.0);
    // The speed acts as the seconds for one leg: 1 unit at speed 2 takes 2 s, so 1 s gives 0.5.
    EXPECT_NEAR(move->transform().local_position().y, 0.5f, 0.03f);
    // Up to the top at about 2 s, back down at about 4 s.
    int top_frame = 0;
    // The second already run was 50 steps, so frame * 0.02 is the time since BeginPlay. The limit
    // of 400 ends the loop if the component never disables itself.
    int frame = 50;
    while (move->enabled() && frame < 400) {
        driver.Step();
        ++frame;
        // Only the first frame exactly at the top is kept. If the move skipped past 1.0, top_frame
        // would stay 0 and the check below would fail.
        if (move->transform().local_position().y == 1.0f && top_frame == 0) {
            top_frame = frame;
        }
    }
    EXPECT_NEAR(top_frame * 0.02, 2.0, 0.15);
    EXPECT_NEAR(frame * 0.02, 4.0, 0.3);
    EXPECT_EQ(move->transform().local_position(), glm::vec3(0));
    EXPECT_FALSE(move->enabled());
}

TEST_F(AnimationComponentsTest, PingPongRotationReturnsToItsWokenAnglesAndStops) {
    auto* rotate = Make<core::AnimationRotate>("Fan", [](core::AnimationRotate& r) {
        r.RotateY = 90;
        r.speed = 1;
        r.animStype = AnimationStyle::PingPong;
    });
    float widest = 0;
    // One leg at speed 1 takes about 1 s, so the way out and back fits well inside these 150
    // steps, which are 3 s.
    for (int i = 0; i < 150 && rotate->enabled(); ++i) {
        driver.Step();
        widest = std::max(widest, rotate->angles().y);
    }
    EXPECT_FLOAT_EQ(widest, 90.0f);
    EXPECT_EQ(rotate->angles(), glm::vec3(0));
    EXPECT_FALSE(rotate->enabled());
}

TEST_F(AnimationComponentsTest, ChangingTheRotationRestartsFromTheStart) {
    auto* rotate = Make<core::AnimationRotate>("Fan", [](core::AnimationRotate& r) {
        r.RotateY = 90;
        r.speed = 2;
    });
    RunSeconds(1.0);
    EXPECT_NEAR(rotate->angles().y, 45.0f, 1.0f);
    // Writing the field is enough; the next step notices the new value.
    rotate->RotateY = 30;
    driver.Step();
    EXPECT_FLOAT_EQ(rotate->angles().y, 0.0f);  // back at this rotation's start
    RunSeconds(2.0);
    EXPECT_FLOAT_EQ(rotate->angles().y, 30.0f);
    glm::vec3 forward = rotate->transform().Forward();
    // A turn of 30 degrees about y gives the forward vector an x of sin 30 = 0.5, which shows that
    // the angles reach the transform.
    EXPECT_NEAR(forward.x, 0.5f, 1e-4f);
}

TEST_F(AnimationComponentsTest, SimpleMoveTakesItsTargetToThePointInTime) {
    auto* box = scene.CreateObject("Box");
    auto* move = scene.CreateObject("Mover")->AddComponent<core::AnimationSimpleMove>();
    move->Target = box->handle();
    move->XDis = 4;
    move->Speed = 2;
    move->BeginPlay();
    RunSeconds(1.0);
    // The mover shifts another object through its handle: 4 units in 2 s make 2 units after 1 s.
    EXPECT_NEAR(box->transform().local_position().x, 2.0f, 1e-4f);
    RunSeconds(1.1);
    EXPECT_EQ(box->transform().local_position(), glm::vec3(4, 0, 0));
    EXPECT_FALSE(move->m_isPlaying);
}

TEST_F(AnimationComponentsTest, ColorChangeStepsThroughItsColoursAndKeepsTheLast) {
    auto* object = scene.CreateObject("Gem");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->material().SetMainColor({1, 1, 1, 1});
    auto* colours = object->AddComponent<core::AnimationColorChange>();
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    colours->colorArray = {red, green, blue};
    driver.Step();  // starts: takes the renderer
    colours->BeginPlay();
    // The first colour is set by BeginPlay itself, with no step in between. The white set earlier
    // makes the change visible.
    EXPECT_EQ(renderer->material().color(), red);
    RunSeconds(1.5);
    EXPECT_EQ(renderer->material().color(), green);
    RunSeconds(2.0);
    EXPECT_EQ(renderer->material().color(), blue);
}

TEST_F(AnimationComponentsTest, SpriteMovieWalksTheSheetAndStopsOnTheLastFrame) {
    auto* object = scene.CreateObject("Sheet");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto* movie = object->AddComponent<core::AnimationUVSpriteMovie>();
    movie->USize = 4;
    movie->VSize = 2;
    movie->CostTime = 1.6f;
    driver.Step();
    movie->BeginPlay();
    const engine::Material& m = renderer->material();
    // One cell of a sheet of 4 by 2 covers 1/4 of its width and 1/2 of its height.
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0, 0.5f));  // frame 0: top left
    for (int i = 0; i < 200 && movie->m_curIndex != 5; ++i) {
        driver.Step();
    }
    ASSERT_EQ(movie->m_curIndex, 5);
    // Index 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so u is 0.25. The offset's v counts from the
    // bottom, so the lower row has 0.
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
    RunSeconds(5);
    // Eight cells make 7 the last index, and the movie stays there.
    EXPECT_EQ(movie->m_curIndex, 7);
    EXPECT_TRUE(movie->m_isStop);
}

TEST_F(AnimationComponentsTest, SpriteProgressFillsOnTimeAndCallsItsFunctionOnce) {
    auto* object = scene.CreateObject("Bar");
    auto* sprite = object->AddComponent<engine::ui::Sprite>();
    auto* progress = object->AddComponent<core::AnimationSpProgress>();
    int calls = 0;
    progress->StartMovie(0, 1, 1, {this, [&calls] { ++calls; }});
    // The start value is on the sprite as soon as StartMovie returns, before a step has run.
    EXPECT_EQ(sprite->fill_amount(), 0.0f);
    RunSeconds(0.5);
    EXPECT_NEAR(sprite->fill_amount(), 0.5f, 1e-4f);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.6);
    EXPECT_FALSE(progress->m_isStart);
    EXPECT_EQ(calls, 1);
    RunSeconds(1);
    EXPECT_EQ(calls, 1);

    progress->StartMovie(0, 0.7f, 0, {this, [&calls] { ++calls; }});  // no time: at once
    EXPECT_FLOAT_EQ(sprite->fill_amount(), 0.7f);
    EXPECT_EQ(calls, 2);
}

TEST_F(AnimationComponentsTest, SpriteProgressStopsAtItsEndWhenAStepJumpsPastIt) {
    auto* object = scene.CreateObject("Bar");
    auto* sprite = object->AddComponent<engine::ui::Sprite>();
    auto* progress = object->AddComponent<core::AnimationSpProgress>();
    struct Case {
        float start, end, time;
    };
    // Each frame step moves the fill by about 0.14 or 0.29: no step lands within 0.01 of
    // the end.
    for (const Case& c : {Case{0, 0.5f, 0.07f}, Case{1, 0.3f, 0.07f}, Case{0.2f, 0.9f, 0.05f}}) {
        // The second case runs downwards, from 1 to 0.3, so the test for the end has to follow the
        // direction of travel.
        int calls = 0;
        progress->StartMovie(c.start, c.end, c.time, {this, [&calls] { ++calls; }});
        RunSeconds(0.5);
        EXPECT_FALSE(progress->m_isStart) << c.start << " to " << c.end;
        // In the first case the fill goes from about 0.43 to 0.57 in one step, so it has to be set
        // back to exactly 0.5.
        EXPECT_FLOAT_EQ(sprite->fill_amount(), c.end) << c.start << " to " << c.end;
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
