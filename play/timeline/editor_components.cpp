/*
 * Two components that throw their own object's rigid body upwards, one when it starts, the other
 * at each enabling.
 */
#include "play/timeline/editor_components.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"

namespace play {

void TestRigidBody::Start() {
    m_rigidBody = engine::HandleOf(object().GetComponent<engine::RigidBody>());
    if (engine::RigidBody* body = m_rigidBody.Get()) {
        body->velocity = glm::vec3(0.0f, 10.0f, 0.0f);
    }
}

void TestRigidBody1::OnEnable() {
    m_rigidBody = engine::HandleOf(object().GetComponent<engine::RigidBody>());
    if (engine::RigidBody* body = m_rigidBody.Get()) {
        // Assigning replaces the velocity the body had, so enabling again restarts from 5 instead
        // of adding up.
        body->velocity = glm::vec3(0.0f, 5.0f, 0.0f);
        body->AddForce(glm::vec3(0.0f, m_force, 0.0f));
    }
}

}  // namespace play
