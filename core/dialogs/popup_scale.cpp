/*
 * Computes the grow-then-shrink motion of a pop-up one step at a time; the caller supplies the
 * seconds, which RealTimeStep can measure independently of scaled game time.
 */
#include "core/dialogs/popup_scale.h"

#include "engine/scene.h"
#include "engine/transform.h"

namespace core {

bool PopupScale::Step(engine::Transform& transform, float d) {
    glm::vec3 s = transform.local_scale();
    if (growing_) {
        s.x += d * up_speed_;
        s.y += d * up_speed_;
        // Only x decides the turn; y is then snapped to the target with it.
        if (s.x >= to_.x) {
            transform.SetLocalScale(to_);
            growing_ = false;
            return false;
        }
        transform.SetLocalScale(s);
        return false;
    }
    s.x -= d * down_speed_;
    s.y -= d * down_speed_;
    if (s.x < 1) {
        transform.SetLocalScale({1, 1, s.z});
        return true;
    }
    transform.SetLocalScale(s);
    return false;
}

RealTimeStep::RealTimeStep(const engine::Scene& scene)
    : scene_(scene), last_(scene.clock().real_time_since_startup) {}

float RealTimeStep::Next() {
    double now = scene_.clock().real_time_since_startup;
    // Subtracting as doubles before narrowing keeps small steps exact after a long run.
    auto d = static_cast<float>(now - last_);
    last_ = now;
    return d;
}

}  // namespace core
