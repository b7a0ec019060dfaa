#pragma once

#include <glm/glm.hpp>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

// Callbacks for the pointer on one object: click, press and release, long press and drags
// (screen-pixel deltas). A click first calls `onClickPlaySound` (by default the program-wide
// click sound, silent when `MuteAudio` is set) and then `on_click`; a listener without a live
// click handler plays nothing. Handlers may destroy the object (the destroy is deferred).
// Main thread only.
class ClickListener : public Component, public PointerTarget {
  public:
    using ObjectCallback = Callback<SceneObject&>;

    // The listener of `object`, added when it has none. Owned by the object.
    static ClickListener* Get(SceneObject& object);
    // The sound played by every listener's default click sound (nothing when empty).
    static Callback<>& DefaultClickSound();

    ObjectCallback on_click;
    Callback<SceneObject&, bool> on_press;
    ObjectCallback on_long_press;
    ObjectCallback on_drag_start;
    Callback<SceneObject&, glm::vec2> on_drag;
    ObjectCallback on_drag_end;
    // Called before the click handler; set to OnClickPlayDefaultSound when the listener wakes.
    Callback<> onClickPlaySound;
    bool MuteAudio = false;

    // Plays the default click sound unless MuteAudio is set.
    void OnClickPlayDefaultSound();

    void OnPointerPress(const PointerEvent& e, bool pressed) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerLongPress(const PointerEvent& e) override;
    void OnPointerDragStart(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerDragEnd(const PointerEvent& e) override;

  private:
    void Awake() override;
};

}  // namespace engine::ui
