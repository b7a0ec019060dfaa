#include "engine/ui/scroll_view.h"

#include "engine/scene_object.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_camera.h"

namespace engine::ui {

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
    glm::vec2 local{parent_scale.x != 0 ? world.x / parent_scale.x : 0,
                    parent_scale.y != 0 ? world.y / parent_scale.y : 0};
    MoveRelative(local);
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
    if (p == nullptr) {
        return;
    }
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
    if (ScrollView* target = Target(); target != nullptr && &target->object() != &object()) {
        target->Drag(e.delta, e.camera);
    }
}

}  // namespace engine::ui
