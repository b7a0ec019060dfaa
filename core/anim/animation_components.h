#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers the animation components under their class names, with their editor fields, so
// that templates can carry them. Call at start-up. Main thread only.
void RegisterAnimationComponents(engine::ComponentRegistry& registry);

}  // namespace core
