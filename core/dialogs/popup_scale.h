#pragma once

#include <glm/glm.hpp>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace core {

// The pop-up scale motion shared by the dialogs and the pop-up components: grow x and y by
// d x up-speed per step until x reaches the target's x (then the target), then shrink by
// d x down-speed until x falls below 1 (then (1, 1, z)). z keeps its value. Plain state;
// main thread only.
class PopupScale {
  public:
    PopupScale(glm::vec3 to, float up_speed, float down_speed)
        : to_(to), up_speed_(up_speed), down_speed_(down_speed) {}

    // Applies one step of `d` seconds to `transform`; returns true once the motion is over.
    bool Step(engine::Transform& transform, float d);

  private:
    glm::vec3 to_;
    float up_speed_;
    float down_speed_;
    bool growing_ = true;
};

// Real time since start-up, for the per-step d of the scale motions.
class RealTimeStep {
  public:
    explicit RealTimeStep(const engine::Scene& scene);
    // The real seconds since the previous call (or since construction).
    float Next();

  private:
    const engine::Scene& scene_;
    double last_;
};

}  // namespace core
