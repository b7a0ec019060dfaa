#pragma once

namespace engine {
class ComponentRegistry;
}

namespace play {

// Registers level play's template components with their settable fields: the character base,
// the camera controller and the orbit camera, the weapon models' timeline binding, the entity messaging manager and
// the editor components. Once at start-up, before any template is loaded. Main thread only.
void RegisterPlayComponents(engine::ComponentRegistry& registry);

}  // namespace play
