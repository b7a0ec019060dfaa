/*
 * Checks when coroutine routines resume under a virtual clock and what ends them. The fixture
 * builds a scene with one owner object and its probe; tests start routines on that probe, then the
 * driver steps whole frames while frame numbers or trace entries are collected for comparison. A
 * parameterized suite covers the kinds of wait, and the other tests cover stopping, destruction,
 * deactivation, exceptions and nested starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets a flag when destroyed: shows that a stopped routine's frame (its locals) is released.
struct Sentinel {
    bool* released;
    ~Sentinel() { *released = true; }
};

class RoutineTest : public ::testing::Test {
  public:
    RoutineTest() {
        owner_object = scene.CreateObject("owner");
        owner = owner_object->AddComponent<Probe>(trace, "owner");
    }
    int64_t Frame() const { return scene.clock().frame_count; }

    // Records the frame of each resumption after `wait()` returns an awaitable, `times` times.
    template <class MakeWait>
    engine::Routine Waiter(MakeWait make_wait, std::vector<int64_t>& resumed, int times = 1) {
        // make_wait is a by-value parameter, so it lives in the coroutine frame across
        // suspensions, while resumed is a reference and must outlive the routine. Each pass makes
        // a new awaitable, so a wait counts from the previous resumption: WaitFrames(3) done twice
        // resumes in frames 3 and 6.
        for (int i = 0; i < times; ++i) {
            co_await make_wait();
            resumed.push_back(Frame());
        }
    }

    // Declaration order matters: the probe writes to trace, so trace is declared before scene and
    // outlives it, and driver is built from a scene that must already exist.
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    engine::SceneObject* owner_object;
    Probe* owner;
};

// One row of the wait table. start receives the fixture because the rows are built before any
// fixture exists, and it returns a routine that is not yet started.
struct WaitCase {
    std::string name;
    double time_scale;
    std::function<engine::Routine(RoutineTest&, std::vector<int64_t>&)> start;
    std::vector<int64_t> expected_frames;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Started before the first frame (frame 0, all clocks at 0); one frame lasts 0.02 s.
TEST_P(RoutineWaitTest, ResumesInExactlyTheWaitedFrame) {
    const WaitCase& c = GetParam();
    scene.SetTimeScale(c.time_scale);
    std::vector<int64_t> resumed;
    // Id 0 means that the start was refused, in which case the frame comparison below would say
    // nothing about waits.
    ASSERT_NE(owner->StartRoutine(c.start(*this, resumed)), 0u);
    // Thirty frames go well past the last expected resumption, frame 10, so a surplus resumption
    // would show up too.
    driver.Run(30);
    EXPECT_EQ(resumed, c.expected_frames);
}

// The lambda at the end names each test after its case, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"NextFrameThreeTimes",
                 1,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     return t.Waiter([] { return engine::NextFrame(); }, r, 3);
                 },
                 {1, 2, 3}},
        WaitCase{"ThreeFramesTwice",
                 1,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     return t.Waiter([] { return engine::WaitFrames(3); }, r, 2);
                 },
                 {3, 6}},
        WaitCase{"ScaledTenthOfASecond",
                 1,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     // 0.1 s at 0.02 s per frame is five frames, and the second wait starts in
                     // frame 5, giving 5 and 10.
                     return t.Waiter([] { return engine::WaitSeconds(0.1); }, r, 2);
                 },
                 {5, 10}},
        WaitCase{"ScaledSecondsAtHalfSpeed",
                 0.5,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     // At half speed a frame adds only 0.01 s of scaled time, so 0.1 s takes ten
                     // frames.
                     return t.Waiter([] { return engine::WaitSeconds(0.1); }, r);
                 },
                 {10}},
        WaitCase{"RealSecondsIgnoreTheTimeScale",
                 0.5,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     return t.Waiter([] { return engine::WaitRealSeconds(0.1); }, r);
                 },
                 {5}},
        WaitCase{"NegativeSecondsCountAsZero",
                 1,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     // Even a wait of no length suspends until the next frame instead of
                     // continuing at once.
                     return t.Waiter([] { return engine::WaitSeconds(-3); }, r);
                 },
                 {1}},
        WaitCase{"UntilFrameSeven",
                 1,
                 [](RoutineTest& t, std::vector<int64_t>& r) {
                     return t.Waiter(
                         [&t] { return engine::WaitUntil([&t] { return t.Frame() >= 7; }); }, r);
                 },
                 {7}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoutineTest, WaitStartedInUpdateCountsFromThatFrame) {
    std::vector<int64_t> resumed;
    owner->On("Update", [&](Probe& p) {
        // Limits the start to a single frame. Counting from frame 4, NextFrame resumes in 5, and
        // 0.04 s is two frames, so the other resumes in 6.
        if (Frame() == 4) {
            p.StartRoutine(Waiter([] { return engine::NextFrame(); }, resumed));
            p.StartRoutine(Waiter([] { return engine::WaitSeconds(0.04); }, resumed));
        }
    });
    driver.Run(10);
    EXPECT_THAT(resumed, ElementsAre(5, 6));
}

TEST_F(RoutineTest, RunsToItsFirstWaitWhenStarted) {
    // The closure is a named local because a coroutine lambda reaches its captures through the
    // closure object, which must therefore live as long as the routine may run.
    auto body = [&]() -> engine::Routine {
        trace.push_back("body");
        co_await engine::NextFrame();
        trace.push_back("resumed");
    };
    // Drops the entries the probe made when the fixture added it, leaving only what the routine
    // writes.
    trace.clear();
    owner->StartRoutine(body());
    EXPECT_THAT(trace, ElementsAre("body"));
}

TEST_F(RoutineTest, OwnerDestroyedMidWaitNeverResumesAndReleasesTheFrame) {
    bool released = false;
    bool resumed = false;
    auto body = [&]() -> engine::Routine {
        Sentinel sentinel{&released};
        co_await engine::WaitSeconds(0.1);
        resumed = true;
    };
    owner->StartRoutine(body());
    driver.Run(2);
    scene.Destroy(owner_object);
    // Checked before another frame runs: destroying the owner between frames frees the suspended
    // coroutine, and with it the sentinel, right away.
    EXPECT_TRUE(released);
    // The wait would have ended in frame 5, so these twenty frames give a surviving routine ample
    // chance to resume.
    driver.Run(20);
    EXPECT_FALSE(resumed);
}

TEST_F(RoutineTest, OwnerDestroyedDuringAFrameStopsAtTheEndOfThatFrame) {
    std::vector<int64_t> resumed;
    owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, resumed, 100));
    owner->On("Update", [&](Probe& p) {
        if (Frame() == 3) {
            p.scene().Destroy(&p.object());
        }
    });
    driver.Run(10);
    // Frame 3, in which the owner was destroyed, is still recorded; nothing follows it although
    // 100 passes were requested.
    EXPECT_THAT(resumed, ElementsAre(1, 2, 3));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerAtOnceIsSafe) {
    engine::log::Capture log;
    bool resumed_after = false;
    auto body = [&]() -> engine::Routine {
        co_await engine::NextFrame();
        scene.DestroyImmediate(owner_object);  // deferred: this routine is running
        // Still reached, since the running coroutine's frame must stay alive until it suspends,
        // but this wait never completes.
        co_await engine::NextFrame();
        resumed_after = true;
    };
    owner->StartRoutine(body());
    driver.Run(5);
    EXPECT_FALSE(resumed_after);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "has a hook running"));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
    std::vector<int64_t> resumed;
    owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, resumed, 100));
    driver.Run(2);
    owner->SetEnabled(false);
    driver.Run(2);
    owner_object->SetActive(false);
    driver.Run(2);
    owner_object->SetActive(true);
    driver.Run(2);
    // Frames 3 and 4 ran with the component disabled. Frames 7 and 8 are absent although the
    // object was active again, so deactivation ends routines rather than pausing them.
    EXPECT_THAT(resumed, ElementsAre(1, 2, 3, 4));
}

TEST_F(RoutineTest, StopOneStopAllAndStopFromInside) {
    std::vector<int64_t> a, b;
    engine::RoutineId id = owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, a, 100));
    owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, b, 100));
    driver.Run(2);
    EXPECT_TRUE(owner->StopRoutine(id));
    // The id no longer names a live routine, so a repeated stop reports false and has no other
    // effect.
    EXPECT_FALSE(owner->StopRoutine(id));
    driver.Run(2);
    owner->StopAllRoutines();
    driver.Run(2);
    EXPECT_THAT(a, ElementsAre(1, 2));
    EXPECT_THAT(b, ElementsAre(1, 2, 3, 4));

    bool after_stop = false;
    auto self_stopping = [&]() -> engine::Routine {
        co_await engine::NextFrame();
        // Stopping from inside does not unwind the caller: the body runs on to its next co_await
        // and is not resumed from there.
        owner->StopAllRoutines();
        co_await engine::NextFrame();
        after_stop = true;
    };
    owner->StartRoutine(self_stopping());
    driver.Run(3);
    EXPECT_FALSE(after_stop);
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObjectWithoutRunningTheBody) {
    engine::log::Capture log;
    bool ran = false;
    auto body = [&]() -> engine::Routine {
        ran = true;
        co_return;
    };
    owner_object->SetActive(false);
    // Calling body() only creates a suspended coroutine; StartRoutine would run it, and here it
    // returns 0 instead.
    EXPECT_EQ(owner->StartRoutine(body()), 0u);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "StartRoutine"));
}

TEST_F(RoutineTest, ThrowingRoutineOrPredicateEndsOnlyItself) {
    engine::log::Capture log;
    std::vector<int64_t> survivor;
    auto thrower = []() -> engine::Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("routine failure");
    };
    auto bad_wait = []() -> engine::Routine {
        // The explicit bool return type is needed because a lambda that only throws would
        // otherwise deduce void.
        co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); });
    };
    owner->StartRoutine(thrower());
    owner->StartRoutine(bad_wait());
    owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, survivor, 3));
    driver.Run(4);
    EXPECT_THAT(survivor, ElementsAre(1, 2, 3));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "routine failure"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "bad predicate"));
    // Zero because the two failed routines were removed and the survivor finished its three passes
    // within the four frames.
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineStartedByARoutineWaitsForTheNextFrame) {
    std::vector<int64_t> inner;
    auto outer = [&]() -> engine::Routine {
        co_await engine::WaitFrames(2);
        owner->StartRoutine(Waiter([] { return engine::NextFrame(); }, inner));
    };
    owner->StartRoutine(outer());
    driver.Run(5);
    // The outer routine resumes in frame 2 and starts the inner one there, whose NextFrame must
    // not complete within that same frame.
    EXPECT_THAT(inner, ElementsAre(3));
}

}  // namespace
}  // namespace engine_test
