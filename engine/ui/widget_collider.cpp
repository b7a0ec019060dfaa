/*
 * Keeps a list of the enabled widget colliders for each scene, so that a touch can find them
 * quickly: OnEnable adds a collider and OnDisable takes it out.
 */
#include "engine/ui/widget_collider.h"

#include <algorithm>

#include "engine/scene_object.h"
#include "engine/scene_service.h"
#include "engine/ui/widget.h"

namespace engine::ui {

// The enabled widget colliders of one scene; it lives while one of them does.
class WidgetColliderSet {
  public:
    explicit WidgetColliderSet(Scene&) {}
    void InstallHooks(const std::shared_ptr<WidgetColliderSet>&) {}

    std::vector<WidgetCollider*> colliders;
};

std::vector<WidgetCollider*> WidgetCollider::Enabled(Scene& scene) {
    std::vector<WidgetCollider*> found;
    if (auto set = SceneServiceOf<WidgetColliderSet>(scene)) {
        for (WidgetCollider* c : set->colliders) {
            // A collider being destroyed can still be in the list until its OnDisable runs.
            if (!c->IsDestroying()) {
                found.push_back(c);
            }
        }
    }
    return found;
}

void WidgetCollider::OnEnable() {
    set_ = SceneServiceOf<WidgetColliderSet>(scene());
    if (set_) {
        set_->colliders.push_back(this);
    }
}

void WidgetCollider::OnDisable() {
    if (set_) {
        std::erase(set_->colliders, this);
        set_.reset();
    }
}

glm::vec2 WidgetCollider::TouchSize() const {
    // One non-zero side is enough to use size as it stands: (50, 0, 0) gives 50 x 0, not the
    // widget's size.
    if (size.x != 0 || size.y != 0) {
        return {size.x, size.y};
    }
    if (const Widget* w = object().GetComponent<Widget>()) {
        return {w->width, w->height};
    }
    return {0, 0};
}

}  // namespace engine::ui
