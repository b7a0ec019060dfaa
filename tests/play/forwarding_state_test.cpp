/*
 * Checks states that turn their hooks into calls of chosen member functions on the owning
 * character. A recording character stores the name of each operation it receives, and the tests
 * call the hooks by hand and compare that record in order. Contact hooks also return an answer, so
 * the tests look at whether it came from the owner or from the state's default. No state machine
 * or frame takes part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/messenger.h"
#include "engine/scene.h"
#include "play/characters/boss_states.h"
#include "play/characters/character_states.h"
#include "play/characters/forwarding_state.h"
#include "play/characters/player_states.h"

namespace play_test {
namespace {

// Notes the operations its states call.
class NotingCharacter : public play::QxCharacterBase {
  public:
    std::vector<std::string> calls;
    void OnHurtEnter() override { calls.emplace_back("HurtEnter"); }
    void OnHurtExecute() override { calls.emplace_back("HurtExecute"); }
    void OnHurtExit() override { calls.emplace_back("HurtExit"); }
    void Begin() { calls.emplace_back("Begin"); }
    void End() { calls.emplace_back("End"); }
    // Answers false, the opposite of the default true, so a test can tell whose answer came back.
    bool Touch(engine::Collider*) {
        calls.emplace_back("Touch");
        return false;
    }
};

// Only Enter and Exit forward, and the contact that enters.
using PartialState = play::ForwardingState<NotingCharacter, &NotingCharacter::Begin, nullptr,
                                           &NotingCharacter::End, &NotingCharacter::Touch>;

class ForwardingStateTest : public ::testing::Test {
  protected:
    ForwardingStateTest() {
        noting = scene.CreateObject("noting")->AddComponent<NotingCharacter>();
        plain = scene.CreateObject("plain")->AddComponent<play::QxCharacterBase>();
        // Drops whatever was noted while the component was being added, so each record starts
        // empty.
        noting->calls.clear();
    }
    // This body runs before the scene member is destroyed, so the messenger is cleaned up while
    // the characters still exist.
    ~ForwardingStateTest() override { core::Messenger::Cleanup(); }

    engine::Scene scene;
    NotingCharacter* noting = nullptr;
    play::QxCharacterBase* plain = nullptr;
};

TEST_F(ForwardingStateTest, EachHookCallsTheOwnersOperationOfTheSameName) {
    play::QxCharacter_HurtState hurt;
    hurt.Enter(noting);
    hurt.Execute(noting);
    hurt.Exit(noting);
    EXPECT_EQ(noting->calls, (std::vector<std::string>{"HurtEnter", "HurtExecute", "HurtExit"}));
}

TEST_F(ForwardingStateTest, AHookLeftOutDoesNothingAndAContactLeftOutGetsTheDefaultAnswer) {
    PartialState state;
    state.Enter(noting);
    state.Execute(noting);
    EXPECT_FALSE(state.TriggerEnter(noting, nullptr));  // the owner's answer
    EXPECT_TRUE(state.TriggerExit(noting, nullptr));    // State's default
    state.Exit(noting);
    EXPECT_EQ(noting->calls, (std::vector<std::string>{"Begin", "Touch", "End"}));
}

// A state of one character class entered by a character of another calls nothing on it: the
// player's global states used to dereference the failed cast.
TEST_F(ForwardingStateTest, AnOwnerOfAnotherClassIsNeverCalled) {
    PartialState partial;
    partial.Enter(plain);
    // True shows that Touch was not reached, since it would have answered false; plain keeps no
    // record to look at.
    EXPECT_TRUE(partial.TriggerEnter(plain, nullptr));
    partial.Exit(plain);

    play::QxCharacter_BurstState burst;
    burst.Enter(noting);
    burst.Execute(noting);
    EXPECT_TRUE(burst.TriggerEnter(noting, nullptr));
    EXPECT_TRUE(burst.TriggerExit(noting, nullptr));
    burst.Exit(noting);
    play::QxCharacter_LavaState lava;
    lava.Enter(noting);
    lava.Exit(noting);
    play::QxCharacter_FlyState fly;
    fly.Enter(noting);
    fly.Exit(noting);
    // A null owner has to be passed over like one of another class.
    partial.Enter(nullptr);
    EXPECT_TRUE(noting->calls.empty());
}

}  // namespace
}  // namespace play_test
