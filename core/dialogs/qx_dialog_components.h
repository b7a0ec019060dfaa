#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Registers the components that the dialog templates under assets/Resources/Windows name: the
// five dialog windows, the pop-up components and the engine widgets they are built from
// (Panel, Label, Sprite, WidgetCollider, Grid, Toggle) with their layout fields. Call at
// start-up, before the first dialog opens. Main thread only.
void RegisterDialogComponents(engine::ComponentRegistry& registry);

}  // namespace core
