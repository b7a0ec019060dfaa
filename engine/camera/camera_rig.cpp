/*
 * Drives a scene's cameras from two frame hooks. Each update drops finished impulses, moves the
 * target groups and then runs the brains of the matching mode; groups go first so that a camera
 * following one sees its new position. Cameras, brains and groups enter and leave the lists
 * themselves as they are enabled and disabled, and the rig does not own them.
 */
#include "engine/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene.h"
#include "engine/scene_service.h"

namespace engine {

std::shared_ptr<CameraRig> CameraRig::Of(Scene& scene) {
    return SceneServiceOf<CameraRig>(scene);
}

void CameraRig::InstallHooks(const std::shared_ptr<CameraRig>& self) {
    // The hooks hold shared references, which keep the rig alive as long as they exist.
    scene_.AddHook(FramePhase::AfterFixedStep, [self] {
        self->Update(CameraUpdateMode::FixedStep,
                     static_cast<float>(self->scene_.clock().fixed_delta_time));
    });
    scene_.AddHook(FramePhase::AfterFrame, [self] {
        self->Update(CameraUpdateMode::AfterFrame,
                     static_cast<float>(self->scene_.clock().delta_time));
    });
}

VirtualCamera* CameraRig::HighestPriority() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        // Priorities 10, 10 and 5 with activations 1, 4 and 7 give the second camera: activation
        // only breaks ties.
        if (best == nullptr || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation())) {
            best = c;
        }
    }
    return best;
}

void CameraRig::Update(CameraUpdateMode mode, float dt) {
    const double now = scene_.clock().time;
    std::erase_if(impulses_, [now](const Impulse& i) { return now >= i.start + i.duration; });
    for (TargetGroup* g : std::vector<TargetGroup*>(groups_)) {
        g->UpdatePosition();
    }
    // Handles, because one brain's camera-changed callback may destroy or disable another brain;
    // the first then reads as null and the second has no rig_, and both are skipped.
    std::vector<Handle<Component>> brains;
    for (CameraBrain* b : brains_) {
        if (b->update_mode == mode) {
            brains.push_back(b->handle());
        }
    }
    for (const auto& h : brains) {
        if (auto* b = static_cast<CameraBrain*>(h.Get()); b != nullptr && b->rig_) {
            b->UpdateBrain(dt);
        }
    }
}

void CameraRig::AddImpulse(const glm::vec3& velocity, float duration, float frequency) {
    // Counts impulses without a duration too, though they are not stored; ImpulseOffset can thus
    // divide by duration.
    ++impulse_count_;
    if (duration > 0) {
        impulses_.push_back({velocity, scene_.clock().time, duration, frequency});
    }
}

glm::vec3 CameraRig::ImpulseOffset(double time) const {
    glm::vec3 sum(0.0f);
    for (const Impulse& i : impulses_) {
        const double age = time - i.start;
        if (age < 0 || age >= i.duration) {
            continue;
        }
        // Duration 0.2 and frequency 15 at age 0.1 give fade 0.5 and wave cos(3 pi) = -1, so a
        // velocity of -0.2 adds +0.1.
        const double fade = 1.0 - age / i.duration;
        // Starts at full strength so that a shake shows in the frame it is fired.
        const double wave = std::cos(2.0 * 3.14159265358979323846 * i.frequency * age);
        sum += i.velocity * static_cast<float>(fade * wave);
    }
    return sum;
}

}  // namespace engine
