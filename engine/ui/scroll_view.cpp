/*
 * Scrolls a panel's content by pointer drags. A drag in screen pixels becomes world units through
 * the camera, then units of the parent's space, and MoveRelative drops the axis the view does not
 * move along before handing the rest to the panel. The place the content started from is noted
 * once and is what ResetPosition goes back to. DragScrollView passes drags on other objects into
 * the same path.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene_object.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"

namespace engine::ui {

namespace {

// Grows `bounds` by the world rectangles of the active widgets of `object` and below it.
void AddWidgetBounds(const SceneObject& object, std::optional<glm::vec4>& bounds) {
    if (!object.active_in_hierarchy()) {
        return;
    }
    for (const Widget* w : object.GetComponents<Widget>()) {
        const glm::vec4 r = w->WorldRect();
        // The first rectangle becomes the bounds as it is; starting from zeros would stretch them
        // to the world origin.
        bounds = bounds ? glm::vec4(std::min(bounds->x, r.x), std::min(bounds->y, r.y),
                                    std::max(bounds->z, r.z), std::max(bounds->w, r.w))
                        : r;
    }
    for (const SceneObject* child : object.children()) {
        AddWidgetBounds(*child, bounds);
    }
}

}  // namespace

Panel* ScrollView::panel() const {
    return object().GetComponent<Panel>();
}

void ScrollView::Drag(glm::vec2 screen_delta, const UiCamera* camera) {
    if (camera == nullptr) {
        camera = UiCamera::Main();
    }
    if (camera == nullptr) {
        return;
    }
    glm::vec2 world = screen_delta * camera->WorldPerPixel();
    glm::vec3 parent_scale{1.0f};
    if (const SceneObject* parent = object().parent()) {
        parent_scale = parent->transform().LossyScale();
    }
    // With 0.002 world units per pixel, 10 pixels are 0.02; under a parent scaled 0.5 that is 0.04
    // locally. An axis scaled to zero gets no move instead of a division by zero.
    glm::vec2 local{parent_scale.x != 0 ? world.x / parent_scale.x : 0,
                    parent_scale.y != 0 ? world.y / parent_scale.y : 0};
    MoveRelative(local);
}

bool ScrollView::ContentFits() const {
    const Panel* p = panel();
    if (p == nullptr) {
        return true;
    }
    std::optional<glm::vec4> bounds;
    for (const SceneObject* child : object().children()) {
        AddWidgetBounds(*child, bounds);
    }
    if (!bounds) {
        return true;
    }
    const glm::vec3 scale = transform().LossyScale();
    // The widget bounds are in world units, so the clip size is scaled to match; abs keeps it
    // positive under a mirrored scale.
    const float clip_w = std::abs(p->clip_region.z * scale.x);
    const float clip_h = std::abs(p->clip_region.w * scale.y);
    constexpr float kSlack = 0.001f;
    const bool fits_x = bounds->z - bounds->x <= clip_w + kSlack;
    const bool fits_y = bounds->w - bounds->y <= clip_h + kSlack;
    switch (movement) {
        case Movement::Horizontal:
            return fits_x;
        case Movement::Vertical:
            return fits_y;
        case Movement::Unrestricted:
            return fits_x && fits_y;
    }
    return true;
}

void ScrollView::NoteStart() {
    if (!has_start_ && panel() != nullptr) {
        start_ = glm::vec2(transform().local_position());
        has_start_ = true;
    }
}

void ScrollView::ResetPosition() {
    Panel* p = panel();
    if (p == nullptr || !has_start_) {
        return;
    }
    const glm::vec2 back = start_ - glm::vec2(transform().local_position());
    if (back != glm::vec2(0.0f)) {
        p->MoveContent(back);
    }
}

void ScrollView::MoveRelative(glm::vec2 local_delta) {
    Panel* p = panel();
    if (p == nullptr || (disable_drag_if_fits && ContentFits())) {
        return;
    }
    // Noted before the content moves, or a scroll ahead of Start would record an already shifted
    // place.
    NoteStart();
    if (movement == Movement::Horizontal) {
        local_delta.y = 0;
    } else if (movement == Movement::Vertical) {
        local_delta.x = 0;
    }
    if (local_delta != glm::vec2(0.0f)) {
        p->MoveContent(local_delta);
    }
}

ScrollView* DragScrollView::Target() const {
    if (ScrollView* set = scroll_view.Get()) {
        return set;
    }
    return object().GetComponentInParent<ScrollView>();
}

void DragScrollView::OnPointerDrag(const PointerEvent& e) {
    // A view on this same object is a pointer target itself and already gets the drag, so passing
    // it on would scroll twice.
    if (ScrollView* target = Target(); target != nullptr && &target->object() != &object()) {
        target->Drag(e.delta, e.camera);
    }
}

}  // namespace engine::ui
