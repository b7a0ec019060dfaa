#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/frame_hooks.h"
#include "engine/handle.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class WidgetCollider;

// The finger as game code polls it during a frame (after the input phase): whether it is
// down, whether it went down or up in this frame, and where it is (screen pixels, origin
// bottom-left; the last place it was while up). A press and a release in the same frame set
// both flags and leave it up. Plain data.
struct PointerState {
    bool held = false;
    bool pressed_this_frame = false;
    bool released_this_frame = false;
    glm::vec2 position{0.0f};
};

// The camera of the UI: an orthographic view of `ortho_size` world units from its centre to
// the top edge, over a screen of `screen_width` x `screen_height` pixels (origin bottom-left).
// It maps screen points to world points and back, finds the touched widget (the enabled
// collider under the point, inside every clipping panel above it, highest panel depth then
// widget depth) and, in the input phase of each frame, plays its Pointer's steps as press,
// click, long-press and drag events on the touched object, and keeps the PointerState that
// game code polls: a scripted finger drives the widgets and the game alike. Main thread only.
class UiCamera : public Component {
  public:
    float screen_width = 720;
    float screen_height = 1280;
    float ortho_size = 1;
    // The view's width over its height; 0 takes the screen's. Read by the windowed front end.
    float aspect = 0;
    // The part of the screen the camera draws into, as fractions (x, y, width, height). Read by
    // the windowed front end; the pointer maps over the whole screen.
    glm::vec4 rect{0, 0, 1, 1};
    // Pixels a touch must move before it drags instead of clicking.
    float drag_threshold = 10;
    // Real seconds a touch must rest on an object for a long press.
    double long_press_seconds = 0.5;

    // The first active UI camera of the current scene, or nullptr.
    static UiCamera* Main();
    // The pointer state of Main(); an idle state (up, at the origin) without a UI camera.
    static PointerState MainPointer();

    // World units per screen pixel.
    float WorldPerPixel() const { return 2.0f * ortho_size / screen_height; }
    // z passes through as the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

    // The object whose collider takes a touch at the screen point, or nullptr: of those whose
    // touch box holds it, the one drawn on top (ui::DrawDepth, then hierarchy order).
    SceneObject* Raycast(glm::vec2 screen) const;
    // The screen point at the centre of the object's collider; false when it has no enabled
    // collider or is not active.
    bool ScreenPointOf(const SceneObject& object, glm::vec2* screen) const;

    Pointer& pointer() { return pointer_; }
    // Queues a tap at the centre of `object` for the next frame. Returns false (nothing
    // queued) when the object cannot be touched there: no enabled collider, inactive, or
    // covered by another object.
    bool TapObject(const SceneObject& object);
    // Queues a press on `object`, a drag by `screen_delta` over `steps` frames and a release.
    // Returns false as TapObject.
    bool DragObject(const SceneObject& object, glm::vec2 screen_delta, int steps);

    // The pressed object, or nullptr.
    SceneObject* pressed() const { return pressed_.Get(); }
    // The finger in the current frame (see PointerState).
    const PointerState& pointer_state() const { return state_; }

  private:
    void Awake() override;
    void OnDestroy() override;
    void PlayPointer();
    void Press(glm::vec2 at);
    void Move(glm::vec2 to);
    void Release();
    bool Touchable(const SceneObject& object, glm::vec2* screen) const;

    Pointer pointer_;
    PointerState state_;
    HookId input_hook_ = 0;
    Handle<SceneObject> pressed_;
    glm::vec2 press_position_{0.0f};
    glm::vec2 last_position_{0.0f};
    double press_time_ = 0;
    bool dragging_ = false;
    bool long_pressed_ = false;
};

}  // namespace engine::ui
