/*
 * Ties four component classes to the strings templates use; each string is a literal, separate
 * from the class identifier, so renaming a class does not change it.
 */
#include "core/debug/debug_components.h"

#include "core/debug/async_loading_scene.h"
#include "core/debug/qx_debug_window.h"
#include "core/debug/test_window_a.h"
#include "engine/templates/component_registry.h"

namespace core {

void RegisterDebugComponents(engine::ComponentRegistry& registry) {
    registry.Register<TestWindowA>("TestWindowA");
    registry.Register<TestCase_Window>("TestCase_Window");
    registry.Register<QxDebugWindow>("QxDebugWindow");
    registry.Register<AsyncLoadingScene>("AsyncLoadingScene");
}

}  // namespace core
