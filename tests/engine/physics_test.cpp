#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/placement.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Moves its object by `step` in every fixed step, as the runner's movement does.
class Mover : public engine::Component {
  public:
    glm::vec3 step{0.0f};

  private:
    void FixedUpdate() override { transform().SetPosition(transform().Position() + step); }
};

// Writes "<frame> enter|exit <own object>-><other object>" for every contact it receives.
class Recorder : public engine::Component, public engine::ContactListener {
  public:
    Trace* trace = nullptr;
    std::function<void(engine::Collider&)> on_enter;

    void OnTriggerEnter(engine::Collider& other) override {
        Write("enter", other);
        if (on_enter) {
            on_enter(other);
        }
    }
    void OnTriggerExit(engine::Collider& other) override { Write("exit", other); }

  private:
    void Write(const char* what, engine::Collider& other) {
        trace->push_back(std::to_string(scene().clock().frame_count) + " " + what + " " +
                         object().name() + "->" + other.object().name());
    }
};

class PhysicsTest : public SceneTest {
  protected:
    // A body with a collider of type T at `position`, recording its contacts.
    template <class T>
    T* Runner(const std::string& name, const glm::vec3& position, const glm::vec3& step) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        auto* body = o->AddComponent<engine::RigidBody>();
        body->use_gravity = false;
        o->AddComponent<Mover>()->step = step;
        o->AddComponent<Recorder>()->trace = &trace;
        return o->AddComponent<T>();
    }
    engine::BoxCollider* Box(const std::string& name, const glm::vec3& position,
                             const glm::vec3& size, bool trigger, int layer = 0) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->is_trigger = trigger;
        return box;
    }
};

TEST_F(PhysicsTest, CapsuleRunnerEntersAndExitsAThinTriggerOnce) {
    Runner<engine::CapsuleCollider>("runner", {0, 1, 0}, {0, 0, 0.4f});
    Box("gate", {0, 1, 5}, {4, 4, 0.1f}, true);

    driver.Run(40);

    // The capsule's front (z + 0.5) reaches the gate's face at 4.95 in step 12; its back leaves
    // the far face at 5.05 in step 14.
    EXPECT_THAT(trace, ElementsAre("12 enter runner->gate", "14 exit runner->gate"));
}

TEST_F(PhysicsTest, FastThinColliderIsSweptThroughATrigger) {
    auto* ball = Runner<engine::SphereCollider>("ball", {0, 1, 0}, {0, 0, 0.4f});
    ball->radius = 0.02f;
    Box("gate", {0, 1, 5}, {4, 4, 0.1f}, true);

    driver.Run(20);

    // No step ends inside the gate (z = 4.8, then 5.2): both events come from the sweep.
    EXPECT_THAT(trace, ElementsAre("13 enter ball->gate", "13 exit ball->gate"));
}

TEST_F(PhysicsTest, EventsOfOneStepComeInTheOrderOfTheMotion) {
    auto* ball = Runner<engine::SphereCollider>("ball", {0, 1, 0}, {0, 0, 0});
    ball->radius = 0.1f;
    Box("c", {0, 1, 6}, {4, 4, 0.1f}, true);  // made first: order is by place, not creation
    Box("b", {0, 1, 4}, {4, 4, 0.1f}, true);
    Box("a", {0, 1, 2}, {4, 4, 0.1f}, true);
    Box("c2", {0, 1, 6}, {4, 4, 0.1f}, true);
    driver.Step();
    ball->object().GetComponent<Mover>()->step = {0, 0, 6};

    driver.Step();

    EXPECT_THAT(trace, ElementsAre("2 enter ball->a", "2 exit ball->a", "2 enter ball->b",
                                   "2 exit ball->b", "2 enter ball->c", "2 enter ball->c2"));
}

