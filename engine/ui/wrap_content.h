#pragma once

#include <vector>

#include "engine/callback.h"
#include "engine/component.h"

namespace engine::ui {

class Panel;

// Recycles a few child rows (or columns) over a long list: its children sit `item_size` apart
// inside a clipping panel; whenever the panel's content moves, a child that leaves the view by
// more than half the span of all children jumps to the other end, and `on_initialize_item`
// refills it with (child, wrap index = its place among the sorted children, real index =
// its position / item_size, rounded). Real indices outside min_index..max_index are not used
// (min_index == max_index: no limit). Going down, real indices are negative. Main thread only.
class WrapContent : public Component {
  public:
    // Called with (item, wrap index, real index).
    using ItemCallback = Callback<SceneObject&, int, int>;

    int item_size = 100;
    bool horizontal = false;
    int min_index = 0;
    int max_index = 0;
    // When true, sorting leaves the children's positions as they are.
    bool m_dontResetChildPos = false;
    ItemCallback on_initialize_item;

    // Sorts the children by position (top first, or left first) and, unless
    // m_dontResetChildPos, places them item_size apart from 0; then WrapItems with every
    // child refilled.
    void SortBasedOnScrollMovement();
    // Moves the children that left the view to the other end and refills them.
    void WrapItems();

  private:
    void Start() override;
    void UpdateItem(SceneObject& child, int wrap_index);
    Panel* panel() const;

    std::vector<Handle<SceneObject>> children_;
    bool first_time_ = false;
    bool listening_ = false;
};

}  // namespace engine::ui
