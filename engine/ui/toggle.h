#pragma once

#include <string>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

class Widget;

// An on/off switch flipped by a click. Toggles with the same `group` above 0 under one scene
// are exclusive: turning one on turns the others off, and a click does not turn the on one
// off. The checkmark widget is shown (alpha 1) while on and hidden (alpha 0) while off. With
// `on_sprite` set, the toggle's own sprite shows that sprite while on and its first one while
// off, so a toggle without a checkmark still shows which one is on. Main thread only.
class Toggle : public Component, public PointerTarget {
  public:
    int group = 0;
    Handle<Widget> checkmark;
    std::string on_sprite;
    Callback<bool> on_change;

    bool value() const { return value_; }
    // Sets the state; calls on_change when it changed.
    void SetValue(bool value);

    void OnPointerClick(const PointerEvent& e) override;

  private:
    void ShowSprite();

    bool value_ = false;
    std::string off_sprite_;
};

}  // namespace engine::ui
