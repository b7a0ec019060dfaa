/*
 * Checks when a character's state machine steps and which events and contacts reach it. Small
 * subclasses replace the character's hooks with counters, so the tests read plain numbers after
 * running frames. The first fixture drives the scene by hand with long frames, to tell fixed steps
 * from frame steps; the second uses the virtual clock to move a character through a trigger. Both
 * clear the messenger at the end, because its listeners are shared across the process and would
 * carry over into the next test.
 */
#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "play/characters/qx_character_base.h"

namespace play_test {
namespace {

using play::ActStateType;

// Counts the steps of its machine in Idle and in Battle, and the level preparations it hears.
class CountingCharacter : public play::QxCharacterBase {
  public:
    int idle_steps = 0;
    int battle_steps = 0;
    int map_finishes = 0;
    void OnIdleExecute() override { ++idle_steps; }
    void OnBattleExecute() override { ++battle_steps; }
    void OnGenerateMapFinish() override { ++map_finishes; }
};

class CharacterSteppingTest : public ::testing::Test {
  protected:
    CharacterSteppingTest() {
        hero = scene.CreateObject("hero")->AddComponent<CountingCharacter>();
        foe = scene.CreateObject("foe")->AddComponent<CountingCharacter>();
    }
    ~CharacterSteppingTest() override { core::Messenger::Cleanup(); }

    // One frame twice the fixed step long: it takes two fixed steps.
    void LongFrame() {
        // The scene takes both the frame's length and the running total, so the two have to
        // advance together.
        real_time += 0.04;
        scene.RunFrame(0.04, real_time);
    }

    engine::Scene scene;
    double real_time = 0;
    CountingCharacter* hero = nullptr;
    CountingCharacter* foe = nullptr;
};

// Two fixed steps per frame make the two modes tell apart. The hero's two frames of battle give 2
// steps, where fixed stepping would give 4, and its idle count stays at 2. The foe, which was only
// named as the target, idles through three frames of two steps, which makes 6.
TEST_F(CharacterSteppingTest, TheMachineStepsInTheFixedStepUntilTheFightAndThenInTheFrame) {
    EXPECT_TRUE(hero->IsState(ActStateType::Idle));  // entered when it woke
    LongFrame();
    EXPECT_EQ(hero->idle_steps, 2);

    hero->StartBattle(foe);
    LongFrame();
    LongFrame();
    EXPECT_EQ(hero->battle_steps, 2);
    EXPECT_EQ(hero->idle_steps, 2);
    EXPECT_EQ(hero->BattleTarget(), foe);
    EXPECT_EQ(foe->idle_steps, 6);  // still on the fixed step
}

// Both characters have to go before the last checks, since HasListeners asks about an event as a
// whole and one survivor would keep it true.
TEST_F(CharacterSteppingTest, CharactersHearTheLevelEventsUntilTheyAreDestroyed) {
    core::Messenger::Broadcast<core::QxMacro::GENERATE_MAP_FINISH>();
    EXPECT_EQ(hero->map_finishes, 1);
    EXPECT_EQ(foe->map_finishes, 1);

    scene.DestroyImmediate(&hero->object());
    scene.DestroyImmediate(&foe->object());
    EXPECT_FALSE(core::Messenger::HasListeners(core::QxMacro::GENERATE_MAP_FINISH));
    EXPECT_FALSE(core::Messenger::HasListeners(core::QxMacro::GAME_RESET));
}

// A character that refuses contacts while dead, as the player does, and counts those it hears.
class RefusingWhenDead : public play::QxCharacterBase {
  public:
    int contacts = 0;
    int left = 0;
    // The false refuses the contact, but it is asked for only in the dead state: the Idle and
    // Battle cases still hear theirs with the same override.
    bool OnDeadTriggerEnter(engine::Collider*) override { return false; }
    bool OnDeadTriggerExit(engine::Collider*) override { return false; }
    void TriggerEnter(engine::Collider*) override { ++contacts; }
    void TriggerExit(engine::Collider*) override { ++left; }
};

struct ContactCase {
    const char* name;
    ActStateType state;
    int heard;  // contacts and ends of contact the character hears passing one gate
};

class CharacterContactTest : public ::testing::TestWithParam<ContactCase> {
  protected:
    ~CharacterContactTest() override { core::Messenger::Cleanup(); }
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_P(CharacterContactTest, TheDeadStateAsksTheCharacterWhetherItHearsAContact) {
    auto* hero = scene.CreateObject("hero")->AddComponent<RefusingWhenDead>();
    auto* body = hero->object().AddComponent<engine::RigidBody>();
    // Without gravity the body keeps to a straight line along z.
    body->use_gravity = false;
    body->velocity = {0, 0, 10};
    hero->object().AddComponent<engine::SphereCollider>()->radius = 0.2f;
    hero->SwitchState(GetParam().state);
    engine::SceneObject* gate = scene.CreateObject("gate");
    gate->transform().SetPosition({0, 0, 2});
    auto* box = gate->AddComponent<engine::BoxCollider>();
    box->size = {4, 4, 0.5f};
    // As a trigger the gate reports the contact without blocking the body.
    box->is_trigger = true;

    // The gate spans z 1.75 to 2.25, so with a radius of 0.2 the sphere touches it from 1.55 to
    // 2.45. At 0.2 units a step it can't skip that stretch, and it ends near z 6, which gives one
    // entry and one exit.
    driver.Run(30);  // 6 units along z: through the gate and out

    EXPECT_EQ(hero->contacts, GetParam().heard);
    EXPECT_EQ(hero->left, GetParam().heard);
}

// Idle and Battle hear one contact and one end; Dead hears neither, as the character refuses both.
INSTANTIATE_TEST_SUITE_P(States, CharacterContactTest,
                         ::testing::Values(ContactCase{"Idle", ActStateType::Idle, 1},
                                           ContactCase{"Battle", ActStateType::Battle, 1},
                                           ContactCase{"Dead", ActStateType::Dead, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace play_test
