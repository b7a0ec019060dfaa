/*
 * Scales the velocity by the force and hands the impulse to the scene's rig.
 */
#include "engine/camera/impulse_source.h"

#include "engine/camera/camera_rig.h"

namespace engine {

void ImpulseSource::GenerateImpulse(float force) {
    if (auto rig = CameraRig::Of(scene())) {
        rig->AddImpulse(velocity * force, duration, frequency);
    }
}

}  // namespace engine
