#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

class Widget;

// A bar filled to `value` (0..1): the foreground widget's width is `full_width` x value
// (its object stays where it is; a drawing front end anchors it at the left). `number_of_steps`
// above 1 snaps the value to that many steps. Main thread only.
class ProgressBar : public Component {
  public:
    Handle<Widget> foreground;
    float full_width = 100;
    int number_of_steps = 0;
    Callback<float> on_change;

    float value() const { return value_; }
    // Clamps to 0..1 (and snaps to the steps), sizes the foreground to it (also when the value
    // is unchanged) and calls on_change when the value changed.
    void SetValue(float value);

  protected:
    // The foreground is sized to the value once more, for a foreground linked after the value
    // was set.
    void Start() override;

  private:
    void ShowValue();

    float value_ = 1.0f;
};

// A progress bar the pointer sets: a press or drag on its object sets the value from where
// the pointer is across the bar (the bar's own widget gives the extent). Main thread only.
class Slider : public ProgressBar, public PointerTarget {
  public:
    void OnPointerPress(const PointerEvent& e, bool pressed) override;
    void OnPointerDrag(const PointerEvent& e) override;

  private:
    void SetFromScreen(const PointerEvent& e);
};

}  // namespace engine::ui
