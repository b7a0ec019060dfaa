/*
 * Switches a button's look and its clicks together. Sprite and label are looked for below the
 * button, the collider only on the button itself, and whichever is absent is skipped.
 */
#include "core/ui/qx_button_usable.h"

#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget_collider.h"

namespace core {

namespace {

// The first T strictly below `object`, inactive ones included, else nullptr.
template <class T>
T* FirstBelow(const engine::SceneObject& object) {
    // Starts at the children, because a search from the object itself could return its own T.
    for (engine::SceneObject* child : object.children()) {
        if (T* found = child->GetComponentInChildren<T>(true)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void SetUIButtonUsable(engine::SceneObject* btn, bool usable) {
    if (btn == nullptr) {
        return;
    }
    engine::ui::Sprite* sprite = FirstBelow<engine::ui::Sprite>(*btn);
    if (sprite == nullptr) {
        sprite = btn->GetComponent<engine::ui::Sprite>();
    }
    // Unlike the sprite, a label on the button itself is not used.
    engine::ui::Label* label = FirstBelow<engine::ui::Label>(*btn);
    if (sprite != nullptr) {
        usable ? sprite->ResetOriginAtlas() : sprite->SetGray();
    }
    if (label != nullptr) {
        label->gradient = usable;
        label->MarkChanged();
    }
    if (auto* collider = btn->GetComponent<engine::ui::WidgetCollider>()) {
        collider->SetEnabled(usable);
    }
}

}  // namespace core
