/*
 * Checks how a transform combines its local position, rotation and scale with those of its
 * parents, and how it converts back. Parameterised tests set up a parent and child and compare
 * against hand-computed points for poses and for each reparenting mode. The last test builds a
 * chain of six objects and applies a series of changes to it, each on top of the one before. After
 * each change the world values are compared exactly with ones recomputed from the local values, so
 * a stale kept value shows up at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"

namespace engine_test {
namespace {

// Absorbs the rounding of sines and cosines in the hand-computed cases. The checks on kept values
// do without it and compare exactly.
constexpr float kTol = 1e-5f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
    EXPECT_NEAR(actual.z, expected.z, kTol);
}

// Turns about the up axis, with positive angles taking +Z towards +X: Yaw(90) maps (0, 0, 1) to
// (1, 0, 0).
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

struct PoseCase {
    // Also becomes the end of the test's name, so it must be unique within the suite and hold only
    // characters gtest allows there.
    std::string name;
    glm::vec3 parent_position;
    glm::quat parent_rotation;
    glm::vec3 parent_scale;
    glm::vec3 child_local;
    glm::vec3 expected_world;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of the type. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldPositionTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(WorldPositionTest, ChildWorldPositionFollowsTheParent) {
    const PoseCase& c = GetParam();
    engine::Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition(c.parent_position);
    parent->transform().SetLocalRotation(c.parent_rotation);
    parent->transform().SetLocalScale(c.parent_scale);
    auto* child = scene.CreateObject("child", parent);
    child->transform().SetLocalPosition(c.child_local);

    ExpectNear(child->transform().Position(), c.expected_world);
    // The parent must map the same local point to the same place without going through the child,
    // and the inverse must lead back. No case uses a zero scale, which could not be inverted.
    ExpectNear(parent->transform().TransformPoint(c.child_local), c.expected_world);
    ExpectNear(parent->transform().InverseTransformPoint(c.expected_world), c.child_local);

    // Sets a world position on an object with a parent, which has to be converted into the
    // parent's space. In the "Scaled" case (2, 4, 4) must be stored as (1, 4/3, 1) to read back
    // the same.
    child->transform().SetPosition(c.expected_world + glm::vec3(0, 1, 0));
    ExpectNear(child->transform().Position(), c.expected_world + glm::vec3(0, 1, 0));
}

// The order is scale, then rotation, then translation. In "AllThree" the point (0, 0, 1) is scaled
// to (0, 0, 2), turned to (2, 0, 0) and moved to (3, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Poses, WorldPositionTest,
    ::testing::Values(
        PoseCase{"Identity", {0, 0, 0}, Yaw(0), {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        PoseCase{"Translated", {10, 0, -5}, Yaw(0), {1, 1, 1}, {1, 2, 3}, {11, 2, -2}},
        PoseCase{"YawedQuarterTurn", {0, 0, 0}, Yaw(90), {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        PoseCase{"Scaled", {0, 0, 0}, Yaw(0), {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        PoseCase{"AllThree", {1, 0, 0}, Yaw(90), {2, 2, 2}, {0, 0, 1}, {3, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(TransformTest, DirectionsFollowTheWorldRotation) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->transform().SetLocalRotation(Yaw(90));
    auto* child = scene.CreateObject("child", parent);
    // The two quarter turns add up to 180 degrees, so forward and right both flip while up stays.
    child->transform().SetLocalRotation(Yaw(90));
    ExpectNear(child->transform().Forward(), {0, 0, -1});
    ExpectNear(child->transform().Right(), {-1, 0, 0});
    ExpectNear(child->transform().Up(), {0, 1, 0});
    ExpectNear(child->transform().TransformDirection({0, 0, 1}), {0, 0, -1});
    ExpectNear(child->transform().InverseTransformDirection({0, 0, -1}), {0, 0, 1});
    // Sets the world rotation, so the parent's 90 degrees must be cancelled in the local one for
    // forward to come back to +Z.
    child->transform().SetRotation(Yaw(0));
    ExpectNear(child->transform().Forward(), {0, 0, 1});
}

TEST(TransformTest, ZeroRotationIsTakenAsIdentity) {
    engine::Scene scene;
    auto* o = scene.CreateObject("o");
    // A quaternion of length zero cannot be normalised. Used as it is, it would turn every
    // direction into zero or NaN, so it has to count as no rotation.
    o->transform().SetLocalRotation(glm::quat(0, 0, 0, 0));
    ExpectNear(o->transform().Forward(), {0, 0, 1});
}

struct ReparentCase {
    std::string name;
    engine::Reparent mode;
    glm::vec3 expected_local;
    glm::vec3 expected_world;
};

void PrintTo(const ReparentCase& c, std::ostream* os) {
    *os << c.name;
}

class ReparentTest : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(ReparentTest, ModeDecidesWhatIsKept) {
    const ReparentCase& c = GetParam();
    engine::Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    auto* o = scene.CreateObject("o");
    o->transform().SetLocalPosition({12, 4, 0});
    o->transform().SetLocalScale({4, 4, 4});

    // ASSERT ends the test if the reparenting is refused, since the values below would then say
    // nothing about the mode.
    ASSERT_TRUE(o->SetParent(parent, c.mode));
    ExpectNear(o->transform().local_position(), c.expected_local);
    ExpectNear(o->transform().Position(), c.expected_world);
}

// The parent sits at x = 10 with scale 2. Keeping the world pose gives a local position of ((12 -
// 10) / 2, 4 / 2, 0) = (1, 2, 0); keeping the local one moves the object to (10 + 2 * 12, 2 * 4,
// 0) = (34, 8, 0).
INSTANTIATE_TEST_SUITE_P(
    Modes, ReparentTest,
    ::testing::Values(
        ReparentCase{"KeepWorldPose", engine::Reparent::KeepWorldPose, {1, 2, 0}, {12, 4, 0}},
        ReparentCase{"KeepLocalPose", engine::Reparent::KeepLocalPose, {12, 4, 0}, {34, 8, 0}},
        ReparentCase{"ResetLocalPose", engine::Reparent::ResetLocalPose, {0, 0, 0}, {10, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(TransformTest, KeepWorldPoseKeepsRotationAndScaleToo) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->transform().SetLocalRotation(Yaw(90));
    parent->transform().SetLocalScale({2, 2, 2});
    auto* o = scene.CreateObject("o");
    o->transform().SetLocalScale({4, 4, 4});
    // No mode is passed, so this also fixes keeping the world pose as the default. The parent's
    // scale of 2 leaves a local scale of 4 / 2 = 2, and its quarter turn must be undone in the
    // local rotation.
    ASSERT_TRUE(o->SetParent(parent));
    ExpectNear(o->transform().LossyScale(), {4, 4, 4});
    ExpectNear(o->transform().local_scale(), {2, 2, 2});
    ExpectNear(o->transform().Forward(), {0, 0, 1});
}

// World values recomputed from the local values along the chain, in the same order of products
// as the transform uses, so a kept value must equal it exactly.
glm::mat4 ChainMatrix(const engine::SceneObject& o) {
    const glm::mat4 local = o.transform().LocalMatrix();
    // Recurses up to the root first, so the products are grouped from the root down. Float
    // products grouped another way could differ in the last bits and fail the exact comparison.
    return o.parent() != nullptr ? ChainMatrix(*o.parent()) * local : local;
}

glm::quat ChainRotation(const engine::SceneObject& o) {
    const glm::quat local = o.transform().local_rotation();
    return o.parent() != nullptr ? ChainRotation(*o.parent()) * local : local;
}

// Reads the kept values and compares them bit for bit with fresh ones, naming the object on
// failure. The inverse is taken of the whole chain matrix, not multiplied from inverses of the
// links.
void ExpectFresh(const engine::SceneObject& o) {
    EXPECT_EQ(o.transform().LocalToWorldMatrix(), ChainMatrix(o)) << o.name();
    EXPECT_EQ(o.transform().Rotation(), ChainRotation(o)) << o.name();
    EXPECT_EQ(o.transform().WorldToLocalMatrix(), glm::inverse(ChainMatrix(o))) << o.name();
}

// World values are kept between calls; every change that moves an object in the world must
// reach it, however deep it sits below the change.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeAboveThem) {
    engine::Scene scene;
    std::vector<engine::SceneObject*> chain;
    for (int i = 0; i < 6; ++i) {
        chain.push_back(
            scene.CreateObject("link" + std::to_string(i), chain.empty() ? nullptr : chain.back()));
        chain.back()->transform().SetLocalPosition({1, 0, 0});
        chain.back()->transform().SetLocalRotation(Yaw(30));
    }
    engine::SceneObject* leaf = chain.back();
    auto* other = scene.CreateObject("other");
    other->transform().SetLocalPosition({0, 5, 0});
    const glm::vec3 before = leaf->transform().Position();  // fills every kept value
    ExpectFresh(*leaf);

    // The root has no parent, so its move of 10 along Z reaches the leaf unturned, whatever the
    // rotations in between.
    chain[0]->transform().SetLocalPosition({1, 0, 10});
    ExpectNear(leaf->transform().Position(), before + glm::vec3(0, 0, 10));
    ExpectFresh(*leaf);

    // The order matters, as each change starts from the state the previous one left. Moving
    // "other", for instance, only tests anything while chain[3] hangs below it.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root rotated", [&] { chain[0]->transform().SetLocalRotation(Yaw(-45)); }},
        {"middle scaled",
         [&] {
             // The uneven scale sits above rotated links, so the matrices below it are sheared.
             // Only a full matrix product describes them from here on.
             chain[2]->transform().SetLocalScale({2, 1, 3});
         }},
        {"middle moved in world axes",
         [&] {
             chain[3]->transform().Translate({0, 1, 0});
         }},
        {"middle turned in world axes", [&] { chain[4]->transform().SetRotation(Yaw(10)); }},
        {"middle reset", [&] { chain[1]->transform().ResetLocal(); }},
        {"middle under another root, local pose kept",
         [&] { chain[3]->SetParent(other, engine::Reparent::KeepLocalPose); }},
        {"that root moved",
         [&] {
             other->transform().SetLocalPosition({7, 7, 7});
         }},
        {"middle back, world pose kept", [&] { chain[3]->SetParent(chain[2]); }},
        {"old part of the chain moved",
         [&] {
             // chain[3] is back under chain[2] by now, so this checks that the link to its old
             // parent passes changes down again.
             chain[2]->transform().SetLocalPosition({0, 3, 0});
         }},
        {"leaf to the roots, local pose kept",
         [&] { leaf->SetParent(nullptr, engine::Reparent::KeepLocalPose); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // A change can only leave a stale value behind if one was kept, so each object is read
        // first. Without this loop, a missed invalidation could go unnoticed.
        for (const auto* o : chain) {
            o->transform().LossyScale();  // everything kept before the change
        }
        change();
        for (const auto* o : chain) {
            // Compares with the current local values, not with the pose before the change. Whether
            // a mode really kept the world pose is left to the reparenting tests.
            ExpectFresh(*o);
        }
    }
    // The leaf is a root after the last change, so its world position must be exactly its local
    // one.
    EXPECT_EQ(leaf->transform().Position(), leaf->transform().local_position());
}

}  // namespace
}  // namespace engine_test
