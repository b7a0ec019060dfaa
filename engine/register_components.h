#pragma once

namespace engine {

class ComponentRegistry;

// Registers the components of one engine area under their template names with their settable
// fields. Each is called once at start-up, before any template is loaded; calling again
// replaces the earlier registrations. Main thread only.
void RegisterUiComponents(ComponentRegistry& registry);
void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterAnimationComponents(ComponentRegistry& registry);
void RegisterTimelineComponents(ComponentRegistry& registry);
void RegisterCameraComponents(ComponentRegistry& registry);
void RegisterRenderComponents(ComponentRegistry& registry);

// Every engine area's registration above, in that order.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
