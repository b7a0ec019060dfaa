#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/framework/qx_app_manager.h"

namespace engine {
class ComponentRegistry;
class Scene;
}  // namespace engine

namespace app {

// What the start-up objects may need to know about the run.
struct AppContext {
    std::filesystem::path data_dir;
};

// The name under which the first scene is loaded.
inline constexpr const char* kFirstSceneName = "Main";

// The template of the level's objects in the first scene.
inline constexpr const char* kSceneTemplate = "Scenes/Main";

// The resources folder whose atlas files fill the atlas library at start-up.
inline constexpr const char* kAtlasFolder = "Atlases";

// Registers every engine, core, level-play and screen template component in `registry`.
void RegisterComponents(engine::ComponentRegistry& registry);

// What QxAppManager does when it wakes, in order: loads the atlases of kAtlasFolder into the
// atlas library, then makes the resource, pool and timer managers, the platform bridge and the
// HTTP client. The template components are registered before (BuildFirstScene).
std::vector<core::QxStartupStep> StartupManagers();

// Loads the game data before the first scene is built: the data folder's settings file (when
// there is one), the configuration file and then the save (made on a fresh data folder). GameMgr
// takes this step over when it joins. False, with `error` naming the file and the fault, when
// start-up must stop.
bool LoadStartupData(std::string* error);

// Places the objects of the first scene in `scene`: the start-up object and the language
// table in code, then the parts of kSceneTemplate as roots (the advertisement managers, the
// window manager's UI root with its three layer roots and UI camera, the sound manager, the
// fixed step, the level manager with the end platform, the scenery, the floor group and the
// follow point, the player, the camera rig). Runs inside Scene::LoadScene, so their wake hooks
// run after all are placed, the start-up object's first.
void BuildFirstScene(engine::Scene& scene, const AppContext& context);

}  // namespace app
