#include "engine/ui/click_listener.h"

#include "engine/scene_object.h"
#include "engine/ui/widget_collider.h"

namespace engine::ui {

ClickListener* ClickListener::Get(SceneObject& object) {
    if (auto* existing = object.GetComponent<ClickListener>()) {
        return existing;
    }
    return object.AddComponent<ClickListener>();
}

std::function<void()>& ClickListener::DefaultClickSound() {
    static std::function<void()> sound;
    return sound;
}

void ClickListener::Awake() {
    onClickPlaySound = [this] { OnClickPlayDefaultSound(); };
}

void ClickListener::OnClickPlayDefaultSound() {
    if (!MuteAudio && DefaultClickSound()) {
        DefaultClickSound()();
    }
}

void ClickListener::OnPointerPress(const PointerEvent&, bool pressed) {
    if (on_press) {
        on_press(object(), pressed);
    }
}

void ClickListener::OnPointerClick(const PointerEvent&) {
    const auto* collider = object().GetComponent<WidgetCollider>();
    if (collider == nullptr || !collider->enabled() || !on_click) {
        return;
    }
    auto handler = on_click;  // the handlers may replace themselves
    if (onClickPlaySound) {
        auto sound = onClickPlaySound;
        sound();
    }
    handler(object());
}

void ClickListener::OnPointerLongPress(const PointerEvent&) {
    if (on_long_press) {
        on_long_press(object());
    }
}

void ClickListener::OnPointerDragStart(const PointerEvent&) {
    if (on_drag_start) {
        on_drag_start(object());
    }
}

void ClickListener::OnPointerDrag(const PointerEvent& e) {
    if (on_drag) {
        on_drag(object(), e.delta);
    }
}

void ClickListener::OnPointerDragEnd(const PointerEvent&) {
    if (on_drag_end) {
        on_drag_end(object());
    }
}

}  // namespace engine::ui
