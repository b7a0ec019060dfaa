/*
 * Runs two rigid body trials with gravity off, so that the velocities read back come from the
 * trials alone: the first acts only once a frame starts it, the second as soon as it is enabled.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "play/timeline/editor_components.h"

namespace play_test {
namespace {

class RigidBodyTrialTest : public ::testing::Test {
  protected:
    engine::RigidBody* Body() {
        auto* body = scene.CreateObject("body")->AddComponent<engine::RigidBody>();
        body->use_gravity = false;
        return body;
    }
    // Declared before the driver, which is constructed from it.
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_F(RigidBodyTrialTest, TheFirstTrialThrowsItsBodyUpWhenItStarts) {
    engine::RigidBody* body = Body();
    auto* trial = body->object().AddComponent<play::TestRigidBody>();
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));  // not started yet
    driver.Step();
    EXPECT_EQ(trial->m_rigidBody.Get(), body);
    EXPECT_EQ(body->velocity, glm::vec3(0, 10, 0));
}

TEST_F(RigidBodyTrialTest, TheSecondTrialThrowsItsBodyAndPushesItUpEachTimeItIsEnabled) {
    engine::RigidBody* body = Body();
    body->mass = 50;
    auto* trial = body->object().AddComponent<play::TestRigidBody1>();
    EXPECT_EQ(body->velocity, glm::vec3(0, 5, 0));
    driver.Step();  // the force of 250 on a mass of 50 for one step of 0.02 s
    // 250 / 50 x 0.02 = 0.1, so the body ends the step at 5.1.
    EXPECT_NEAR(body->velocity.y, 5 + 250.0f / 50 * 0.02f, 1e-4f);

    trial->SetEnabled(false);
    // Cleared so that the 5 below can only come from enabling again.
    body->velocity = glm::vec3(0.0f);
    trial->SetEnabled(true);
    EXPECT_EQ(body->velocity, glm::vec3(0, 5, 0));
}

}  // namespace
}  // namespace play_test
