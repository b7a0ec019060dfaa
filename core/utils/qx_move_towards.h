#pragma once

#include <glm/glm.hpp>

#include "engine/callback.h"
#include "engine/component.h"

namespace engine {
class ComponentRegistry;
class SceneObject;
}  // namespace engine

namespace core {

// Moves its object's world position toward a target at a fixed speed (units per scaled
// second); on arrival it disables itself and calls the callback once. Main thread only.
class QxMoveTowards : public engine::Component {
  public:
    glm::vec3 m_targetPos{0.0f};
    float m_speed = 0.0f;
    engine::Callback<> m_callback;  // may be empty

    // Enables the component and starts moving toward `target`.
    void MoveToTarget(const glm::vec3& target, float speed, engine::Callback<> callback);
    // The object's QxMoveTowards (added when it has none) after MoveToTarget; nullptr when
    // `object` is nullptr or refuses components.
    static QxMoveTowards* Create(engine::SceneObject* object, const glm::vec3& target, float speed,
                                 engine::Callback<> callback);
    // Makes the component nameable in templates ("QxMoveTowards": m_targetPos, m_speed).
    static void Register(engine::ComponentRegistry& registry);

  protected:
    void Update() override;
};

}  // namespace core
