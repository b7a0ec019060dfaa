#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

// Fires camera shakes: each impulse shakes every brain of the scene along `velocity` x force,
// at `frequency` oscillations per second, fading to nothing over `duration` seconds of
// scaled time. Deterministic. Main thread only.
class ImpulseSource : public Component {
  public:
    glm::vec3 velocity{0.0f, -0.2f, 0.0f};
    float duration = 0.2f;
    float frequency = 15.0f;

    // Starts one impulse now. Ignored while the scene is being torn down.
    void GenerateImpulse(float force = 1.0f);
};

}  // namespace engine
