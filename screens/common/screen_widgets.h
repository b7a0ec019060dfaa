#pragma once

#include <string_view>

#include "core/dialogs/window_parts.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/widget_collider.h"

namespace screens {

using core::ChildOf;
using core::PartOf;
using core::SetShown;
using core::SetText;

// Makes a click on `button` call `handler` of `owner` with the clicked object, for as long as
// `owner` lives; nothing when `button` is missing. Main thread only.
template <class W>
void OnClick(engine::SceneObject* button, W* owner, void (W::*handler)(engine::SceneObject*)) {
    if (button != nullptr) {
        engine::ui::ClickListener::Get(*button)->on_click = {
            owner, [owner, handler](engine::SceneObject& go) { (owner->*handler)(&go); }};
    }
}

// Switches the touch box of `object` on or off; nothing when it has none.
inline void SetTouchable(engine::SceneObject* object, bool touchable) {
    if (object != nullptr) {
        if (auto* collider = object->GetComponent<engine::ui::WidgetCollider>()) {
            collider->SetEnabled(touchable);
        }
    }
}

// Hides every child of `parent` at once and destroys it at the end of the frame, so a grid laid
// out now already leaves it out. Nothing when `parent` is missing.
void ClearRows(engine::SceneObject* parent);
// A shown copy of the row template `prefab` under `parent` at local position 0, rotation 0 and
// scale 1 (owned by the scene), or nullptr when either is missing.
engine::SceneObject* AddRow(engine::SceneObject* prefab, engine::SceneObject* parent);

}  // namespace screens
