/*
 * Keeps a list of weighted targets and moves its own object to their average position. Targets are
 * held as handles, so a destroyed one stays listed but is passed over. While enabled, the group is
 * on its rig's list and is moved from there.
 */
#include "engine/camera/target_group.h"

#include <algorithm>

#include "engine/camera/camera_rig.h"
#include "engine/scene_object.h"

namespace engine {

void TargetGroup::AddMember(SceneObject* target, float weight, float radius) {
    if (target == nullptr) {
        return;
    }
    for (Member& m : members_) {
        if (m.target == target->handle()) {
            m.weight = weight;
            m.radius = radius;
            return;
        }
    }
    members_.push_back({target->handle(), weight, radius});
}

void TargetGroup::RemoveMember(SceneObject* target) {
    if (target == nullptr) {
        return;
    }
    std::erase_if(members_, [target](const Member& m) { return m.target == target->handle(); });
}

void TargetGroup::UpdatePosition() {
    glm::vec3 sum(0.0f);
    float weights = 0;
    for (const Member& m : members_) {
        if (SceneObject* o = m.target.Get(); o != nullptr && m.weight > 0) {
            // Weight 1 at x = 0 and weight 3 at x = 8 give 24 / 4 = 6; radius plays no part.
            sum += o->transform().Position() * m.weight;
            weights += m.weight;
        }
    }
    if (weights > 0) {
        transform().SetPosition(sum / weights);
    }
}

void TargetGroup::OnEnable() {
    rig_ = CameraRig::Of(scene());
    if (rig_) {
        rig_->groups_.push_back(this);
    }
}

void TargetGroup::OnDisable() {
    if (rig_) {
        std::erase(rig_->groups_, this);
        rig_.reset();
    }
}

}  // namespace engine
