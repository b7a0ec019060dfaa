/*
 * Forwards pointer events on one object to callbacks that receive that object. Presses, long
 * presses and drags are passed straight on, while a click is checked first and then runs the sound
 * callback before the handler.
 */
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

Callback<>& ClickListener::DefaultClickSound() {
    // One callback shared by the whole program; returning a reference lets callers assign the
    // sound as well as play it.
    static Callback<> sound;
    return sound;
}

void ClickListener::Awake() {
    onClickPlaySound = {this, &ClickListener::OnClickPlayDefaultSound};
}

void ClickListener::OnClickPlayDefaultSound() {
    if (!MuteAudio) {
        // The first parentheses fetch the shared callback, the second call it.
        DefaultClickSound()();
    }
}

void ClickListener::OnPointerPress(const PointerEvent&, bool pressed) {
    on_press(object(), pressed);
}

void ClickListener::OnPointerClick(const PointerEvent&) {
    // A click counts only while the object has an enabled collider; the other events make no such
    // check.
    const auto* collider = object().GetComponent<WidgetCollider>();
    if (collider == nullptr || !collider->enabled() || !on_click.IsAlive()) {
        return;
    }
    ObjectCallback handler = on_click;  // the sound may replace the click handler
    onClickPlaySound();
    handler(object());
}

void ClickListener::OnPointerLongPress(const PointerEvent&) {
    on_long_press(object());
}

void ClickListener::OnPointerDragStart(const PointerEvent&) {
    on_drag_start(object());
}

void ClickListener::OnPointerDrag(const PointerEvent& e) {
    on_drag(object(), e.delta);
}

void ClickListener::OnPointerDragEnd(const PointerEvent&) {
    on_drag_end(object());
}

}  // namespace engine::ui
