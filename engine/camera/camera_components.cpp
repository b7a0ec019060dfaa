/*
 * Registers the camera components by name, with the fields that can be set on each. The registered
 * strings are separate from the C++ names, so renaming a member does not change them.
 */
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/register_components.h"
#include "engine/templates/component_registry.h"

namespace engine {

void RegisterCameraComponents(ComponentRegistry& registry) {
    // The follow and look-at targets and blend_in are not registered here.
    registry.Register<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow_offset", &VirtualCamera::follow_offset);
    // Duration and style lie inside default_blend, where a pointer to a member of CameraBrain does
    // not reach directly. The accessor pairs read and write them in place, so setting one leaves
    // the other as it was.
    registry.Register<CameraBrain>("CameraBrain")
        .Field("update_mode", &CameraBrain::update_mode)
        .Accessor<float>(
            "default_blend_duration",
            [](const CameraBrain& brain) { return brain.default_blend.duration; },
            [](CameraBrain& brain, float seconds) { brain.default_blend.duration = seconds; })
        .Accessor<BlendStyle>(
            "default_blend_style",
            [](const CameraBrain& brain) { return brain.default_blend.style; },
            [](CameraBrain& brain, BlendStyle style) { brain.default_blend.style = style; });
    registry.Register<ImpulseSource>("ImpulseSource")
        .Field("velocity", &ImpulseSource::velocity)
        .Field("duration", &ImpulseSource::duration)
        .Field("frequency", &ImpulseSource::frequency);
    // Has no fields here: its members refer to live objects and are added through AddMember.
    registry.Register<TargetGroup>("TargetGroup");
    registry.Register<Camera>("Camera")
        .Field("field_of_view", &Camera::field_of_view)
        .Field("near_clip", &Camera::near_clip)
        .Field("far_clip", &Camera::far_clip)
        .Field("screen_width", &Camera::screen_width)
        .Field("screen_height", &Camera::screen_height)
        .Field("depth", &Camera::depth);
}

}  // namespace engine
