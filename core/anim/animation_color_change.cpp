/*
 * Steps a renderer's main colour through colorArray on a clock that Update adds to while m_isStart
 * is set. BeginPlay sets the flag and shows the current entry without resetting index or
 * timeCount, so a stopped cycle resumes where it was. Update then moves timeCount, index and
 * colour in that order.
 */
#include "core/anim/animation_color_change.h"

#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace core {

namespace {

engine::Handle<engine::Renderer> MeshRendererOf(engine::SceneObject& object) {
    return engine::HandleOf<engine::Renderer>(object.GetComponent<engine::MeshRenderer>());
}

bool HasColor(engine::Renderer& r) {
    return r.material().HasProperty(engine::Material::kMainColor);
}

}  // namespace

void AnimationColorChange::Start() {
    m_renderer = MeshRendererOf(object());
}

void AnimationColorChange::Show(engine::Renderer& renderer, size_t i) {
    if (i < colorArray.size()) {
        renderer.material().SetMainColor(colorArray[i]);
    }
}

void AnimationColorChange::BeginPlay() {
    if (m_renderer.Get() == nullptr) {
        m_renderer = MeshRendererOf(object());
    }
    m_isStart = true;
    if (engine::Renderer* r = m_renderer.Get(); r != nullptr && HasColor(*r)) {
        Show(*r, static_cast<size_t>(index));
    }
}

void AnimationColorChange::Update() {
    engine::Renderer* r = m_renderer.Get();
    if (!m_isStart || r == nullptr || !HasColor(*r) || colorArray.empty()) {
        return;
    }
    const float count = static_cast<float>(colorArray.size());
    // The clock stops growing at the full length, and only loop rewinds it.
    if (timeCount < changeTime * count) {
        timeCount += static_cast<float>(scene().clock().delta_time);
    }
    // The index rises by at most one per call. With changeTime 2 and three colours it becomes 1 at
    // 2 s and 2 at 4 s, and the cycle ends at 6 s.
    if (timeCount >= changeTime * static_cast<float>(index + 1) &&
        static_cast<size_t>(index + 1) < colorArray.size()) {
        ++index;
    }
    if (timeCount > changeTime * static_cast<float>(index) &&
        timeCount < changeTime * static_cast<float>(index + 1)) {
        Show(*r, static_cast<size_t>(index));
    }
    if (timeCount >= changeTime * count && loop) {
        index = 0;
        timeCount = 0;
        Show(*r, 0);
    }
}

}  // namespace core
