/*
 * Moves the x and y of a widget's uv rectangle: each update reads the position back from the
 * widget, passes it through the shared scroll step and writes the result. Only the elapsed time is
 * kept here, in timeCount. Start must have recorded both end rectangles first.
 */
#include "core/anim/animation_ui_texture_uv.h"

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/texture_widget.h"

namespace core {

void AnimationUITextureUV::Start() {
    if (texture.Get() == nullptr) {
        texture = engine::HandleOf(object().GetComponent<engine::ui::TextureWidget>());
    }
    engine::ui::TextureWidget* w = texture.Get();
    orgRect = w != nullptr ? w->uv_rect : glm::vec4(0);
    curRect = {0, 0, orgRect.z, orgRect.w};
    // The move values are absolute positions, not distances: from x 0.25 with moveToX 1 and
    // duration 3, x is 0.625 after 1.5 s.
    targetRect = {moveToX, moveToY, orgRect.z, orgRect.w};
}

void AnimationUITextureUV::SetXY(const glm::vec2& xy) {
    if (engine::ui::TextureWidget* w = texture.Get()) {
        w->uv_rect.x = xy.x;
        w->uv_rect.y = xy.y;
    }
}

void AnimationUITextureUV::Update() {
    engine::ui::TextureWidget* w = texture.Get();
    if (w == nullptr) {
        return;
    }
    const glm::vec4& rect = w->uv_rect;
    SetXY(m_scroll.Step({rect.x, rect.y}, static_cast<float>(scene().clock().delta_time), duration,
                        loop, isReverse, {orgRect.x, orgRect.y}, {targetRect.x, targetRect.y},
                        timeCount));
}

void AnimationUITextureUV::SetIsReverse(bool reverse) {
    if (reverse == isReverse) {
        return;
    }
    const glm::vec4& from = isReverse ? targetRect : orgRect;
    SetXY({from.x, from.y});
    isReverse = reverse;
}

}  // namespace core
