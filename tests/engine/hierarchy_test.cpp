/*
 * Exercises the object tree of a scene: sibling order, lookup by name and path, activation passed
 * down to children, reparenting and component searches. Each test starts from the same small tree
 * and changes it directly, without running frames, so the effects are checked right after each
 * call. Probes write enable and disable events to the trace, while a plain marker component serves
 * as the thing to search for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;

class Marker : public engine::Component {};

class HierarchyTest : public ::testing::Test {
  protected:
    // root/{a/{a1, a2}, b}
    HierarchyTest() {
        root = scene.CreateObject("root");
        a = scene.CreateObject("a", root);
        a1 = scene.CreateObject("a1", a);
        a2 = scene.CreateObject("a2", a);
        b = scene.CreateObject("b", root);
    }
    Trace trace;
    engine::Scene scene;
    engine::SceneObject* root;
    engine::SceneObject* a;
    engine::SceneObject* a1;
    engine::SceneObject* a2;
    engine::SceneObject* b;
};

TEST_F(HierarchyTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    EXPECT_THAT(a->children(), ElementsAre(a1, a2));
    // Index 0 puts a2 in front and pushes a1 to 1; 99 is past the end and puts a2 last instead of
    // failing.
    a2->SetSiblingIndex(0);
    EXPECT_THAT(a->children(), ElementsAre(a2, a1));
    EXPECT_EQ(a1->SiblingIndex(), 1u);
    a2->SetSiblingIndex(99);
    EXPECT_THAT(a->children(), ElementsAre(a1, a2));
}

TEST_F(HierarchyTest, FindsChildrenByNameAndPathAndObjectsGlobally) {
    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_EQ(root->FindChild("a/a2"), a2);
    EXPECT_EQ(root->FindChild("a/missing"), nullptr);
    EXPECT_EQ(root->FindChild("a2"), nullptr);  // not a direct child
    EXPECT_EQ(scene.Find("a2"), a2);
    EXPECT_EQ(scene.Find("root/a/a1"), a1);
    EXPECT_EQ(scene.Find("nobody"), nullptr);

    a->SetActive(false);
    EXPECT_EQ(scene.Find("a1"), nullptr);    // global find sees active objects only
    EXPECT_EQ(root->FindChild("a/a1"), a1);  // child lookup sees inactive ones
    // A path does not get round the active-only rule of the global find, although a1 itself was
    // never switched off.
    EXPECT_EQ(scene.Find("root/a/a1"), nullptr);
}

TEST_F(HierarchyTest, DeactivatingAParentDisablesTheSubtreeAndBack) {
    a1->AddComponent<Probe>(trace, "a1");
    // Switched off by itself before it gets its probe, so a2 neither wakes here nor comes back
    // when its parent does; the trace holds a1's events only.
    a2->SetActive(false);
    a2->AddComponent<Probe>(trace, "a2");
    trace.clear();

    a->SetActive(false);
    EXPECT_FALSE(a1->active_in_hierarchy());
    // Deactivating the parent leaves the child's own flag alone, which is how the child can return
    // to its former state later.
    EXPECT_TRUE(a1->active_self());
    a->SetActive(true);
    EXPECT_TRUE(a1->active_in_hierarchy());
    EXPECT_FALSE(a2->active_in_hierarchy());
    EXPECT_THAT(trace, ElementsAre("a1.OnDisable", "a1.OnEnable"));
}

TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDisables) {
    b->SetActive(false);
    a1->AddComponent<Probe>(trace, "a1");
    trace.clear();
    // The move alone disables a1, as its new parent is inactive; a1's own flag is still on, so
    // moving it out to the root level makes it active again.
    EXPECT_TRUE(a1->SetParent(b));
    EXPECT_FALSE(a1->active_in_hierarchy());
    EXPECT_THAT(a->children(), ElementsAre(a2));
    EXPECT_THAT(b->children(), ElementsAre(a1));
    EXPECT_THAT(trace, ElementsAre("a1.OnDisable"));
    EXPECT_TRUE(a1->SetParent(nullptr));
    // An object without a parent joins the end of the scene's root list.
    EXPECT_EQ(scene.roots().back(), a1);
    EXPECT_TRUE(a1->active_in_hierarchy());
}

TEST_F(HierarchyTest, RefusesCyclesAndBadLayers) {
    engine::log::Capture log;
    // A descendant and the object itself are both refused as parent, and the old parent stays.
    EXPECT_FALSE(a->SetParent(a1));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(a->parent(), root);
    EXPECT_TRUE(a->SetLayer(31));
    EXPECT_FALSE(a->SetLayer(32));
    EXPECT_FALSE(a->SetLayer(-1));
    EXPECT_EQ(a->layer(), 31);
    // Two refused parents and two refused layers (32 and -1, outside 0 to 31) make four errors.
    // The cross-scene calls below come after this count.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 4u);

    engine::Scene other;
    // Parent and child must belong to the same scene: reparenting returns false, and creating
    // under a foreign parent gives null.
    EXPECT_FALSE(a->SetParent(other.CreateObject("elsewhere")));
    EXPECT_EQ(other.CreateObject("x", a), nullptr);
}

TEST_F(HierarchyTest, SearchesComponentsDownAndUpTheHierarchy) {
    auto* in_a2 = a2->AddComponent<Marker>();
    auto* in_root = root->AddComponent<Marker>();
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), in_a2);
    // Both searches begin with the object itself, so root finds its own marker before the one on
    // a2.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), in_root);
    EXPECT_EQ(a1->GetComponentInParent<Marker>(), in_root);
    EXPECT_EQ(a2->GetComponentInParent<Marker>(), in_a2);
    EXPECT_EQ(b->GetComponentInChildren<Marker>(), nullptr);

    a2->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(true), in_a2);
    // The marker on a2 was added first and would win if a2 were active.
    EXPECT_EQ(scene.FindComponent<Marker>(), in_root);  // creation order, active only
    EXPECT_THAT(scene.FindComponents<Marker>(), ElementsAre(in_root));
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
}

TEST_F(HierarchyTest, CollectsComponentsInChildrenDepthFirstActiveOnlyOrAll) {
    auto* on_root = root->AddComponent<Marker>();
    auto* on_a1 = a1->AddComponent<Marker>();
    auto* on_a2 = a2->AddComponent<Marker>();
    // Two components of one type on the same object are both collected, in the order they were
    // added.
    auto* on_a2_second = a2->AddComponent<Marker>();
    auto* on_b = b->AddComponent<Marker>();
    auto* leaving = b->AddComponent<Marker>();
    scene.Destroy(leaving);  // outside a frame: at once

    EXPECT_THAT(root->GetComponentsInChildren<Marker>(),
                ElementsAre(on_root, on_a1, on_a2, on_a2_second, on_b));
    // Switching a off hides a1 and a2 with it, which leaves the markers on root and b.
    a->SetActive(false);
    EXPECT_THAT(root->GetComponentsInChildren<Marker>(), ElementsAre(on_root, on_b));
    EXPECT_THAT(root->GetComponentsInChildren<Marker>(true),
                ElementsAre(on_root, on_a1, on_a2, on_a2_second, on_b));
    EXPECT_TRUE(a->GetComponentsInChildren<Marker>().empty());
    EXPECT_THAT(a->GetComponentsInChildren<Marker>(true), ElementsAre(on_a1, on_a2, on_a2_second));
}

}  // namespace
}  // namespace engine_test
