#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

class Widget;

// An on/off switch flipped by a click. Toggles with the same `group` above 0 under one scene
// are exclusive: turning one on turns the others off, and a click does not turn the on one
// off. The checkmark widget is shown (alpha 1) while on and hidden (alpha 0) while off.
// Main thread only.
class Toggle : public Component, public PointerTarget {
  public:
    int group = 0;
    Handle<Widget> checkmark;
    Callback<bool> on_change;

    bool value() const { return value_; }
    // Sets the state; calls on_change when it changed.
    void SetValue(bool value);

    void OnPointerClick(const PointerEvent& e) override;

  private:
    bool value_ = false;
};

}  // namespace engine::ui
