#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "engine/scene.h"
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
        real_time += 0.04;
        scene.RunFrame(0.04, real_time);
    }

    engine::Scene scene;
    double real_time = 0;
    CountingCharacter* hero = nullptr;
    CountingCharacter* foe = nullptr;
};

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

TEST_F(CharacterSteppingTest, CharactersHearTheLevelEventsUntilTheyAreDestroyed) {
    core::Messenger::Broadcast<core::QxMacro::GENERATE_MAP_FINISH>();
    EXPECT_EQ(hero->map_finishes, 1);
    EXPECT_EQ(foe->map_finishes, 1);

    scene.DestroyImmediate(&hero->object());
    scene.DestroyImmediate(&foe->object());
    EXPECT_FALSE(core::Messenger::HasListeners(core::QxMacro::GENERATE_MAP_FINISH));
    EXPECT_FALSE(core::Messenger::HasListeners(core::QxMacro::GAME_RESET));
}

}  // namespace
}  // namespace play_test
