#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/callback.h"
#include "engine/component.h"

namespace engine::ui {

enum class Clipping { None, SoftClip };

// A group of widgets drawn together: an alpha applied to everything below it, a depth that
// orders panels, and an optional clip region (centre x, centre y, width, height in local units)
// shifted by a clip offset. Scrolling moves the panel and shifts the clip offset the other way,
// so the region stays put in the world while the content moves. Main thread only.
class Panel : public Component {
  public:
    int depth = 0;
    Clipping clipping = Clipping::None;
    glm::vec4 clip_region{0.0f, 0.0f, 300.0f, 200.0f};
    glm::vec2 clip_offset{0.0f};

    float alpha() const { return alpha_; }
    // Kept within 0..1.
    void SetAlpha(float alpha);
    // This panel's alpha times the alpha of the panels above it.
    float FinalAlpha() const;
    // The nearest panel above this one, or nullptr.
    Panel* ParentPanel() const;

    // The clip region's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::vector<glm::vec3> WorldCorners() const;
    // True when the world point lies inside the clip region (always true without clipping).
    bool IsVisible(glm::vec3 world_point) const;

    // Moves the panel by `local_delta` (in its parent's space) and the clip offset the other
    // way, then tells the clip-move listeners.
    void MoveContent(glm::vec2 local_delta);
    // Calls `listener` after every MoveContent while its owner lives.
    void AddClipMoveListener(Callback<> listener);

  private:
    float alpha_ = 1.0f;
    std::vector<Callback<>> clip_move_listeners_;
};

}  // namespace engine::ui
