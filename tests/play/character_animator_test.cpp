/*
 * Checks when the character animator reports that a clip has finished. The fixture initialises it
 * from the boss template, and a recorder component supplies the callbacks and notes the clock's
 * real time at each call. Tests start a clip, let the virtual clock run and compare the noted
 * times with a delay derived from the clip's length and speed. A new play replaces the pending
 * finish, so tests that play twice look at which callback arrives.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "play/timeline/character_animator.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Owns finish callbacks and notes the real time at which each one came.
class FinishRecorder : public engine::Component {
  public:
    std::vector<double> finished;
    std::vector<double> other;
    void Finished() { finished.push_back(scene().clock().real_time_since_startup); }
    void Other() { other.push_back(scene().clock().real_time_since_startup); }
    // Pairs the method with this component as its owner, the form in which the animator takes a
    // callback.
    core::TimerCallBack finish() { return {this, &FinishRecorder::Finished}; }
};

class CharacterAnimatorTest : public LevelFixture {
  protected:
    // The recorder sits on an object of its own without an animator, which lets tests also use it
    // as an Init argument that finds nothing.
    CharacterAnimatorTest() {
        engine::SceneObject* boss = Instantiate("Character/CharacterBoss");
        animator.Init(boss);
        recorder = scene.CreateObject("recorder")->AddComponent<FinishRecorder>();
    }
    float Length(const char* clip) const { return animator.GetAnimationLength(clip); }

    play::CharacterAnimator animator;
    FinishRecorder* recorder = nullptr;
};

TEST_F(CharacterAnimatorTest, InitTakesTheFirstChildAnimatorAndKeepsItWhenNoneIsFound) {
    ASSERT_NE(animator.animator(), nullptr);
    EXPECT_EQ(animator.Modle()->name(), "NormalBoss");
    // A failed search leaves the earlier animator in place instead of clearing it.
    animator.Init(&recorder->object());
    EXPECT_EQ(animator.Modle()->name(), "NormalBoss");
}

// One playback speed with its expected outcome. The factor is 2 minus the played speed, after that
// speed has been limited to 0 to 2: 1.6 gives 0.4, while 3 is played at 2 and gives 0.
struct FinishCase {
    const char* name;
    const char* state;
    float speed;
    float played_speed;
    float length_factor;  // the finish comes after this x the clip's length
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterAnimatorFinish : public CharacterAnimatorTest,
                                public ::testing::WithParamInterface<FinishCase> {};

TEST_P(CharacterAnimatorFinish, FinishComesAfterTwoMinusSpeedTimesTheClipLength) {
    const FinishCase& c = GetParam();
    const double start = Now();
    animator.PlayAnimatorOnce(c.state, recorder->finish(), true, c.speed);

    EXPECT_EQ(animator.animator()->current_state(), c.state);
    EXPECT_FLOAT_EQ(animator.animator()->speed(), c.played_speed);
    // The longest delay among the cases is twice the clip's length, so half a second more is
    // enough for each of them, and a second finish in that time would show in the count.
    RunSeconds(2 * Length(c.state) + 0.5);
    ASSERT_EQ(recorder->finished.size(), 1u);
    // The timer fires at the first tick at which more than its delay has passed.
    const double due = c.length_factor * Length(c.state);
    // The lower bound allows only for rounding, the upper one for a single tick of lateness. The
    // delay is linear in the speed, not the length divided by it: at 1.6 it is 0.4 lengths, not
    // 0.625.
    EXPECT_GT(recorder->finished[0] - start, due - 1e-4);
    EXPECT_LE(recorder->finished[0] - start, due + Step() + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, CharacterAnimatorFinish,
    ::testing::Values(FinishCase{"Speed1", "normal_1", 1.0f, 1.0f, 1.0f},
                      FinishCase{"Speed1_6", "fightinjured", 1.6f, 1.6f, 0.4f},
                      FinishCase{"Speed0", "normal_2", 0.0f, 0.0f, 2.0f},
                      FinishCase{"Speed2IsTheNextTick", "normal_5", 2.0f, 2.0f, 0.0f},
                      FinishCase{"Speed3PlaysAt2", "normal_5", 3.0f, 2.0f, 0.0f},
                      FinishCase{"NegativeSpeedPlaysAt0", "readytofly", -1.0f, 0.0f, 2.0f}),
    [](const auto& info) { return info.param.name; });

// An unknown clip has length 0, which makes the delay 0 as well. The finish still comes from the
// timer on the following tick and not from inside the call.
TEST_F(CharacterAnimatorTest, AClipThatIsNotFoundFinishesOnTheNextTick) {
    const double start = Now();
    animator.PlayAnimatorOnce("no_such_clip", recorder->finish(), false, 1.0f);
    driver.Step();
    EXPECT_THAT(recorder->finished, ElementsAre(::testing::DoubleNear(start + Step(), 1e-9)));
    EXPECT_EQ(Length("no_such_clip"), 0.0f);
}

TEST_F(CharacterAnimatorTest, EveryPlayCancelsThePreviousFinish) {
    animator.PlayAnimatorOnce("normal_1", recorder->finish(), true, 1.0f);
    RunSeconds(0.2);
    // The loop has an empty callback and still cancels the pending finish of normal_1.
    animator.PlayAnimatorLoop("normal_idle", {}, true, 1.0f);
    RunSeconds(2);
    EXPECT_THAT(recorder->finished, IsEmpty());

    animator.PlayAnimatorOnce("normal_1", recorder->finish(), true, 1.0f);
    // Both plays fall in the same frame, so the first finish has to be dropped before any tick has
    // passed.
    animator.PlayAnimatorOnce("normal_2", {recorder, &FinishRecorder::Other}, true, 1.0f);
    RunSeconds(2);
    EXPECT_THAT(recorder->finished, IsEmpty());
    EXPECT_EQ(recorder->other.size(), 1u);
}

// Differs from a missing clip, which does finish: with no animator the play is dropped together
// with its callback. Init finds none here and there is no earlier one to keep, so the model stays
// null.
TEST_F(CharacterAnimatorTest, WithoutAnAnimatorNothingPlaysAndNoFinishComes) {
    play::CharacterAnimator bare;
    bare.Init(&recorder->object());
    bare.PlayAnimatorOnce("normal_1", recorder->finish(), false, 1.0f);
    RunSeconds(1);
    EXPECT_THAT(recorder->finished, IsEmpty());
    EXPECT_EQ(bare.Modle(), nullptr);
    EXPECT_EQ(bare.GetAnimationLength("normal_1"), 0.0f);
}

}  // namespace
}  // namespace play_test
