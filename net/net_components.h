#pragma once

namespace engine {
class ComponentRegistry;
}

namespace net {

// Registers the components that the layouts of the login road name: the login window, its
// server, notice and privacy panels.
void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace net
