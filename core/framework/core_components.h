#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers core's template components (window base and manager, scroll list, panel fade,
// localisation feed, mover) with their settable fields. Called once at start-up after the
// engine's registrations, before any template is loaded. Main thread only.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace core
