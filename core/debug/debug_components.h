#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers the debug and test windows under their class names, so that templates can carry
// them. Call at start-up. Main thread only.
void RegisterDebugComponents(engine::ComponentRegistry& registry);

}  // namespace core
