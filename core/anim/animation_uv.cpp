/*
 * Scrolls a material's main texture offset by reading it back each frame, running it through the
 * shared scroll step and storing the result. The material holds the position, while this component
 * holds the elapsed time and the two ends.
 */
#include "core/anim/animation_uv.h"

#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace core {

engine::Material* AnimationUV::Mat() const {
    engine::Renderer* r = m_renderer.Get();
    return r != nullptr ? &r->material() : nullptr;
}

void AnimationUV::Start() {
    m_renderer = engine::HandleOf(object().GetComponent<engine::Renderer>());
    engine::Material* m = Mat();
    orgOffset = m != nullptr ? m->GetTextureOffset(engine::Material::kMainTexture) : glm::vec2(0);
    curOffset = glm::vec2(0);
    targetOffset = {moveToX, moveToY};
}

void AnimationUV::Update() {
    engine::Material* m = Mat();
    // A material implies a live renderer, so the null test must stay first. Returning here also
    // leaves timeCount alone, so a hidden scroll resumes where it paused.
    if (m == nullptr || (isUnvisibleStop && !m_renderer.Get()->IsActiveAndEnabled())) {
        return;
    }
    const glm::vec2 now = m->GetTextureOffset(engine::Material::kMainTexture);
    const glm::vec2 next =
        m_scroll.Step(now, static_cast<float>(scene().clock().delta_time), duration, loop,
                      isReverse, orgOffset, targetOffset, timeCount);
    m->SetTextureOffset(engine::Material::kMainTexture, next);
}

void AnimationUV::SetIsReverse(bool reverse) {
    if (reverse == isReverse) {
        return;
    }
    if (engine::Material* m = Mat()) {
        m->SetTextureOffset(engine::Material::kMainTexture, isReverse ? targetOffset : orgOffset);
    }
    isReverse = reverse;
}

}  // namespace core
