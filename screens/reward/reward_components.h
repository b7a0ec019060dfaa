#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// Registers the reward chain's template components (the coin burst, its coins and the gem
// counter, the item-unlock window, the chest draw and its chests), so that their window
// templates can name them. Once at start-up, after the engine's and core's registrations.
// Main thread only.
void RegisterRewardComponents(engine::ComponentRegistry& registry);

}  // namespace screens
