/*
 * Reuses a small set of child objects for a longer list by jumping them from one end of the
 * visible area to the other. Start sorts the children, fills them and registers WrapItems with the
 * panel, whose clip moves then drive it. The handles in children_ keep the sorted order, and a
 * child's place there is its wrap index.
 */
#include "engine/ui/wrap_content.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "engine/ui/panel.h"

namespace engine::ui {

Panel* WrapContent::panel() const {
    return object().GetComponentInParent<Panel>();
}

void WrapContent::Start() {
    SortBasedOnScrollMovement();
    // The listening_ flag keeps the listener from being added twice.
    if (Panel* p = panel(); p != nullptr && !listening_) {
        listening_ = true;
        p->AddClipMoveListener({this, &WrapContent::WrapItems});
    }
}

void WrapContent::SortBasedOnScrollMovement() {
    std::vector<SceneObject*> sorted(object().children().begin(), object().children().end());
    std::stable_sort(sorted.begin(), sorted.end(), [this](SceneObject* a, SceneObject* b) {
        glm::vec3 pa = a->transform().local_position();
        glm::vec3 pb = b->transform().local_position();
        // Vertical lists run downwards, so the largest y comes first.
        return horizontal ? pa.x < pb.x : pa.y > pb.y;
    });
    children_.clear();
    for (size_t i = 0; i < sorted.size(); ++i) {
        children_.push_back(sorted[i]->handle());
        if (!m_dontResetChildPos) {
            float offset = static_cast<float>(i) * static_cast<float>(item_size);
            sorted[i]->transform().SetLocalPosition(horizontal ? glm::vec3(offset, 0, 0)
                                                               : glm::vec3(0, -offset, 0));
        }
    }
    first_time_ = true;
    WrapItems();
    first_time_ = false;
}

void WrapContent::WrapItems() {
    Panel* p = panel();
    // Gone children are dropped first because the span below depends on the count.
    std::erase_if(children_, [](const Handle<SceneObject>& h) { return h.IsGone(); });
    if (p == nullptr || children_.empty() || item_size <= 0) {
        return;
    }
    std::vector<glm::vec3> corners = p->WorldCorners();
    for (glm::vec3& c : corners) {
        c = transform().InverseTransformPoint(c);
    }
    glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    // Five children of size 100 give extents of 250 and a jump of 500: with the centre at 0, a
    // child at 300 moves to -200, real index -2.
    float extents = static_cast<float>(item_size) * static_cast<float>(children_.size()) * 0.5f;
    float span = extents * 2.0f;
    // The loop works on a copy, so a callback that leads to a new sort cannot invalidate it.
    auto handles = children_;
    for (size_t i = 0; i < handles.size(); ++i) {
        SceneObject* child = handles[i].Get();
        if (child == nullptr) {
            continue;
        }
        glm::vec3 pos = child->transform().local_position();
        int axis = horizontal ? 0 : 1;
        bool moved = false;
        // A long scroll in one step may need several jumps; each brings the child closer.
        for (;;) {
            float distance = pos[axis] - centre[axis];
            // Both bounds are inclusive; otherwise a child exactly at 250 would jump to -250 and
            // back without end.
            if (distance >= -extents && distance <= extents) {
                break;
            }
            float next = pos[axis] + (distance < -extents ? span : -span);
            int real = static_cast<int>(std::lround(next / static_cast<float>(item_size)));
            // A jump that would leave the index limits is not made, and the child keeps its last
            // position.
            if (min_index != max_index && (real < min_index || real > max_index)) {
                break;
            }
            pos[axis] = next;
            moved = true;
        }
        if (moved) {
            child->transform().SetLocalPosition(pos);
            UpdateItem(*child, static_cast<int>(i));
        } else if (first_time_) {
            UpdateItem(*child, static_cast<int>(i));
        }
    }
}

void WrapContent::UpdateItem(SceneObject& child, int wrap_index) {
    if (!on_initialize_item.IsAlive()) {
        return;
    }
    glm::vec3 pos = child.transform().local_position();
    float along = horizontal ? pos.x : pos.y;
    // The division is sound because WrapItems returns early unless item_size is above zero.
    int real = static_cast<int>(std::lround(along / static_cast<float>(item_size)));
    on_initialize_item(child, wrap_index, real);
}

}  // namespace engine::ui
