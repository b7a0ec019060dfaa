#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers core's template components (window base and manager, dialogs, scroll list, panel
// fade, localisation feed, mover) with their settable fields. The dialogs' registration also
// names some engine widgets with fewer fields, so call this before the engine's registration,
// which then replaces those. Once at start-up, before any template is loaded. Main thread only.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace core
