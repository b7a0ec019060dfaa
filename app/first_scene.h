#pragma once

#include <filesystem>
#include <vector>

#include "core/framework/qx_app_manager.h"

namespace engine {
class Scene;
}

namespace app {

// What the start-up objects may need to know about the run.
struct AppContext {
    std::filesystem::path data_dir;
};

// The name under which the first scene is loaded.
inline constexpr const char* kFirstSceneName = "Main";

// The managers that QxAppManager makes when it wakes, in their start-up order.
std::vector<core::QxStartupStep> StartupManagers();

// Places the objects of the first scene (the start-up object, the managers, the camera rig)
// in `scene`. Runs inside Scene::LoadScene, so their wake hooks run after all are placed.
void BuildFirstScene(engine::Scene& scene, const AppContext& context);

}  // namespace app
