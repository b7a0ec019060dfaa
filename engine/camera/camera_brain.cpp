/*
 * Chooses the virtual camera to show and places the real camera's object at its pose, or at a mix
 * of two poses while a blend runs. The live and override cameras are kept as handles and looked up
 * on each use, so one that was disabled or destroyed since the last update reads as null and
 * another is chosen. The brain is on its rig's list only between OnEnable and OnDisable.
 */
#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/camera/camera_rig.h"
#include "engine/scene.h"

namespace engine {
namespace {

VirtualCamera* AsCamera(const Handle<Component>& h) {
    // The cast is unchecked, so only handles taken from a VirtualCamera may come here.
    return static_cast<VirtualCamera*>(h.Get());
}

}  // namespace

float CameraBlend::Weight() const {
    if (duration <= 0 || style == BlendStyle::Cut) {
        return 1;
    }
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    // The eased curve has no slope at either end: t = 0.25 gives 0.0625 * 2.5 = 0.15625, where
    // Linear gives 0.25.
    return style == BlendStyle::Linear ? t : t * t * (3 - 2 * t);
}

VirtualCamera* CameraBrain::live_camera() const {
    VirtualCamera* c = AsCamera(live_);
    return c != nullptr && c->IsActiveAndEnabled() ? c : nullptr;
}

VirtualCamera* CameraBrain::override_camera() const {
    VirtualCamera* c = AsCamera(override_);
    return c != nullptr && c->IsActiveAndEnabled() ? c : nullptr;
}

void CameraBrain::SetOverride(VirtualCamera* camera, std::optional<CameraBlendDefinition> blend) {
    // A blend passed with nullptr has no effect, since UpdateBrain uses it only when the override
    // camera is the one coming in.
    override_ = camera != nullptr ? camera->handle() : Handle<Component>();
    override_blend_ = blend;
}

VirtualCamera* CameraBrain::Choose() const {
    if (VirtualCamera* forced = override_camera()) {
        return forced;
    }
    return rig_ ? rig_->HighestPriority() : nullptr;
}

void CameraBrain::UpdateBrain(float dt) {
    VirtualCamera* next = Choose();
    VirtualCamera* live = live_camera();
    if (next != live) {
        CameraBlendDefinition def = default_blend;
        if (next != nullptr && override_camera() == next && override_blend_) {
            def = *override_blend_;
        } else if (next != nullptr && next->blend_in) {
            def = *next->blend_in;
        }
        // A change during a blend starts again from the outgoing camera's own pose, not from the
        // mixed pose last shown.
        blend_.reset();
        // A live camera that was disabled or destroyed is null here, so its successor cuts in.
        if (live != nullptr && next != nullptr && def.style != BlendStyle::Cut &&
            def.duration > 0) {
            blend_ = CameraBlend{live->handle(),
                                 next->handle(),
                                 live->object().name(),
                                 next->object().name(),
                                 def.style,
                                 def.duration,
                                 0};
        }
        // Stored before the callback runs, so a listener already sees the new live camera and
        // blend.
        live_ = next != nullptr ? next->handle() : Handle<Component>();
        ++changes_;
        on_camera_changed(next, live);
        next = live_camera();  // the callback may have changed the cameras
    } else if (blend_) {
        // Not reached in the update that starts the blend, which therefore shows weight 0, the
        // outgoing view.
        blend_->elapsed += dt;
        if (blend_->elapsed + 1e-6f >= blend_->duration) {
            blend_.reset();
        }
    }
    if (next == nullptr) {
        return;
    }
    CameraPose pose = next->ComputePose();
    next->transform().SetPosition(pose.position);
    next->transform().SetRotation(pose.rotation);
    if (blend_) {
        // A disabled outgoing camera still gives its pose; if it is gone, the incoming pose is
        // used unmixed.
        if (VirtualCamera* from = AsCamera(blend_->from); from != nullptr) {
            const CameraPose old = from->ComputePose();
            const float w = blend_->Weight();
            pose.position = glm::mix(old.position, pose.position, w);
            pose.rotation = glm::slerp(old.rotation, pose.rotation, w);
        }
    }
    transform().SetPosition(pose.position + rig_->ImpulseOffset(scene().clock().time));
    transform().SetRotation(pose.rotation);
}

void CameraBrain::OnEnable() {
    rig_ = CameraRig::Of(scene());
    if (rig_) {
        rig_->brains_.push_back(this);
    }
}

void CameraBrain::OnDisable() {
    if (rig_) {
        std::erase(rig_->brains_, this);
        rig_.reset();
    }
}

}  // namespace engine
