/*
 * Drives track triggers on the fixture's virtual clock and checks what they leave behind in the
 * scene. Each case places its triggers along the track, sets them off with a bus broadcast or a
 * direct Trigger() call, lets time run where the effect needs it, and reads back transforms,
 * materials, child objects or rigid body fields. No case makes a player, so nothing here depends
 * on collisions with one.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/events/messenger.h"
#include "engine/render/renderer.h"
#include "play/triggers/track_breakables.h"
#include "play/triggers/track_door.h"
#include "play/triggers/track_gate.h"
#include "play/triggers/track_obstacles.h"
#include "play/triggers/track_pickups.h"
#include "tests/play/track_fixture.h"

namespace play_test {
namespace {

using core::Messenger;
using core::QxMacro;
using play::ColorType;

class TrackTriggersTest : public TrackFixture {
  protected:
    // Local turn about z in degrees. glm::eulerAngles gives radians, with z between -pi and pi, so
    // a door leaf turned to -90 reads as -90 and not as 270.
    static float ZAngle(const engine::SceneObject& o) {
        return glm::degrees(glm::eulerAngles(o.transform().local_rotation())).z;
    }
};

TEST_F(TrackTriggersTest, MoversWaitForTheFirstGameStartAndStartOnce) {
    auto* slider = Place<play::QxTriggerObstacleMove>(
        10,
        [](auto& o) {
            o.MoveX = 3;
            o.MoveSpeed = 1;
        },
        0, glm::vec3(1));
    auto* spinner = Place<play::QxTriggerObstacleRotate>(
        12, [](auto& o) { o.RotateSpeed = 90; }, 0, glm::vec3(1));
    const glm::quat rest = spinner->transform().local_rotation();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(slider->transform().local_position().x, 0) << "paused before the run";
    EXPECT_EQ(spinner->transform().local_rotation(), rest);

    Messenger::Broadcast<QxMacro::GAME_START>();
    RunSeconds(1);
    EXPECT_NEAR(slider->transform().local_position().x, 3, 1e-3) << "one leg a second";
    RunSeconds(0.5);
    // A leg of 3 units takes one second, so 1.5 s after the start the slider is half a second into
    // its way back: 3 - 3 * 0.5 = 1.5.
    const float halfway_back = slider->transform().local_position().x;
    EXPECT_NEAR(halfway_back, 1.5f, 1e-3) << "and back again, linear";
    // glm::angle returns radians, so the spinner must have turned by more than about 57 degrees
    // from its rest pose.
    EXPECT_GT(std::fabs(glm::angle(spinner->transform().local_rotation() * glm::inverse(rest))),
              1.0f);

    Messenger::Broadcast<QxMacro::GAME_START>();  // a revive's second start
    RunSeconds(0.3);
    // 1.8 s into the first run, 0.2 s of the way back is left, hence 3 * 0.2 = 0.6. A slider
    // started anew from 0 would stand at 0.9.
    EXPECT_NEAR(slider->transform().local_position().x, 0.6f, 1e-3) << "not restarted";
}

TEST_F(TrackTriggersTest, ADoorSwingsUntilItsSwitchOpensItForGood) {
    engine::SceneObject* left = nullptr;
    // The leaves are created inside the setup callback because Place wakes the door only after
    // that callback has run.
    auto* door = Place<play::QxTriggerOpenDoor>(10, [&](play::QxTriggerOpenDoor& d) {
        left = scene.CreateObject("Left", &d.object());
        d.LeftDoor.Set(left);
        d.RightDoor.Set(scene.CreateObject("Right", &d.object()));
        d.RotateSpeed = 1;
    });
    auto* lever = Place<play::QxTriggerSwitch>(5, [door](auto& s) { s.RelatedTrigger.Set(door); });
    Messenger::Broadcast<QxMacro::GAME_START>();
    RunSeconds(1);
    EXPECT_NEAR(ZAngle(*left), -90, 0.5f);
    RunSeconds(0.5);
    EXPECT_NEAR(ZAngle(*left), -45, 0.5f) << "swinging back";
    lever->Trigger();
    EXPECT_TRUE(door->IsOpen());
    // A swing takes one second each way, so a door still swinging would be at -45 again after 4.5
    // s. Finding it at -90 shows that the switch ended the swinging.
    RunSeconds(3);
    EXPECT_NEAR(ZAngle(*left), -90, 0.5f) << "open, it stays at -90";
    EXPECT_EQ(Vibrations().size(), 1u);
}

TEST_F(TrackTriggersTest, ColourItemsWearTheBurstColourUntilItEnds) {
    auto* item = Place<play::QxTriggerColorItem>(10, [&](play::QxTriggerColorItem& i) {
        i.ColorType_ = ColorType::Yellow;
        scene.CreateObject("Model", &i.object())->AddComponent<engine::SkinnedMeshRenderer>();
    });
    auto* renderer = item->object().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(renderer->material().main_texture(), "Facade/Skins/130000000_1");
    Messenger::Broadcast<QxMacro::START_BURST>(ColorType::Red);
    EXPECT_EQ(item->ColorType_, ColorType::Red);
    EXPECT_EQ(renderer->material().main_texture(), "Facade/Skins/130000000_2");
    Messenger::Broadcast<QxMacro::STOP_BURST>();
    EXPECT_EQ(item->ColorType_, ColorType::Yellow);
    EXPECT_EQ(renderer->material().main_texture(), "Facade/Skins/130000000_1");
    // A skin that does not exist leaves the look unchanged.
    item->m_skinName = "no-such-skin";
    // The item wears its yellow skin again by now, so the unchanged texture is the yellow one and
    // not one left from the red burst.
    Messenger::Broadcast<QxMacro::START_BURST>(ColorType::Green);
    EXPECT_EQ(renderer->material().main_texture(), "Facade/Skins/130000000_1");
}

TEST_F(TrackTriggersTest, AGateShowsTheRingOfItsColour) {
    auto* gate =
        Place<play::QxTriggerChangeColor>(10, [](auto& g) { g.ColorType_ = ColorType::Yellow; });
    driver.Run(1);
    ASSERT_EQ(gate->object().children().size(), 1u);
    EXPECT_EQ(gate->object().children()[0]->name(), "Zr_Eff_ChangeColorCircle_Yellow(Clone)");
    EXPECT_EQ(play::GateEffectName(static_cast<ColorType>(7)), "");
}

TEST_F(TrackTriggersTest, ABrokenWallFreesItsBricksATenthOfASecondLater) {
    auto* wall = Place<play::QxTriggerWall>(10);
    engine::SceneObject* bricks = scene.CreateObject("Bricks", &wall->object());
    auto* brick = scene.CreateObject("Brick", bricks)->AddComponent<engine::RigidBody>();
    brick->constraints = engine::BodyConstraint::FreezeAll;
    brick->drag = 2;
    engine::SceneObject* effect = scene.CreateObject("Eff", &wall->object());
    effect->SetActive(false);
    // The wall is already awake when it gets its bricks and effect, so it has to look them up no
    // earlier than Trigger().
    wall->Wall.Set(bricks);
    wall->WallEff.Set(effect);
    wall->Trigger();
    // The two checks, at about 0.06 s and 0.16 s, lie on either side of the 0.1 s delay.
    RunSeconds(0.06);
    EXPECT_EQ(brick->constraints, engine::BodyConstraint::FreezeAll);
    RunSeconds(0.1);
    EXPECT_EQ(brick->constraints, engine::BodyConstraint::None);
    EXPECT_FLOAT_EQ(brick->drag, 0);
    EXPECT_TRUE(effect->active_self());
}

}  // namespace
}  // namespace play_test
