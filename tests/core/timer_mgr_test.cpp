#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/timers/qx_fixed_step_mgr.h"
#include "core/timers/timer_mgr.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace core_test {
namespace {

using core::TimerCallBack;
using core::TimerMgr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts the fixed steps; made before the fixed-step manager, so a timer firing in step n
// sees n.
class FixedStepTicker : public engine::Component {
  public:
    int64_t steps = 0;

  private:
    void FixedUpdate() override { ++steps; }
};

// An owner of timers that records "<tag>@<fixed step>" when one fires.
class Alarm : public engine::Component {
  public:
    Alarm(std::vector<std::string>& trace, const FixedStepTicker& ticker, std::string tag)
        : trace_(trace), ticker_(ticker), tag_(std::move(tag)) {}

    void Ring() { trace_.push_back(tag_ + "@" + std::to_string(ticker_.steps)); }
    void RingOther() { trace_.push_back(tag_ + ".other@" + std::to_string(ticker_.steps)); }
    void Throw() { throw std::runtime_error("alarm broke"); }

    void RingFor(engine::SceneObject* object) {
        trace_.push_back(tag_ + ":" + (object != nullptr ? object->name() : "gone") + "@" +
                         std::to_string(ticker_.steps));
    }

    TimerCallBack ring() { return {this, &Alarm::Ring}; }
    core::TimerCallBack1 ring_for() { return {this, &Alarm::RingFor}; }

  private:
    std::vector<std::string>& trace_;
    const FixedStepTicker& ticker_;
    std::string tag_;
};

class TimerMgrTest : public ::testing::Test {
  protected:
    TimerMgrTest() {
        ticker = scene.CreateObject("ticker")->AddComponent<FixedStepTicker>();
        // The game's own fixed-step owner ticks the timers, as in the first scene.
        fixed = scene.CreateObject("QxFixedStepMgr")->AddComponent<core::QxFixedStepMgr>();
    }

    Alarm* MakeAlarm(const std::string& tag) {
        return scene.CreateObject(tag)->AddComponent<Alarm>(trace, *ticker, tag);
    }

    // Runs frames of `frame_time` seconds until `steps` fixed steps have run.
    void RunFixedSteps(int64_t steps, double frame_time = 0.02) {
        while (ticker->steps < steps) {
            real_time += frame_time;
            scene.RunFrame(frame_time, real_time);
        }
    }

