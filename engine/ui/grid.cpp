/*
 * Places an object's children in fixed-size cells by setting their local x and y, leaving z as it
 * was.
 */
#include "engine/ui/grid.h"

#include "engine/scene_object.h"

namespace engine::ui {

void Grid::Reposition() {
    int index = 0;
    for (SceneObject* child : object().children()) {
        if (child->IsDestroying() || (hide_inactive && !child->active_self())) {
            continue;
        }
        int along = max_per_line > 0 ? index % max_per_line : index;
        int line = max_per_line > 0 ? index / max_per_line : 0;
        glm::vec3 p = child->transform().local_position();
        if (arrangement == Arrangement::Horizontal) {
            p.x = cell_width * static_cast<float>(along);
            p.y = -cell_height * static_cast<float>(line);
        } else {
            p.x = cell_width * static_cast<float>(line);
            p.y = -cell_height * static_cast<float>(along);
        }
        child->transform().SetLocalPosition(p);
        ++index;
    }
}

}  // namespace engine::ui
