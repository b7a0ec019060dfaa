#pragma once

#include <glm/vec2.hpp>

#include "core/anim/animation_base.h"
#include "core/anim/uv_scroll.h"
#include "engine/handle.h"

namespace engine {
class Renderer;
class Material;
}  // namespace engine

namespace core {

// Scrolls the "_MainTex" offset of its object's material from where it starts to
// (moveToX, moveToY) over `duration` seconds (scaled), once or looping, forward or reversed.
// Runs from the moment it starts; BeginPlay and Stop do nothing. Main thread only.
class AnimationUV : public AnimationBase {
  public:
    float duration = 3;
    float moveToX = 0;
    float moveToY = 0;
    bool loop = false;
    bool isUnvisibleStop = true;
    glm::vec2 curOffset{0};
    glm::vec2 orgOffset{0};
    glm::vec2 targetOffset{0};
    float timeCount = 0;

    bool IsReverse() const { return isReverse; }
    // A new value first puts the offset at the end the old direction ran from (the target when
    // it was reversed, the start when not); the time is kept. The same value does nothing.
    void SetIsReverse(bool reverse);

  private:
    void Start() override;
    void Update() override;
    engine::Material* Mat() const;

    engine::Handle<engine::Renderer> m_renderer;
    bool isReverse = false;
    UvScroll m_scroll;
};

}  // namespace core