    std::vector<std::string> trace;
    engine::Scene scene;  // its alarms' timers are dropped once it is gone
    FixedStepTicker* ticker = nullptr;
    core::QxFixedStepMgr* fixed = nullptr;
    double real_time = 0;
};

class TimerFrameRateTest : public TimerMgrTest, public ::testing::WithParamInterface<double> {};

TEST_P(TimerFrameRateTest, OneShotAndRepeatingTimersKeepTheirTimingAtAnyFrameRate) {
    Alarm* once = MakeAlarm("once");
    Alarm* every = MakeAlarm("every");
    TimerMgr::StartTimer(once->ring(), 0.1f);
    TimerMgr::StartTimer(every->ring(), 0.25f, true);

    RunFixedSteps(50, GetParam());

    // With 0.02 s steps: 0.1 s is first exceeded after 6 steps, 0.25 s after 13; the repeating
    // timer restarts from zero each time it fires.
    EXPECT_THAT(trace, ElementsAre("once@6", "every@13", "every@26", "every@39"));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TimerFrameRateTest,
                         ::testing::Values(0.02, 0.01, 0.05, 1.0 / 30.0));

TEST_F(TimerMgrTest, StartingAnArmedCallbackAgainReArmsItInsteadOfAddingOne) {
    Alarm* alarm = MakeAlarm("a");
    TimerMgr::StartTimer(alarm->ring(), 0.5f, true);
    TimerMgr::StartTimer(alarm->ring(), 0.1f);  // the same object and method: one timer
    RunFixedSteps(40);
    EXPECT_THAT(trace, ElementsAre("a@6"));

    trace.clear();
    TimerMgr::StartTimer(alarm->ring(), 0.1f);
    RunFixedSteps(43);
    TimerMgr::StartTimer(alarm->ring(), 0.1f);  // restarts the wait
    RunFixedSteps(60);
    EXPECT_THAT(trace, ElementsAre("a@49"));
}

// A callback of one argument gets the object it was started with (nothing once that is gone);
// starting it again re-arms the one timer with its first argument; it is stopped by its own
// form or by its owner, and stopping it leaves the owner's other timers alone.
TEST_F(TimerMgrTest, OneArgumentTimersHandOnTheirObject) {
    Alarm* alarm = MakeAlarm("a");
    engine::SceneObject* door = scene.CreateObject("door");
    engine::SceneObject* gate = scene.CreateObject("gate");
    TimerMgr::StartTimer(alarm->ring_for(), 0.1f, door);
    TimerMgr::StartTimer(alarm->ring_for(), 0.1f, gate);  // the same timer, still the door
    TimerMgr::StartTimer(alarm->ring(), 0.2f);
    RunFixedSteps(20);
    EXPECT_THAT(trace, ElementsAre("a:door@6", "a@11"));

    trace.clear();
    TimerMgr::StartTimer(alarm->ring_for(), 0.1f, true, gate);
    TimerMgr::StartTimer(alarm->ring(), 0.3f);
    RunFixedSteps(32);
    TimerMgr::StopTimer(alarm->ring_for());
    RunFixedSteps(60);
    EXPECT_THAT(trace, ElementsAre("a:gate@26", "a:gate@32", "a@36"));

    trace.clear();
    TimerMgr::StartTimer(alarm->ring_for(), 0.1f, door);
    scene.DestroyImmediate(door);
    RunFixedSteps(70);
    TimerMgr::StartTimer(alarm->ring_for(), 0.1f, true, gate);
    TimerMgr::StopAllTimerByTarget(alarm);
    RunFixedSteps(90);
    EXPECT_THAT(trace, ElementsAre("a:gone@66"));
}

TEST_F(TimerMgrTest, StopTimerWithANewEqualCallbackStopsItForGood) {
    struct Case {
        const char* name;
        int64_t stop_after_steps;
    };
    const Case cases[] = {{"stopped while pending", 0}, {"stopped while running", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        Alarm* stopped = MakeAlarm("stopped");
        Alarm* other = MakeAlarm("other");
        int64_t started = ticker->steps;
        TimerMgr::StartTimer(stopped->ring(), 0.1f, true);
        TimerMgr::StartTimer({other, &Alarm::Ring}, 0.1f);
        TimerMgr::StartTimer({stopped, &Alarm::RingOther}, 0.1f);
        RunFixedSteps(started + c.stop_after_steps);

        TimerMgr::StopTimer(TimerCallBack(stopped, &Alarm::Ring));
        RunFixedSteps(started + 30);

        // Only the stopped (object, method) pair is gone.
        std::string due = std::to_string(started + 6);
        EXPECT_THAT(trace, ElementsAre("other@" + due, "stopped.other@" + due));
    }
}

TEST_F(TimerMgrTest, DelayOfZeroOrLessFiresAtTheFirstTick) {
    Alarm* zero = MakeAlarm("zero");
    Alarm* negative = MakeAlarm("negative");
    TimerMgr::StartTimer(zero->ring(), 0.0f);
    TimerMgr::StartTimer(negative->ring(), -3.0f);
    RunFixedSteps(5);
    EXPECT_THAT(trace, ElementsAre("zero@1", "negative@1"));
}

TEST_F(TimerMgrTest, TimerOfADestroyedOwnerNeverFires) {
    Alarm* gone = MakeAlarm("gone");
    Alarm* kept = MakeAlarm("kept");
    TimerMgr::StartTimer(gone->ring(), 0.04f, true);
    TimerMgr::StartTimer(kept->ring(), 0.1f);
    RunFixedSteps(3);
    scene.DestroyImmediate(&gone->object());
    RunFixedSteps(20);
    EXPECT_THAT(trace, ElementsAre("gone@3", "kept@6"));
}

int g_free_timer_calls = 0;
void FreeTimer() {
    ++g_free_timer_calls;
}

TEST_F(TimerMgrTest, FreeFunctionTimerFiresAndStops) {
    g_free_timer_calls = 0;
    TimerMgr::StartTimer(TimerCallBack(&FreeTimer), 0.05f, true);
    RunFixedSteps(9);  // fires at steps 3, 6 and 9
    TimerMgr::StopTimer(TimerCallBack(&FreeTimer));
    RunFixedSteps(30);
    EXPECT_EQ(g_free_timer_calls, 3);
}

TEST_F(TimerMgrTest, ThrowingCallbackDoesNotStopTheOtherTimersOfThatTick) {
    Alarm* broken = MakeAlarm("broken");
    Alarm* fine = MakeAlarm("fine");
    TimerMgr::StartTimer({broken, &Alarm::Throw}, 0.1f, true);
    TimerMgr::StartTimer(fine->ring(), 0.1f);
    engine::log::Capture log;
    RunFixedSteps(6);
    EXPECT_THAT(trace, ElementsAre("fine@6"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "alarm broke"));
    TimerMgr::StopTimer({broken, &Alarm::Throw});
}

TEST_F(TimerMgrTest, TimersChangedFromACallbackTakeEffectAsQueued) {
    // One callback starts "late"; another stops "victim", which is due in the same tick.
    struct Chain : engine::Component {
        Alarm* late = nullptr;
        Alarm* victim = nullptr;
        void StartLate() { TimerMgr::StartTimer(late->ring(), 0.02f); }
        void StopVictim() { TimerMgr::StopTimer(victim->ring()); }
    };
    auto* chain = scene.CreateObject("chain")->AddComponent<Chain>();
    chain->late = MakeAlarm("late");
    chain->victim = MakeAlarm("victim");
    TimerMgr::StartTimer({chain, &Chain::StartLate}, 0.1f);
    TimerMgr::StartTimer({chain, &Chain::StopVictim}, 0.1f);
    TimerMgr::StartTimer(chain->victim->ring(), 0.1f);

    RunFixedSteps(20);
    // Started at step 6, "late" first advances at step 7 and exceeds 0.02 s at step 8.
    EXPECT_THAT(trace, ElementsAre("late@8"));
}

TEST_F(TimerMgrTest, HandingTheTickToAnotherChainNeverTicksTwice) {
    ASSERT_TRUE(TimerMgr::IsTicked());
    EXPECT_EQ(fixed->chain().size(), 1u);
    // A second owner (as the level manager will be) takes the tick over when it wakes.
    auto* second = scene.CreateObject("second")->AddComponent<core::QxFixedStepMgr>();
    EXPECT_EQ(fixed->chain().size(), 0u);
    EXPECT_EQ(second->chain().size(), 1u);

    Alarm* alarm = MakeAlarm("a");
    TimerMgr::StartTimer(alarm->ring(), 0.1f);
    RunFixedSteps(10);
    EXPECT_THAT(trace, ElementsAre("a@6"));  // one tick per step, not two

    // Without a living chain nothing advances.
    scene.DestroyImmediate(&second->object());
    EXPECT_FALSE(TimerMgr::IsTicked());
    TimerMgr::StartTimer(alarm->ring(), 0.02f);
    RunFixedSteps(20);
    EXPECT_THAT(trace, ElementsAre("a@6"));

    // Registering on the same chain twice keeps one entry; running it ticks once.
    core::FixedStepChain chain;
    TimerMgr::Init(chain);
    TimerMgr::Init(chain);
    EXPECT_EQ(chain.size(), 1u);
    chain.Run(0.03f);  // takes the pending timer in and advances it past 0.02 s
    EXPECT_THAT(trace, ElementsAre("a@6", "a@20"));
}

TEST_F(TimerMgrTest, PausedTimerKeepsItsTimeAndResumesFromIt) {
    Alarm* alarm = MakeAlarm("a");
    TimerMgr::StartTimer(alarm->ring(), 0.1f);
    RunFixedSteps(3);  // 0.06 s advanced
    TimerMgr::StartOrPauseTimer(alarm->ring(), true);
    RunFixedSteps(20);
    EXPECT_THAT(trace, IsEmpty());
    TimerMgr::StartOrPauseTimer(alarm->ring(), false);
    RunFixedSteps(40);
    // 0.06 s before the pause: 0.1 s is exceeded at the third step after step 20.
    EXPECT_THAT(trace, ElementsAre("a@23"));

    // Pausing a timer that is still pending holds it too.
    trace.clear();
    TimerMgr::StartTimer(alarm->ring(), 0.02f);
    TimerMgr::StartOrPauseTimer(alarm->ring(), true);
    RunFixedSteps(50);
    EXPECT_THAT(trace, IsEmpty());
    TimerMgr::StopTimer(alarm->ring());
}

TEST_F(TimerMgrTest, ResetTimerChangesTheDelayOfARunningTimerKeepingItsTime) {
    Alarm* alarm = MakeAlarm("a");
    Alarm* pending = MakeAlarm("p");
    TimerMgr::StartTimer(alarm->ring(), 1.0f);
    RunFixedSteps(6);  // 0.12 s elapsed
    TimerMgr::ResetTimer(alarm->ring(), 0.15f, true);
    // A timer started since the last tick is not reset.
    TimerMgr::StartTimer(pending->ring(), 0.1f);
    TimerMgr::ResetTimer(pending->ring(), 0.5f);
    RunFixedSteps(17);
    // Keeps its 0.12 s, exceeds 0.15 s at step 8, then repeats every 8 steps; "p" keeps 0.1 s.
    EXPECT_THAT(trace, ElementsAre("a@8", "p@12", "a@16"));
    TimerMgr::StopTimer(alarm->ring());
}

TEST_F(TimerMgrTest, StopAllByTargetStopsEveryTimerOfThatOwnerOnly) {
    Alarm* target = MakeAlarm("t");
    Alarm* other = MakeAlarm("o");
    TimerMgr::StartTimer(target->ring(), 0.1f);
    RunFixedSteps(1);
    TimerMgr::StartTimer({target, &Alarm::RingOther}, 0.1f, true);  // still pending
    TimerMgr::StartTimer(other->ring(), 0.1f);
    TimerMgr::StopAllTimerByTarget(target);
    TimerMgr::StopAllTimerByTarget(nullptr);
    RunFixedSteps(30);
    EXPECT_THAT(trace, ElementsAre("o@7"));
}

// A timer advanced by hand: it fires only once its elapsed time exceeds the interval, disarms
// (single shot) or restarts (repeating) before calling, and SetDelay / ResetDelay differ in
// whether the elapsed time is kept.
TEST_F(TimerMgrTest, TimerAdvancedByHandFiresAfterItsIntervalAndReArms) {
    struct Probe : engine::Component {
        core::Timer* timer = nullptr;
        std::vector<std::string> seen;
        void Ring() { seen.push_back(timer->Enable() ? "armed" : "disarmed"); }
        void RingFor(engine::SceneObject* object) {
            seen.push_back(object != nullptr ? object->name() : "gone");
        }
    };
    auto* probe = scene.CreateObject("probe")->AddComponent<Probe>();

    core::Timer once(TimerCallBack(probe, &Probe::Ring), 0.1f, false);
    probe->timer = &once;
    EXPECT_EQ(once.CallBackArgNum(), 0);
    once.Update(0.05f);
    once.Update(0.05f);  // exactly the interval: not yet
    EXPECT_THAT(probe->seen, IsEmpty());
    once.Update(0.01f);
    EXPECT_THAT(probe->seen, ElementsAre("disarmed"));
    EXPECT_FALSE(once.Enable());
    once.Update(1.0f);  // a disarmed timer stays silent
    EXPECT_EQ(probe->seen.size(), 1u);

    // ResetDelay keeps the 1.01 s gathered since; SetDelay starts from nothing.
    once.ResetDelay(1.0f);
    once.Update(0.001f);
    EXPECT_EQ(probe->seen.size(), 2u);
    once.SetDelay(0.1f);
    once.Update(0.08f);
    EXPECT_EQ(probe->seen.size(), 2u);
    once.Update(0.08f);
    EXPECT_EQ(probe->seen.size(), 3u);

    probe->seen.clear();
    core::Timer every(TimerCallBack(probe, &Probe::Ring), 0.0f, true);  // floored to 0.001 s
    probe->timer = &every;
    for (int i = 0; i < 3; ++i) {
        every.Update(0.002f);
    }
    EXPECT_THAT(probe->seen, ElementsAre("armed", "armed", "armed"));
    every.SetRepeat(false);
    every.Update(0.002f);
    EXPECT_THAT(probe->seen, ElementsAre("armed", "armed", "armed", "disarmed"));

    // The one-argument shape hands on its object, nullptr once that object is gone.
    probe->seen.clear();
    engine::SceneObject* door = scene.CreateObject("door");
    core::Timer with_arg(core::TimerCallBack1(probe, &Probe::RingFor), 0.01f, true, door);
    EXPECT_EQ(with_arg.CallBackArgNum(), 1);
    EXPECT_EQ(with_arg.Owner(), probe);
    with_arg.Update(0.02f);
    scene.DestroyImmediate(door);
    with_arg.Update(0.02f);
    EXPECT_THAT(probe->seen, ElementsAre("door", "gone"));

    // Once the owner is gone the timer disarms itself and never fires.
    scene.DestroyImmediate(&probe->object());
    EXPECT_FALSE(with_arg.IsAlive());
    with_arg.Update(1.0f);
    EXPECT_FALSE(with_arg.Enable());
}

TEST_F(TimerMgrTest, EmptyCallbackIsIgnoredWithAnError) {
    engine::log::Capture log;
    TimerMgr::StartTimer(TimerCallBack(), 0.1f);
    RunFixedSteps(10);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "empty callback"));
    EXPECT_THAT(trace, IsEmpty());
}

}  // namespace
}  // namespace core_test
