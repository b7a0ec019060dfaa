#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers the five dialog windows and the pop-up component that the dialog templates under
// assets/Resources/Windows name; the widgets they are built from are the engine's
// (engine::RegisterUiComponents). Call at start-up, before the first dialog opens.
// Main thread only.
void RegisterDialogComponents(engine::ComponentRegistry& registry);

}  // namespace core
