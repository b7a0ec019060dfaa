#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/debug/async_loading_scene.h"

namespace engine {
class Resources;
class Scene;
}  // namespace engine

namespace core {

// Builds the template at `path` of `resources` in `scene` as one hierarchy (so its references
// resolve), then makes each child of its root a root of the scene, as a scene file places its
// objects. False, with an engine-log error, when there is no such template.
bool PlaceSceneParts(engine::Scene& scene, engine::Resources& resources, std::string_view path);

// A loader for AsyncLoadingScene::m_staSceneLoader: loading NAME replaces the scene's objects
// that are not kept across loads by the parts of the template "Scenes/NAME" (through
// engine::Scene::LoadScene, so at the end of the frame it is asked in); its progress is 1 once
// the parts are placed. A name without a template loads nothing and logs an error; its progress
// is 1 at once, so the window does not wait for ever. The scene and the resources must outlive
// the loader.
std::function<AsyncLoadingScene::LoadProgress(const std::string&)> SceneTemplateLoader(
    engine::Scene& scene, engine::Resources& resources);

}  // namespace core
