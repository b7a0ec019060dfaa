#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

class Panel;

// Scrolls the clipping panel on its object: a drag moves the panel's content along the
// allowed axes (Panel::MoveContent), so the clip region stays where it is. Its start is where
// the content stood when the view started (or first scrolled, if earlier). Main thread only.
class ScrollView : public Component, public PointerTarget {
  public:
    enum class Movement { Horizontal, Vertical, Unrestricted };

    Movement movement = Movement::Vertical;
    // When set, a drag moves nothing while the content fits the clip region along the
    // movement's axes. The content is every active widget below this object.
    bool disable_drag_if_fits = false;

    // Moves the content by a screen-pixel drag delta, seen through `camera` (the main UI
    // camera when nullptr). Nothing without a panel or a camera.
    void Drag(glm::vec2 screen_delta, const UiCamera* camera = nullptr);
    // Moves the content by `local_delta` in the panel's parent space, along the allowed axes.
    // Nothing while `disable_drag_if_fits` holds and ContentFits().
    void MoveRelative(glm::vec2 local_delta);
    // True when the content's extent along the movement's axes is within the clip region's
    // (always true without content or without a panel).
    bool ContentFits() const;
    // Puts the content back at its start (through Panel::MoveContent, so lists that follow the
    // clip region refill); nothing before the view started or without a panel.
    void ResetPosition();
    Panel* panel() const;

    void OnPointerDrag(const PointerEvent& e) override { Drag(e.delta, e.camera); }

  private:
    void Start() override { NoteStart(); }
    void NoteStart();

    glm::vec2 start_{0.0f};
    bool has_start_ = false;
};

// Lets drags on its object scroll a scroll view: `scroll_view` when set, else the nearest
// one above the object. Cells of scrolling lists carry one. Main thread only.
class DragScrollView : public Component, public PointerTarget {
  public:
    Handle<ScrollView> scroll_view;

    ScrollView* Target() const;
    void OnPointerDrag(const PointerEvent& e) override;
};

}  // namespace engine::ui
