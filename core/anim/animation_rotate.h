#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/anim/animation_base.h"

namespace core {

// Turns its object's local Euler angles (degrees) by (RotateX, RotateY, RotateZ) from where it
// woke over `speed` seconds of scaled time; once, looping, or there and back (then it returns
// to its woken angles and disables itself). It starts itself when it wakes; a rotation changed
// while it runs restarts from the current start. Main thread only.
class AnimationRotate : public AnimationBase {
  public:
    using Style = AnimationStyle;

    float speed = 10;
    float RotateX = 0;
    float RotateY = 0;
    float RotateZ = 0;
    Style animStype = Style::Once;
    float timeCount = 0;
    glm::vec3 targetRotate{0.0f};
    glm::vec3 tempRotate{0.0f};
    glm::vec3 orgRotate{0.0f};
    glm::vec3 m_oriEulerAngle{0.0f};
    glm::vec3 m_oriRotate{0.0f};
    bool rotateState = true;
    glm::quat pingpongRotate{1, 0, 0, 0};

    void BeginPlay() override;
    // Turns from the woken angles plus the rotation back to the woken angles.
    void RevertPlay();
    // Back to the woken angles; disables the component.
    void Stop() override;
    // The local Euler angles as this component last set them.
    const glm::vec3& angles() const { return angles_; }

  private:
    void Awake() override;
    void Update() override;
    void SetRotation();
    void SetAngles(const glm::vec3& degrees);
    glm::vec3 Rotation() const { return {RotateX, RotateY, RotateZ}; }
    void SetRotationValue(const glm::vec3& r);

    glm::vec3 angles_{0.0f};
};

}  // namespace core
