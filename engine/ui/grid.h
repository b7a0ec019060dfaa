#pragma once

#include "engine/component.h"

namespace engine::ui {

// Lays its children out in cells: along x (Horizontal) or down y (Vertical), starting a new
// line after `max_per_line` cells (0: one line). Children being destroyed (whose destroy
// waits for the end of the frame) are skipped, and inactive ones when `hide_inactive`. Lays
// out when it starts and on Reposition(). Main thread only.
class Grid : public Component {
  public:
    enum class Arrangement { Horizontal, Vertical };

    Arrangement arrangement = Arrangement::Horizontal;
    float cell_width = 200;
    float cell_height = 200;
    int max_per_line = 0;
    bool hide_inactive = true;

    // Places the children now.
    void Reposition();

  private:
    void Start() override { Reposition(); }
};

}  // namespace engine::ui
