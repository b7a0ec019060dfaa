/*
 * Passes one registry to the six area registrations in turn, so that start-up code needs a single
 * call.
 */
#include "engine/register_components.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterTimelineComponents(registry);
    RegisterCameraComponents(registry);
    RegisterRenderComponents(registry);
}

}  // namespace engine
