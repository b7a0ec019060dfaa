/*
 * Snaps and stores a bar's fill value and shows it as the foreground widget's width; a slider
 * turns the pointer's place across its own widget into that value.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void ProgressBar::SetValue(float value) {
    // std::clamp would let NaN through, and as NaN differs from itself it would count as a change
    // on each call.
    if (std::isnan(value)) {
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    if (number_of_steps > 1) {
        // N steps span N - 1 gaps: with 5 steps, 0.6 gives round(2.4) / 4 = 0.5.
        float steps = static_cast<float>(number_of_steps - 1);
        value = std::round(value * steps) / steps;
    }
    // The foreground may have been linked (or resized) since the value was last set: it is
    // sized even when the value stays the same.
    const bool changed = value != value_;
    value_ = value;
    ShowValue();
    if (changed) {
        on_change(value_);
    }
}

void ProgressBar::Start() {
    ShowValue();
}

void ProgressBar::ShowValue() {
    Widget* fg = foreground.Get();
    if (fg == nullptr) {
        return;
    }
    const float width = full_width * value_;
    if (fg->width != width) {
        fg->width = width;
        fg->MarkChanged();
    }
}

void Slider::OnPointerPress(const PointerEvent& e, bool pressed) {
    if (pressed) {
        SetFromScreen(e);
    }
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    SetFromScreen(e);
}

void Slider::SetFromScreen(const PointerEvent& e) {
    const Widget* bar = object().GetComponent<Widget>();
    if (bar == nullptr || e.camera == nullptr) {
        return;
    }
    glm::vec4 rect = bar->WorldRect();
    float w = rect.z - rect.x;
    if (w <= 0) {
        return;
    }
    // A bar from x 2 to 6 with the pointer at 3 gives 0.25; points beyond the ends are clamped by
    // SetValue.
    glm::vec3 world = e.camera->ScreenToWorldPoint({e.position, 0.0f});
    SetValue((world.x - rect.x) / w);
}

}  // namespace engine::ui
