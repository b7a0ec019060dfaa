#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// Registers the game screens' template components (windows, rows and cells) with their
// settable fields, so that the window templates under assets/Resources can name them. Once at
// start-up, after the engine's and core's registrations. Main thread only.
void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace screens
