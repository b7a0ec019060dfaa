#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class RigidBody;
}

// Components of the content editor and of physics trials. Nothing in the game creates or calls
// them; templates may carry them. Main thread only.
namespace play {

// Markers of the objects on which the finishing attacks and the attacks were staged.
class FatalityEditor : public engine::Component {};
class BigBossFatalityEditor : public engine::Component {};
class BoxFatalityEditor : public engine::Component {};
class AttackEditor : public engine::Component {};

// Throws its object's rigid body upwards at 10 units per second when it starts.
class TestRigidBody : public engine::Component {
  public:
    engine::Handle<engine::RigidBody> m_rigidBody;

  private:
    void Start() override;
};

// Throws its object's rigid body upwards at 5 units per second and adds an upward force of
// m_force each time it is enabled.
class TestRigidBody1 : public engine::Component {
  public:
    engine::Handle<engine::RigidBody> m_rigidBody;
    float m_force = 250.0f;

  private:
    void OnEnable() override;
};

}  // namespace play