TEST_F(PhysicsTest, ContactsReachTheBodysObjectAndTheTriggerWithTheOtherCollider) {
    engine::SceneObject* runner = scene.CreateObject("runner");
    runner->AddComponent<engine::RigidBody>()->use_gravity = false;
    runner->AddComponent<Recorder>()->trace = &trace;
    engine::SceneObject* shape = scene.CreateObject("shape", runner);
    shape->AddComponent<engine::SphereCollider>();
    engine::BoxCollider* gate = Box("gate", {0, 0, 3}, {1, 1, 1}, true);
    gate->object().AddComponent<Recorder>()->trace = &trace;
    driver.Step();

    runner->transform().SetPosition({0, 0, 3});
    driver.Step();

    EXPECT_THAT(trace, ElementsAre("2 enter runner->gate", "2 enter gate->shape"));
}

TEST_F(PhysicsTest, StaticCollidersWithoutBodiesGiveNoContacts) {
    Box("floor", {0, 0, 0}, {10, 1, 10}, false);
    Box("zone", {0, 0, 0}, {2, 2, 2}, true)->object().AddComponent<Recorder>()->trace = &trace;

    driver.Run(3);

    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(PhysicsTest, GoneOrInactiveCollidersLoseTheirContactsWithoutExit) {
    auto* ball = Runner<engine::SphereCollider>("ball", {0, 0, 0}, {0, 0, 0});
    engine::BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    driver.Step();
    ASSERT_THAT(trace, ElementsAre("1 enter ball->zone"));

    zone->object().SetActive(false);
    driver.Step();
    zone->object().SetActive(true);
    driver.Step();
    scene.Destroy(&zone->object());
    driver.Run(2);

    EXPECT_THAT(trace, ElementsAre("1 enter ball->zone", "3 enter ball->zone"));
    EXPECT_EQ(engine::PhysicsWorld::Of(scene)->ContactCount(), 0u);
    (void)ball;
}

TEST_F(PhysicsTest, AListenerMayDestroyTheTriggerItTouches) {
    auto* ball = Runner<engine::SphereCollider>("ball", {0, 0, 0}, {0, 0, 0.5f});
    ball->object().GetComponent<Recorder>()->on_enter = [this](engine::Collider& other) {
        scene.DestroyImmediate(&other.object());
    };
    Box("gem", {0, 0, 2}, {1, 1, 1}, true)->object().AddComponent<Recorder>()->trace = &trace;

    driver.Run(10);

    // The gem is gone before its own side of the contact is delivered.
    EXPECT_THAT(trace, ElementsAre("2 enter ball->gem"));
    EXPECT_EQ(scene.Find("gem"), nullptr);
}

// What a collider moves with and where its shape is follow the hierarchy and the fields as they
// change between steps: a body added above it, the collider moved under or away from one, the
// body destroyed, the parent moved, a field of the shape changed.
struct HierarchyChangeCase {
    using Change = std::function<void(engine::Scene&, engine::SceneObject& holder,
                                      engine::SphereCollider& probe)>;
    const char* name;
    Change change;
    Change later;                       // after one more step; may be empty
    std::vector<std::string> expected;  // the zone's contacts after the changes
};

class HierarchyChangeTest : public PhysicsTest,
                            public ::testing::WithParamInterface<HierarchyChangeCase> {};

TEST_P(HierarchyChangeTest, ContactsFollowTheChange) {
    // A trigger zone at z = 0; a probe sphere, first without a body, on a holder at z = 10; a
    // carrier body at z = 0, in the zone, that the probe may be moved under.
    engine::BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->object().AddComponent<Recorder>()->trace = &trace;
    engine::SceneObject* holder = scene.CreateObject("holder");
    holder->transform().SetPosition({0, 0, 10});
    engine::SceneObject* probe_object = scene.CreateObject("probe", holder);
    auto* probe = probe_object->AddComponent<engine::SphereCollider>();
    probe->radius = 0.5f;
    engine::SceneObject* carrier = scene.CreateObject("carrier");
    carrier->AddComponent<engine::RigidBody>()->use_gravity = false;
    driver.Run(2);
    ASSERT_THAT(trace, IsEmpty());

    GetParam().change(scene, *holder, *probe);
    driver.Step();
    if (GetParam().later) {
        GetParam().later(scene, *holder, *probe);
    }
    driver.Run(2);

    EXPECT_EQ(trace, GetParam().expected);
}

namespace {

void AddBodyToHolder(engine::Scene&, engine::SceneObject& holder, engine::SphereCollider&) {
    holder.AddComponent<engine::RigidBody>()->use_gravity = false;
}

void MoveUnderTheCarrier(engine::Scene& scene, engine::SceneObject&,
                         engine::SphereCollider& probe) {
    probe.object().SetParent(scene.Find("carrier"), engine::Reparent::ResetLocalPose);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Changes, HierarchyChangeTest,
    ::testing::Values(
        HierarchyChangeCase{
            "BodyAddedAboveThenMovedIntoTheZone",
            AddBodyToHolder,
            [](engine::Scene&, engine::SceneObject& holder, engine::SphereCollider&) {
                holder.transform().SetPosition({0, 0, 0});
            },
            {"4 enter zone->probe"}},
        HierarchyChangeCase{
            "MovedUnderABodyInTheZone", MoveUnderTheCarrier, {}, {"3 enter zone->probe"}},
        // Without a body the pair no longer qualifies: it ends with an exit.
        HierarchyChangeCase{
            "BodyAboveDestroyed",
            MoveUnderTheCarrier,
            [](engine::Scene& scene, engine::SceneObject&, engine::SphereCollider&) {
                scene.DestroyImmediate(scene.Find("carrier")->GetComponent<engine::RigidBody>());
            },
            {"3 enter zone->probe", "4 exit zone->probe"}},
        HierarchyChangeCase{
            "MovedAwayFromTheBody",
            MoveUnderTheCarrier,
            [](engine::Scene&, engine::SceneObject&, engine::SphereCollider& probe) {
                probe.object().SetParent(nullptr);
            },
            {"3 enter zone->probe", "4 exit zone->probe"}},
        HierarchyChangeCase{"ShapeGrownIntoTheZone",
                            AddBodyToHolder,
                            [](engine::Scene&, engine::SceneObject&,
                               engine::SphereCollider& probe) { probe.radius = 9.5f; },
                            {"4 enter zone->probe"}},
        HierarchyChangeCase{
            "CentreMovedIntoTheZone",
            AddBodyToHolder,
            [](engine::Scene&, engine::SceneObject&, engine::SphereCollider& probe) {
                engine::MarkPlaced(probe.object());
                probe.center = {0, 0, -10};
            },
            {"4 enter zone->probe"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever order the colliders have along z, and however it changes from step to step, every
// pair whose shapes meet is found: a long trigger that starts far behind the body, short ones
// around it, and bodies that overtake each other.
TEST_F(PhysicsTest, PairsAreFoundWhateverTheOrderAlongTheTrack) {
    Box("long", {0, 0, 0}, {1, 1, 100}, true);  // from z = -50 to 50
    for (int i = 0; i < 10; ++i) {
        Box("short" + std::to_string(i), {0, 0, -45.0f + 10.0f * static_cast<float>(i)},
            {1, 1, 0.5f}, true);
    }
    Runner<engine::SphereCollider>("fast", {0, 0, -46}, {0, 0, 2})->radius = 0.1f;
    auto* slow = Runner<engine::SphereCollider>("slow", {0, 0, -40}, {0, 0, 0.5f});
    slow->radius = 0.1f;
    slow->is_trigger = true;

    driver.Run(12);

    // Both stay in the long trigger throughout; the fast one (z = -46 + 2 per step) sweeps
    // through the short triggers at -35 and -25 and overtakes the slow one (z = -40 + 0.5 per
    // step) where both are at -38; the slow one is in the short trigger at -35 in steps 10 and
    // 11. (The first step is not swept: the one at -45 is never met.)
    EXPECT_THAT(trace, ElementsAre("1 enter fast->long", "1 enter slow->long", "4 enter fast->slow",
                                   "4 enter slow->fast", "5 exit fast->slow", "5 exit slow->fast",
                                   "6 enter fast->short1", "6 exit fast->short1",
                                   "10 enter slow->short1", "11 enter fast->short2",
                                   "11 exit fast->short2", "11 exit slow->short1"));
}

// How a test gets the runner (or the track under it) from z = 100 back to z = 0.
enum class Relocation { SweptMove, Teleport, PlaceTrack, PlaceTrackLocally };

struct RelocationCase {
    const char* name;
    Relocation how;
    bool reports_contacts;
};

class RelocationTest : public PhysicsTest, public ::testing::WithParamInterface<RelocationCase> {};

// A reset puts the runner back at the start (or rebuilds the track around it) across three
// triggers: a move is swept through them, a placement is not.
TEST_P(RelocationTest, OnlyASweptMoveReportsTheTriggersInBetween) {
    auto* capsule = Runner<engine::CapsuleCollider>("runner", {0, 1, 100}, {0, 0, 0});
    engine::SceneObject* track = scene.CreateObject("track");
    for (float z : {25.0f, 50.0f, 75.0f}) {
        Box("gem" + std::to_string(static_cast<int>(z)), {0, 1, z}, {4, 4, 1}, true)
            ->object()
            .SetParent(track);
    }
    driver.Run(2);
    ASSERT_THAT(trace, IsEmpty());

    auto* body = capsule->object().GetComponent<engine::RigidBody>();
    switch (GetParam().how) {
        case Relocation::SweptMove:
            body->SetPosition({0, 1, 0});
            break;
        case Relocation::Teleport:
            body->Teleport({0, 1, 0});
            break;
        case Relocation::PlaceTrack:
            engine::Place(*track, {0, 0, 100});
            break;
        case Relocation::PlaceTrackLocally:
            engine::PlaceLocal(*track, {0, 0, 100});
            break;
    }
    driver.Run(3);

    if (GetParam().reports_contacts) {
        EXPECT_THAT(trace, ElementsAre("3 enter runner->gem75", "3 exit runner->gem75",
                                       "3 enter runner->gem50", "3 exit runner->gem50",
                                       "3 enter runner->gem25", "3 exit runner->gem25"));
    } else {
        EXPECT_THAT(trace, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RelocationTest,
    ::testing::Values(RelocationCase{"SweptMove", Relocation::SweptMove, true},
                      RelocationCase{"Teleport", Relocation::Teleport, false},
                      RelocationCase{"PlaceTrack", Relocation::PlaceTrack, false},
                      RelocationCase{"PlaceTrackLocally", Relocation::PlaceTrackLocally, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, APlacementEndsOldContactsSilentlyAndBeginsThoseWhereItLands) {
    auto* capsule = Runner<engine::CapsuleCollider>("runner", {0, 1, 0}, {0, 0, 0});
    Box("lava", {0, 1, 0}, {4, 4, 4}, true);
    Box("start", {0, 1, 50}, {4, 4, 4}, true);
    Box("wide", {0, 1, 25}, {4, 4, 100}, true);  // holds the runner before and after
    driver.Step();
    ASSERT_THAT(trace, ElementsAre("1 enter runner->lava", "1 enter runner->wide"));

    capsule->object().GetComponent<engine::RigidBody>()->Teleport({0, 1, 50});
    driver.Step();
    // Moving on from there is a move again: swept, with its exit.
    capsule->object().GetComponent<Mover>()->step = {0, 0, 10};
    driver.Step();

    EXPECT_THAT(trace, ElementsAre("1 enter runner->lava", "1 enter runner->wide",
                                   "2 enter runner->start", "3 exit runner->start"));
    EXPECT_EQ(engine::PhysicsWorld::Of(scene)->ContactCount(), 1u);  // still in "wide"
}

struct PlacedBodyCase {
    const char* name;
    bool use_gravity;
    bool is_kinematic;
    bool keeps_height;
};

class PlacedBodyTest : public PhysicsTest, public ::testing::WithParamInterface<PlacedBodyCase> {};

// The runner's body is moved on in every step by the movement code. Authored without gravity
// (or kinematic), it neither sinks nor gathers speed however long it runs; with gravity the
// world pulls it down between the steps and its fall speed grows.
TEST_P(PlacedBodyTest, KeepsItsHeightOverALongRunOnlyWithoutGravity) {
    engine::SceneObject* runner = scene.CreateObject("runner");
    runner->transform().SetPosition({0, 1.25f, 0});
    auto* body = runner->AddComponent<engine::RigidBody>();
    body->use_gravity = GetParam().use_gravity;
    body->is_kinematic = GetParam().is_kinematic;
    runner->AddComponent<engine::CapsuleCollider>();
    struct Run : engine::Component {
        engine::RigidBody* body = nullptr;
        void FixedUpdate() override { body->SetPosition(body->position() + glm::vec3(0, 0, 0.1f)); }
    };
    runner->AddComponent<Run>()->body = body;

    driver.Run(20000);  // 400 seconds of play

    EXPECT_NEAR(body->position().z, 2000, 0.5);
    if (GetParam().keeps_height) {
        EXPECT_EQ(body->position().y, 1.25f);
        EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    } else {
        EXPECT_LT(body->position().y, -1000);
        EXPECT_LT(body->velocity.y, -1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, PlacedBodyTest,
                         ::testing::Values(PlacedBodyCase{"WithoutGravity", false, false, true},
                                           PlacedBodyCase{"Kinematic", true, true, true},
                                           PlacedBodyCase{"WithGravity", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An item pulled in during a burst rides under the runner's body; with its colliders switched
// off, the triggers it passes are not reported to the runner.
TEST_F(PhysicsTest, SwitchedOffCollidersOfACarriedItemReportNothing) {
    auto* capsule = Runner<engine::CapsuleCollider>("runner", {0, 1, 0}, {0, 0, 0.5f});
    capsule->radius = 0.1f;
    capsule->height = 0.2f;
    Box("gem", {0, 1, 10}, {0.5f, 0.5f, 0.5f}, true);  // ahead, in the item's way only
    capsule->object().transform().SetPosition({5, 1, 0});
    engine::BoxCollider* item = Box("item", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, true);
    item->object().SetParent(&capsule->object());
    engine::SetCollidersEnabled(item->object(), false);

    driver.Run(20);
    EXPECT_THAT(trace, IsEmpty());

    // Switched on again, it starts where it is (past the gem): still nothing swept from behind.
    engine::SetCollidersEnabled(item->object(), true);
    driver.Run(2);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_TRUE(item->enabled());
}

TEST_F(PhysicsTest, ACarriedItemWithItsColliderOnReportsWhatItPasses) {
    auto* capsule = Runner<engine::CapsuleCollider>("runner", {5, 1, 0}, {0, 0, 0.5f});
    capsule->radius = 0.1f;
    capsule->height = 0.2f;
    Box("gem", {0, 1, 10}, {0.5f, 0.5f, 0.5f}, true);
    engine::BoxCollider* item = Box("item", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, true);
    item->object().SetParent(&capsule->object());

    driver.Run(20);

    // Without the switch the item's contact would be the runner's.
    EXPECT_THAT(trace, ElementsAre("9 enter runner->gem", "12 exit runner->gem"));
}

struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
    uint32_t mask;
    const char* expected;  // "" for no hit
    float expected_distance;
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, HitsTheNearestColliderOfTheMaskIgnoringTriggers) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 200}, false, 11);
    Box("wall_right", {3.5f, 1, 0}, {1, 2, 200}, false, 12);
    Box("wall_left", {-3.5f, 1, 0}, {1, 2, 200}, false, 12);
    Box("trigger", {0, 2, 0}, {20, 0.5f, 200}, true, 11);  // in the way of the ground ray
    engine::SceneObject* ball = scene.CreateObject("ball");
    ball->transform().SetPosition({0, 1, 20});
    ball->SetLayer(11);
    ball->AddComponent<engine::SphereCollider>()->radius = 1;
    engine::SceneObject* pole = scene.CreateObject("pole");
    pole->transform().SetPosition({0, 1, 30});
    pole->SetLayer(12);
    pole->AddComponent<engine::CapsuleCollider>()->radius = 0.5f;

    const RayCase& c = GetParam();
    auto hit = engine::Raycast(scene, c.origin, c.direction, c.distance, c.mask);

    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(hit.has_value()) << hit->collider->object().name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.expected_distance, 1e-4);
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * hit->distance)),
                0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, RaycastTest,
    ::testing::Values(
        RayCase{"GroundBelowThroughTrigger", {0, 5, 0}, {0, -1, 0}, 1000, 2048, "ground", 5},
        RayCase{"GroundMaskedOut", {0, 5, 0}, {0, -1, 0}, 1000, 4096, "", 0},
        RayCase{"RightWall", {0, 1, 0}, {1, 0, 0}, 10, 4096, "wall_right", 3},
        RayCase{"LeftWall", {0, 1, 0}, {-1, 0, 0}, 10, 4096, "wall_left", 3},
        RayCase{"WallBeyondLength", {0, 1, 0}, {1, 0, 0}, 2.5f, 4096, "", 0},
        RayCase{"WallAtExactlyTheLength", {0, 1, 0}, {1, 0, 0}, 3, 4096, "wall_right", 3},
        RayCase{"GroundFarAlongTheTrack", {0, 5, 95}, {0, -1, 0}, 10, 2048, "ground", 5},
        RayCase{"SlantedDownOntoTheGround", {0, 5, 0}, {0, -1, 1}, 10, 2048, "ground", 7.0710678f},
        RayCase{"WallMaskedOut", {0, 1, 0}, {1, 0, 0}, 10, 2048, "", 0},
        RayCase{"StartsInsideGround", {0, -0.5f, 0}, {0, -1, 0}, 10, 2048, "", 0},
        RayCase{"SphereBeforeGround", {0, 5, 20}, {0, -2, 0}, 1000, 2048, "ball", 3},
        RayCase{"CapsuleSide", {-2, 1, 30}, {1, 0, 0}, 10, 4096, "pole", 1.5f},
        RayCase{"CapsuleTopCap", {0, 5, 30}, {0, -1, 0}, 10, 4096, "pole", 3},
        RayCase{"ZeroDirection", {0, 5, 0}, {0, 0, 0}, 10, engine::kAllLayers, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodiesFallUnderGravityUnlessHeld) {
    auto make = [this](const std::string& name) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition({0, 10, 0});
        return o->AddComponent<engine::RigidBody>();
    };
    engine::RigidBody* free_body = make("free");
    make("kinematic")->is_kinematic = true;
    make("frozen")->constraints = engine::BodyConstraint::FreezePositionY;
    make("no_gravity")->use_gravity = false;
    engine::RigidBody* dragged = make("dragged");
    dragged->drag = 5;

    driver.Run(50);  // one second of 0.02 s steps

    // Each step adds g dt to the velocity, then moves by it: y = 10 - g dt^2 (1 + ... + 50).
    EXPECT_NEAR(free_body->velocity.y, -9.81f, 1e-3);
    EXPECT_NEAR(free_body->position().y, 10 - 9.81f * 0.02f * 0.02f * 1275, 1e-3);
    EXPECT_FLOAT_EQ(scene.Find("kinematic")->transform().Position().y, 10);
    EXPECT_FLOAT_EQ(scene.Find("frozen")->transform().Position().y, 10);
    EXPECT_FLOAT_EQ(scene.Find("no_gravity")->transform().Position().y, 10);
    EXPECT_GT(dragged->position().y, free_body->position().y);
    EXPECT_LT(dragged->position().y, 10);
}

TEST_F(PhysicsTest, ForcesAndVelocityMoveABody) {
    engine::SceneObject* o = scene.CreateObject("body");
    auto* body = o->AddComponent<engine::RigidBody>();
    body->use_gravity = false;
    body->mass = 2;
    body->AddForce({0, 0, 4}, engine::ForceMode::Impulse);  // +2 at once
    body->AddForce({0, 100, 0});                            // 50 m/s^2 over one step: +1

    driver.Step();

    EXPECT_NEAR(body->velocity.z, 2, 1e-5);
    EXPECT_NEAR(body->velocity.y, 1, 1e-5);
    EXPECT_NEAR(body->position().z, 0.04f, 1e-5);
}

struct OverlapCase {
    const char* name;
    engine::physics::WorldShape a;
    engine::physics::WorldShape b;
    bool overlap;
};

engine::physics::WorldShape Sphere(glm::vec3 c, float r) {
    engine::physics::WorldShape s;
    s.a = s.b = c;
    s.radius = r;
    return s;
}
engine::physics::WorldShape Capsule(glm::vec3 a, glm::vec3 b, float r) {
    engine::physics::WorldShape s;
    s.kind = engine::physics::WorldShape::Kind::Capsule;
    s.a = a;
    s.b = b;
    s.radius = r;
    return s;
}
engine::physics::WorldShape Box(glm::vec3 c, glm::vec3 half, float yaw_degrees = 0) {
    engine::physics::WorldShape s;
    s.kind = engine::physics::WorldShape::Kind::Box;
    s.a = s.b = c;
    s.half_extents = half;
    s.rotation = glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
    return s;
}

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, MatchesTheGeometry) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::physics::Overlap(c.a, c.b), c.overlap);
    EXPECT_EQ(engine::physics::Overlap(c.b, c.a), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(
        OverlapCase{"SpheresApart", Sphere({0, 0, 0}, 1), Sphere({2.1f, 0, 0}, 1), false},
        OverlapCase{"SpheresTouching", Sphere({0, 0, 0}, 1), Sphere({1.9f, 0, 0}, 1), true},
        OverlapCase{"CapsuleSideNearSphere", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
                    Sphere({1.4f, 0.5f, 0}, 1), true},
        OverlapCase{"CapsuleEndFarFromSphere", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
                    Sphere({0, 2.6f, 0}, 1), false},
        OverlapCase{"CapsuleThroughBox", Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f),
                    Box({0, 0, 0}, {0.05f, 1, 1}), true},
        OverlapCase{"CapsuleNearBoxCorner", Capsule({1.3f, 1.3f, -1}, {1.3f, 1.3f, 1}, 0.4f),
                    Box({0, 0, 0}, {1, 1, 1}), false},
        OverlapCase{"SphereInRotatedBoxCorner", Sphere({1.3f, 0, 0}, 0.1f),
                    Box({0, 0, 0}, {1, 1, 1}, 45), true},
        OverlapCase{"BoxesApart", Box({0, 0, 0}, {1, 1, 1}), Box({2.1f, 0, 0}, {1, 1, 1}), false},
        OverlapCase{"RotatedBoxReachesOver", Box({0, 0, 0}, {1, 1, 1}, 45),
                    Box({2.3f, 0, 0}, {1, 1, 1}), true},
        OverlapCase{"RotatedBoxesSeparatedOnCrossAxis", Box({0, 0, 0}, {1, 1, 1}, 45),
                    Box({2.5f, 0, 0}, {1, 1, 1}), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A run past triggers with falling bodies, written as text.
Trace PhysicsRun() {
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    engine::SceneObject* runner = scene.CreateObject("runner");
    runner->AddComponent<engine::RigidBody>()->use_gravity = false;
    runner->AddComponent<Mover>()->step = {0.01f, 0, 0.37f};
    runner->AddComponent<Recorder>()->trace = &trace;
    runner->AddComponent<engine::CapsuleCollider>()->radius = 0.3f;
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject* o = scene.CreateObject("t" + std::to_string(i));
        o->transform().SetPosition({0, 1, 2.0f + 1.7f * i});
        o->transform().SetLocalRotation(glm::angleAxis(0.3f * i, glm::vec3(0, 1, 0)));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = {3, 3, 0.05f + 0.1f * (i % 3)};
        box->is_trigger = true;
        auto* falling = o->AddComponent<engine::RigidBody>();
        falling->is_kinematic = i % 2 == 0;
    }
    driver.Run(60);
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", scene.Find("t1")->transform().Position().y);
    trace.push_back(text);
    return trace;
}

TEST(PhysicsDeterminism, TheSameRunGivesTheSameEventsAndPlaces) {
    Trace first = PhysicsRun();
    Trace second = PhysicsRun();
    EXPECT_GT(first.size(), 4u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace engine_test
