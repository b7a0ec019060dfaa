#pragma once

namespace engine {
class ComponentRegistry;
}

namespace play {

// Registers the player's character and the track objects with their settable fields. Called
// by RegisterPlayComponents. Main thread only.
void RegisterTrackComponents(engine::ComponentRegistry& registry);

}  // namespace play
