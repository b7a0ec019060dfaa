/*
 * Checks when a component's hooks run, from waking to destruction. Probes write each hook to the
 * trace, and a test can attach a handler to a hook to destroy, add or throw in the middle of a
 * frame. Waking happens at once when a component is attached to an active object, while Start
 * waits for the next frame, so the tests look at the trace both before and after stepping the
 * driver.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public SceneTest {};

TEST_F(LifecycleTest, WakesOnAttachAndStartsBeforeTheFirstUpdate) {
    auto* a = scene.CreateObject("a");
    a->AddComponent<Probe>(trace, "a");
    EXPECT_THAT(trace, ElementsAre("a.Awake", "a.OnEnable"));

    driver.Run(2);
    // Start appears once, ahead of the first fixed step; the second frame has updates only.
    EXPECT_THAT(trace, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                   "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyOnce) {
    auto* a = scene.CreateObject("a");
    auto* probe = a->AddComponent<Probe>(trace, "a");
    probe->On("Update", [&](Probe& p) {
        // The object is destroyed twice and its component once more, yet each closing hook runs a
        // single time and the later frames add nothing.
        p.scene().Destroy(&p.object());
        p.scene().Destroy(&p.object());
        p.scene().Destroy(&p);
    });
    driver.Run(3);
    EXPECT_THAT(Only(trace, "a.On"), ElementsAre("a.OnEnable", "a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    auto* a = scene.CreateObject("a");
    a->SetActive(false);
    a->AddComponent<Probe>(trace, "a");
    driver.Run(2);
    // Two whole frames pass without even an Awake: that waits for the first activation.
    EXPECT_THAT(trace, IsEmpty());

    a->SetActive(true);
    EXPECT_THAT(trace, ElementsAre("a.Awake", "a.OnEnable"));
    driver.Step();
    EXPECT_THAT(trace, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                   "a.LateUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabledAndOnlyOnce) {
    auto* a = scene.CreateObject("a");
    auto* probe = a->AddComponent<Probe>(trace, "a");
    probe->SetEnabled(false);
    trace.clear();
    auto* b = a->AddComponent<Probe>(trace, "b");
    b->SetEnabled(false);
    driver.Step();
    // Being disabled before any frame does not undo Awake, but b gets no Start and no updates. It
    // stays disabled, so the second half of the test traces a alone.
    EXPECT_THAT(trace, ElementsAre("b.Awake", "b.OnEnable", "b.OnDisable"));
    trace.clear();

    probe->SetEnabled(true);
    driver.Step();
    probe->SetEnabled(false);
    driver.Step();
    // Enabling again brings OnEnable and the updates back but no second Start.
    probe->SetEnabled(true);
    driver.Step();
    EXPECT_THAT(trace, ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                   "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.FixedUpdate",
                                   "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    auto* a = scene.CreateObject("a");
    auto* probe = a->AddComponent<Probe>(trace, "a");
    probe->On("Update", [&](Probe& p) {
        // Cleared first, so that the second frame does not add another b.
        p.On("Update", nullptr);
        p.object().AddComponent<Probe>(trace, "b");
    });
    driver.Run(2);
    // b wakes inside the first frame but skips the rest of it: its single LateUpdate belongs to
    // the second.
    EXPECT_THAT(Only(trace, "b."), ElementsAre("b.Awake", "b.OnEnable", "b.Start", "b.FixedUpdate",
                                               "b.Update", "b.LateUpdate"));
    EXPECT_EQ(scene.clock().frame_count, 2);
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderAcrossObjects) {
    auto* first = scene.CreateObject("first");
    auto* second = scene.CreateObject("second", first);
    // The child's component is added before the parent's, so the expected 1, 2, 3 follows the
    // creation of components and neither the hierarchy nor the grouping by object.
    second->AddComponent<Probe>(trace, "1");
    first->AddComponent<Probe>(trace, "2");
    second->AddComponent<Probe>(trace, "3");
    driver.Step();
    Trace updates;
    for (const auto& e : trace) {
        // The leading dot keeps FixedUpdate and LateUpdate out.
        if (e.find(".Update") != std::string::npos) {
            updates.push_back(e);
        }
    }
    EXPECT_THAT(updates, ElementsAre("1.Update", "2.Update", "3.Update"));
}

TEST_F(LifecycleTest, WakeBatchWakesAfterTheWholeGroupIsBuilt) {
    bool found_later_sibling = false;
    {
        // Holds back waking until the end of the scope. Without it, a would wake inside
        // AddComponent, before its Awake handler is attached and before b exists.
        engine::Scene::WakeBatch batch(scene);
        auto* a = scene.CreateObject("a");
        a->AddComponent<Probe>(trace, "a")->On("Awake", [&](Probe& p) {
            found_later_sibling = p.scene().Find("b") != nullptr &&
                                  p.scene().Find("b")->GetComponent<Probe>() != nullptr;
        });
        scene.CreateObject("b")->AddComponent<Probe>(trace, "b");
        EXPECT_THAT(trace, IsEmpty());
    }
    EXPECT_TRUE(found_later_sibling);
    // The batch wakes one component completely, Awake then OnEnable, before it turns to the next.
    EXPECT_THAT(trace, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    engine::log::Capture log;
    auto* a = scene.CreateObject("thrower");
    a->AddComponent<Probe>(trace, "a")->On("Update", [](Probe&) {
        throw std::runtime_error("boom");
    });
    scene.CreateObject("b")->AddComponent<Probe>(trace, "b");
    driver.Run(2);
    // The message names the hook and the object, not the probe's label.
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Update of 'thrower': boom"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 2);
    // The throwing component itself is not switched off: it still gets LateUpdate in both frames.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.LateUpdate"), 2);
}

}  // namespace
}  // namespace engine_test
