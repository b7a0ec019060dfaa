#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void ProgressBar::SetValue(float value) {
    if (std::isnan(value)) {
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    if (number_of_steps > 1) {
        float steps = static_cast<float>(number_of_steps - 1);
        value = std::round(value * steps) / steps;
    }
    if (value == value_) {
        return;
    }
    value_ = value;
    if (Widget* fg = foreground.Get()) {
        fg->width = full_width * value_;
        fg->MarkChanged();
    }
    on_change(value_);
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
    glm::vec3 world = e.camera->ScreenToWorldPoint({e.position, 0.0f});
    SetValue((world.x - rect.x) / w);
}

}  // namespace engine::ui
