/*
 * Works out the pose a virtual camera asks for, and keeps the camera on its rig's list while
 * enabled. The pose starts from the object's own transform; a follow target replaces the position
 * and a look-at target the rotation, each independently. ComputePose only returns the result, and
 * the brain writes it.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera_rig.h"
#include "engine/scene_object.h"

namespace engine {

void VirtualCamera::SetFollow(SceneObject* target) {
    follow_ = target != nullptr ? target->handle() : Handle<SceneObject>();
}

void VirtualCamera::SetLookAt(SceneObject* target) {
    look_at_ = target != nullptr ? target->handle() : Handle<SceneObject>();
}

CameraPose VirtualCamera::ComputePose() const {
    CameraPose pose{transform().Position(), transform().Rotation()};
    if (SceneObject* f = follow()) {
        // The offset is in world axes and does not turn with the target.
        pose.position = f->transform().Position() + follow_offset;
    }
    if (SceneObject* l = look_at()) {
        const glm::vec3 to = l->transform().Position() - pose.position;
        // Closer than about 1e-6 there is no usable direction, so the object's own rotation stays.
        if (glm::dot(to, to) > 1e-12f) {
            const glm::vec3 dir = glm::normalize(to);
            // Straight up or down: any up axis but the view direction will do.
            const glm::vec3 up =
                std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            pose.rotation = glm::quatLookAtLH(dir, up);
        }
    }
    return pose;
}

void VirtualCamera::OnEnable() {
    rig_ = CameraRig::Of(scene());
    if (rig_) {
        // Each enable takes a higher number, so a re-enabled camera wins ties.
        activation_ = rig_->next_activation_++;
        rig_->cameras_.push_back(this);
    }
}

void VirtualCamera::OnDisable() {
    if (rig_) {
        std::erase(rig_->cameras_, this);
        rig_.reset();
    }
}

}  // namespace engine
