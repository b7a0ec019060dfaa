#pragma once

#include <glm/glm.hpp>

#include "core/anim/animation_base.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace core {

// Moves another object (Target) from its local position to the local position
// (XDis, YDis, ZDis) in `Speed` seconds of scaled time once started. Main thread only.
class AnimationSimpleMove : public AnimationBase {
  public:
    engine::Handle<engine::SceneObject> Target;
    float XDis = 0;
    float YDis = 0;
    float ZDis = 0;
    float Speed = 1;
    glm::vec3 m_begin{0.0f};
    glm::vec3 m_target{0.0f};
    float m_passTime = 0;
    bool m_isPlaying = false;

    // Nothing without a target or with a Speed of 0.
    void BeginPlay() override;
    void Stop() override { m_isPlaying = false; }

  private:
    void Update() override;
};

}  // namespace core
