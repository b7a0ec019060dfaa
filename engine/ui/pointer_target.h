#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

class UiCamera;

// One pointer event as the UI camera hands it to a touched object.
struct PointerEvent {
    UiCamera* camera = nullptr;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};     // screen pixels moved since the last event (drags)
};

// Implemented by components that react to the pointer on their own object (listeners,
// toggles, sliders, scroll-view drags). The UI camera calls every enabled implementer of the
// touched object in attach order. Main thread only.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerPress(const PointerEvent&, bool /*pressed*/) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerLongPress(const PointerEvent&) {}
    virtual void OnPointerDragStart(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerDragEnd(const PointerEvent&) {}
};

}  // namespace engine::ui
