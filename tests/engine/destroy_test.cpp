/*
 * Checks when destroyed objects and components go away, and what hooks, handles and look-ups see
 * before and after. Probes record their hook calls in a shared trace and can run a callback inside
 * a named hook, which is how a test asks for destruction in the middle of a frame. Inside a frame,
 * Destroy waits for the frame's end, while outside one it acts at once. DestroyImmediate acts at
 * once unless the target, or something below it, has a hook running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests use the scene, driver and trace that SceneTest provides.
class DestroyTest : public SceneTest {};

TEST_F(DestroyTest, DestroyRequestedInUpdateRunsAtTheEndOfTheFrame) {
    auto* killer = scene.CreateObject("killer")->AddComponent<Probe>(trace, "k");
    auto* victim = scene.CreateObject("victim");
    victim->AddComponent<Probe>(trace, "v");
    // Taken while the victim is alive, because the raw pointer must not be used once the object is
    // gone.
    engine::Handle<engine::SceneObject> victim_handle = victim->handle();
    bool alive_during_frame = false;
    killer->On("Update", [&](Probe& p) {
        // Removes the callback so the request is made only once. Without this, the later frames
        // would pass a dangling victim pointer to Destroy.
        p.On("Update", nullptr);
        p.scene().Destroy(victim);
        // Until the teardown the handle still resolves, and the object reports that it is being
        // destroyed.
        alive_during_frame = !victim_handle.IsGone() && victim->IsDestroying();
    });
    scene.AddHook(engine::FramePhase::AfterFrame, [&] { trace.push_back("after-frame"); });

    driver.Step();
    EXPECT_TRUE(alive_during_frame);
    EXPECT_TRUE(victim_handle.IsGone());
    EXPECT_EQ(victim_handle.Get(), nullptr);
    // The victim finishes the frame, then is torn down after the after-frame hooks.
    EXPECT_THAT(Only(trace, "v.Late"), ElementsAre("v.LateUpdate"));
    auto after = std::find(trace.begin(), trace.end(), "after-frame");
    // Looks only at the part of the trace from the marker onwards, which proves the order and that
    // nothing else follows.
    EXPECT_THAT(Trace(after, trace.end()),
                ElementsAre("after-frame", "v.OnDisable", "v.OnDestroy"));

    trace.clear();
    driver.Run(3);
    EXPECT_THAT(Only(trace, "v."), IsEmpty());
}

TEST_F(DestroyTest, DestroyingTwiceOrBothWaysRunsOnDestroyOnce) {
    auto* o = scene.CreateObject("o");
    auto* probe = o->AddComponent<Probe>(trace, "o");
    probe->On("Update", [&](Probe& p) {
        p.On("Update", nullptr);
        p.scene().Destroy(&p.object());
        p.scene().Destroy(&p.object());
        p.scene().Destroy(&p);
    });
    // By LateUpdate the object already has destruction pending from Update, so this adds an
    // immediate request on top of the deferred ones.
    probe->On("LateUpdate", [&](Probe& p) { p.scene().DestroyImmediate(&p.object()); });
    engine::log::Capture log;
    driver.Run(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "o.OnDestroy"), 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyImmediateOfTheRunningObjectIsDeferredWithAWarning) {
    engine::log::Capture log;
    auto* o = scene.CreateObject("self");
    auto* child = scene.CreateObject("child", o);
    child->AddComponent<Probe>(trace, "c")->On("Update", [&](Probe& p) {
        p.scene().DestroyImmediate(p.object().parent());  // its ancestor: also deferred
        trace.push_back("still-running");
    });
    driver.Step();
    EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "'self' has a hook running"));
    // Shows that control came back to the hook after the call, so its object was not torn down
    // beneath it.
    EXPECT_THAT(Only(trace, "still"), ElementsAre("still-running"));
    EXPECT_THAT(Only(trace, "c.On"), ElementsAre("c.OnEnable", "c.OnDisable", "c.OnDestroy"));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyImmediateOfAnotherObjectStopsItsHooksAtOnce) {
    auto* a = scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    auto* b = scene.CreateObject("b");
    b->AddComponent<Probe>(trace, "b");
    a->On("Update", [&](Probe& p) { p.scene().DestroyImmediate(b); });
    driver.Step();
    // Probe a was created first and its Update runs first, so b has had its FixedUpdate but gets
    // neither Update nor LateUpdate.
    EXPECT_THAT(Only(trace, "b."), ElementsAre("b.Awake", "b.OnEnable", "b.Start", "b.FixedUpdate",
                                               "b.OnDisable", "b.OnDestroy"));
}

TEST_F(DestroyTest, DestroyingAParentTakesItsChildrenAndTheirHandles) {
    auto* root = scene.CreateObject("root");
    auto* child = scene.CreateObject("child", root);
    auto* grandchild = scene.CreateObject("grandchild", child);
    auto* probe = grandchild->AddComponent<Probe>(trace, "g");
    auto child_handle = child->handle();
    auto probe_handle = engine::HandleOf(probe);
    auto keeper = scene.CreateObject("keeper")->handle();

    scene.Destroy(root);  // outside a frame: at once
    EXPECT_TRUE(child_handle.IsGone());
    EXPECT_TRUE(probe_handle.IsGone());
    EXPECT_FALSE(keeper.IsGone());
    EXPECT_THAT(Only(trace, "g.OnDes"), ElementsAre("g.OnDestroy"));
    // Only the keeper is left: root, child and grandchild went together.
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(DestroyTest, AddingAComponentToADestroyedObjectIsRefused) {
    engine::log::Capture log;
    auto* o = scene.CreateObject("doomed");
    auto* probe = o->AddComponent<Probe>(trace, "o");
    // Starts as a non-null pointer, so finding null later proves that the OnDestroy callback ran
    // and was refused.
    Probe* added_in_on_destroy = probe;
    probe->On("Update", [&](Probe& p) {
        p.scene().Destroy(&p.object());
        EXPECT_EQ(p.object().AddComponent<Probe>(trace, "late"), nullptr);
    });
    probe->On("OnDestroy",
              [&](Probe& p) { added_in_on_destroy = p.object().AddComponent<Probe>(trace, "x"); });
    driver.Step();
    EXPECT_EQ(added_in_on_destroy, nullptr);
    // One error comes from the attempt in Update, after destruction was requested, and one from
    // the attempt in OnDestroy.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "'doomed' is destroyed"));
    EXPECT_THAT(Only(trace, "late"), IsEmpty());
    EXPECT_THAT(Only(trace, "x"), IsEmpty());
}

TEST_F(DestroyTest, DestroyingOneComponentLeavesTheOthersRunning) {
    auto* o = scene.CreateObject("o");
    auto* a = o->AddComponent<Probe>(trace, "a");
    o->AddComponent<Probe>(trace, "b");
    driver.Step();
    scene.Destroy(a);
    // With a gone, the look-up by type moves on to the next Probe on the object.
    EXPECT_EQ(o->GetComponent<Probe>()->tag(), "b");
    trace.clear();
    driver.Step();
    // The whole trace is compared, so this also shows that b is not woken or started again.
    EXPECT_THAT(trace, ElementsAre("b.FixedUpdate", "b.Update", "b.LateUpdate"));
}

TEST_F(DestroyTest, HandlesCompareByTargetAndCastSafely) {
    auto* o = scene.CreateObject("o");
    auto* probe = o->AddComponent<Probe>(trace, "p");
    engine::Handle<engine::Component> base = probe->handle();
    engine::Handle<Probe> typed = base.As<Probe>();
    EXPECT_EQ(typed.Get(), probe);
    EXPECT_TRUE(engine::Handle<engine::Component>(typed) == base);
    // Casting an empty handle gives another empty handle.
    EXPECT_EQ(engine::Handle<engine::Component>().As<Probe>().Get(), nullptr);

    scene.DestroyImmediate(probe);
    EXPECT_TRUE(typed.IsGone());
    EXPECT_EQ(base.As<Probe>().Get(), nullptr);
    auto* again = o->AddComponent<Probe>(trace, "q");
    // The new probe may be given the memory the old one had, so a handle has to tell them apart by
    // more than the address.
    EXPECT_FALSE(HandleOf(again) == typed);
}

TEST_F(DestroyTest, TearingDownTheSceneDestroysEveryObject) {
    // Declared outside the inner block so that it outlives the scene, whose teardown still writes
    // to it.
    Trace outer;
    {
        engine::Scene local;
        local.CreateObject("a")->AddComponent<Probe>(outer, "a");
        // Being kept across loads does not spare an object when the scene itself ends.
        local.DontDestroyOnLoad(local.CreateObject("kept"));
        local.Find("kept")->AddComponent<Probe>(outer, "k");
    }
    EXPECT_THAT(Only(outer, "a.OnDes"), ElementsAre("a.OnDestroy"));
    EXPECT_THAT(Only(outer, "k.OnDes"), ElementsAre("k.OnDestroy"));
}

}  // namespace
}  // namespace engine_test
