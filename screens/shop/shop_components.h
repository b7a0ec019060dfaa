#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// Registers the shop's template components (the window, its tabs with their item kind, and
// its cells), so that the shop's template can name them. Once at start-up, after the engine's
// and core's registrations. Main thread only.
void RegisterShopComponents(engine::ComponentRegistry& registry);

}  // namespace screens
