#pragma once

#include <glm/vec4.hpp>

#include "core/anim/uv_scroll.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class TextureWidget;
}

namespace core {

// Scrolls the uv rectangle of a texture widget: its x and y run from where they start to
// (moveToX, moveToY) over `duration` seconds (scaled), once or looping, forward or reversed;
// width and height stay. Runs from the moment it starts. Main thread only.
class AnimationUITextureUV : public engine::Component {
  public:
    engine::Handle<engine::ui::TextureWidget> texture;
    float duration = 3;
    float moveToX = 0;
    float moveToY = 0;
    bool loop = false;
    float timeCount = 0;
    // Rectangles as (x, y, width, height).
    glm::vec4 curRect{0};
    glm::vec4 orgRect{0};
    glm::vec4 targetRect{0};

    bool IsReverse() const { return isReverse; }
    // As AnimationUV::SetIsReverse, for the rectangle's x and y.
    void SetIsReverse(bool reverse);

  private:
    void Start() override;
    void Update() override;
    void SetXY(const glm::vec2& xy);

    bool isReverse = false;
    UvScroll m_scroll;
};

}  // namespace core
