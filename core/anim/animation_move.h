#pragma once

#include <glm/glm.hpp>

#include "core/anim/animation_base.h"

namespace core {

// Moves its object's local position by (moveX, moveY, moveZ) from where it woke, a full move in
// `speed` seconds of scaled time; once, looping, or there and back (then it stops at the
// start and disables itself). Main thread only.
class AnimationMove : public AnimationBase {
  public:
    using Style = AnimationStyle;

    float speed = 10;
    float moveX = 0;
    float moveY = 0;
    float moveZ = 0;
    Style animStype = Style::Once;
    bool begin = true;
    float timeCount = 0;
    glm::vec3 org{0.0f};
    glm::vec3 target{0.0f};
    bool pingpongState = true;
    glm::vec3 m_oriPos{0.0f};
    glm::vec3 m_move{0.0f};
    glm::vec3 m_tmp{0.0f};
    float m_costTime = 0;

    // Moves from here toward the woken position plus the move; enables the component.
    void BeginPlay() override;
    // Moves from here back toward the woken position.
    void RevertPlay();
    // Disables the component and puts the object back at its woken position.
    void Stop() override;

  private:
    void Awake() override;
    void Update() override;
    void MoveToward(const glm::vec3& to);
};

}  // namespace core
