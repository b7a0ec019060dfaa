/*
 * Keeps an on/off state in step with its checkmark, sprite and group, and reports each change.
 */
#include "engine/ui/toggle.h"

#include "engine/scene.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void Toggle::SetValue(bool value) {
    if (value == value_) {
        return;
    }
    // Stored before the group loop: the others switch off and report first, and a nested call with
    // the same value ends at the check above.
    value_ = value;
    if (value && group > 0) {
        for (Toggle* other : scene().FindComponents<Toggle>()) {
            if (other != this && other->group == group) {
                other->SetValue(false);
            }
        }
    }
    if (Widget* mark = checkmark.Get()) {
        mark->SetAlpha(value_ ? 1.0f : 0.0f);
    }
    ShowSprite();
    on_change(value_);
}

void Toggle::ShowSprite() {
    Sprite* sprite = on_sprite.empty() ? nullptr : object().GetComponent<Sprite>();
    if (sprite == nullptr) {
        return;
    }
    if (off_sprite_.empty()) {
        // Taken at the first change, before the name is overwritten.
        off_sprite_ = sprite->spriteName();
    }
    sprite->SetSpriteName(value_ ? on_sprite : off_sprite_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (group > 0 && value_) {
        return;
    }
    SetValue(!value_);
}

}  // namespace engine::ui
