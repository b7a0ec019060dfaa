/*
 * Combines alpha down a chain of panels, tests points against a clip region and scrolls content.
 * The region is in the panel's local units, centred on clip_region's x and y plus clip_offset.
 * MoveContent changes position and offset by opposite amounts.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/scene_object.h"

namespace engine::ui {

void Panel::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

Panel* Panel::ParentPanel() const {
    SceneObject* parent = object().parent();
    // The search starts at the parent object, so a panel cannot find itself and FinalAlpha's
    // recursion climbs towards the root.
    return parent != nullptr ? parent->GetComponentInParent<Panel>() : nullptr;
}

float Panel::FinalAlpha() const {
    const Panel* parent = ParentPanel();
    return alpha_ * (parent != nullptr ? parent->FinalAlpha() : 1.0f);
}

std::vector<glm::vec3> Panel::WorldCorners() const {
    // The default region with an offset of (10, 0) spans x from -140 to 160 and y from -100 to
    // 100.
    float cx = clip_region.x + clip_offset.x;
    float cy = clip_region.y + clip_offset.y;
    float hw = clip_region.z * 0.5f;
    float hh = clip_region.w * 0.5f;
    const Transform& t = transform();
    return {t.TransformPoint({cx - hw, cy - hh, 0}), t.TransformPoint({cx - hw, cy + hh, 0}),
            t.TransformPoint({cx + hw, cy + hh, 0}), t.TransformPoint({cx + hw, cy - hh, 0})};
}

bool Panel::IsVisible(glm::vec3 world_point) const {
    if (clipping == Clipping::None) {
        return true;
    }
    glm::vec3 local = transform().InverseTransformPoint(world_point);
    float cx = clip_region.x + clip_offset.x;
    float cy = clip_region.y + clip_offset.y;
    // Points on the edge count as inside, and local z is ignored.
    return std::abs(local.x - cx) <= clip_region.z * 0.5f &&
           std::abs(local.y - cy) <= clip_region.w * 0.5f;
}

void Panel::MoveContent(glm::vec2 local_delta) {
    Transform& t = transform();
    t.SetLocalPosition(t.local_position() + glm::vec3(local_delta, 0.0f));
    clip_offset -= local_delta;
    // Listeners whose owner is gone are dropped first, so neither the stored list nor the copy
    // below keeps them.
    std::erase_if(clip_move_listeners_, [](const Callback<>& l) { return !l.IsAlive(); });
    std::vector<Callback<>> listeners = clip_move_listeners_;  // a listener may add another
    for (const Callback<>& listener : listeners) {
        listener();
    }
}

void Panel::AddClipMoveListener(Callback<> listener) {
    clip_move_listeners_.push_back(std::move(listener));
}

}  // namespace engine::ui
