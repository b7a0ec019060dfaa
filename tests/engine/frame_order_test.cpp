/*
 * Pins down the order of work inside one frame. Hooks on four frame phases, probe components and a
 * routine all append to one trace, and each test compares that trace, or a filtered part of it,
 * with a literal list. Where start-up entries would get in the way, the trace is cleared after
 * they have been written, so the clearing point decides what an expectation covers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;

// Waits before it writes, so an entry stands for one resumption by a frame and not for the start
// of the routine.
engine::Routine Ticker(Trace& trace) {
    for (;;) {
        co_await engine::NextFrame();
        trace.push_back("routine");
    }
}

// Records every phase of the frame into one trace.
class FrameOrderTest : public ::testing::Test {
  protected:
    FrameOrderTest() {
        scene.AddHook(engine::FramePhase::Input, [this] { trace.push_back("input"); });
        scene.AddHook(engine::FramePhase::AfterFixedStep, [this] { trace.push_back("contacts"); });
        scene.AddHook(engine::FramePhase::Tweens, [this] { trace.push_back("tweens"); });
        scene.AddHook(engine::FramePhase::AfterFrame, [this] { trace.push_back("after-frame"); });
    }
    // Declared before the scene and so destroyed after it: the hooks and probes refer to this
    // trace for as long as the scene exists.
    Trace trace;
    engine::Scene scene;
};

TEST_F(FrameOrderTest, OneFrameRunsEveryPhaseInOrder) {
    auto* a = scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    auto* b = scene.CreateObject("b")->AddComponent<Probe>(trace, "b");
    a->StartRoutine(Ticker(trace));
    engine::VirtualClockDriver driver(scene);
    driver.Step();
    trace.clear();
    // Destroying from inside Update is deferred: b still gets its LateUpdate, and OnDisable and
    // OnDestroy follow the after-frame hook.
    b->On("Update", [](Probe& p) { p.scene().Destroy(&p.object()); });

    driver.Step();
    EXPECT_THAT(trace, ElementsAre("input", "a.FixedUpdate", "b.FixedUpdate", "contacts",
                                   "a.Update", "b.Update", "routine", "tweens", "a.LateUpdate",
                                   "b.LateUpdate", "after-frame", "b.OnDisable", "b.OnDestroy"));
}

TEST_F(FrameOrderTest, EachFixedStepIsFollowedByItsContacts) {
    scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    trace.clear();
    // 0.05 s: two steps of 0.02, 0.01 carried over; then 0.05 + 0.01: three steps.
    scene.RunFrame(0.05, 0.05);
    scene.RunFrame(0.05, 0.10);
    Trace fixed = Only(trace, "a.Fixed");
    Trace contacts = Only(trace, "contacts");
    EXPECT_EQ(fixed.size(), 5u);
    EXPECT_EQ(contacts.size(), 5u);
    // Eight entries reach just past the tweens of the first frame; its LateUpdate and after-frame
    // entries are left out. Start comes after input and before the first fixed step.
    Trace first_frame(trace.begin(), trace.begin() + 8);
    EXPECT_THAT(first_frame, ElementsAre("input", "a.Start", "a.FixedUpdate", "contacts",
                                         "a.FixedUpdate", "contacts", "a.Update", "tweens"));
    EXPECT_DOUBLE_EQ(scene.clock().fixed_time, 0.10);
}

// The phases keep creation order while components come and go: one destroyed (its slot
// closed up at the frame's end), one without per-frame hooks, one disabled and enabled again,
// one added from inside an update (it joins from its first full frame).
TEST_F(FrameOrderTest, PhasesKeepCreationOrderAsComponentsComeAndGo) {
    class Quiet : public engine::Component {};
    auto* a = scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    auto* b = scene.CreateObject("b")->AddComponent<Probe>(trace, "b");
    scene.CreateObject("quiet")->AddComponent<Quiet>();
    auto* c = scene.CreateObject("c")->AddComponent<Probe>(trace, "c");
    engine::VirtualClockDriver driver(scene);
    driver.Step();
    scene.Destroy(&b->object());
    a->SetEnabled(false);
    c->On("Update", [this](Probe& p) {
        p.scene().CreateObject("d")->AddComponent<Probe>(trace, "d");
        // The handler removes itself, since c updates again in the next step and would otherwise
        // create a second d.
        p.On("Update", nullptr);
    });
    driver.Step();
    a->SetEnabled(true);
    trace.clear();
    driver.Step();
    Trace updates;
    for (const std::string& entry : trace) {
        // Matches FixedUpdate, Update and LateUpdate alike, and drops the entries of the fixture's
        // hooks.
        if (entry.ends_with("Update")) {
            updates.push_back(entry);
        }
    }
    EXPECT_THAT(updates, ElementsAre("a.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate", "a.Update",
                                     "c.Update", "d.Update", "a.LateUpdate", "c.LateUpdate",
                                     "d.LateUpdate"));
}

TEST_F(FrameOrderTest, RemovedHookIsNotCalledAgain) {
    engine::HookId extra = 0;
    // The hook captures its own id by reference, because the id is assigned only once AddHook has
    // returned; by the first frame it is set.
    extra = scene.AddHook(engine::FramePhase::Tweens, [&] {
        trace.push_back("extra");
        scene.RemoveHook(extra);
    });
    engine::VirtualClockDriver driver(scene);
    driver.Run(3);
    EXPECT_THAT(Only(trace, "extra"), ElementsAre("extra"));
    // Removing an id that is already gone reports false.
    EXPECT_FALSE(scene.RemoveHook(extra));
}

}  // namespace
}  // namespace engine_test
