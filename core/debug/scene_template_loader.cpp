/*
 * Turns a template into the contents of a scene and wraps that as a loader for the loading window.
 * The loader checks the template, asks for the scene change and returns a progress function; the
 * scene's callback later places the parts and flips a flag that function reads.
 */
#include "core/debug/scene_template_loader.h"

#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"

namespace core {

bool PlaceSceneParts(engine::Scene& scene, engine::Resources& resources, std::string_view path) {
    std::shared_ptr<const engine::ObjectTemplate> layout = resources.Load(path);
    if (layout == nullptr) {
        engine::log::Error("scene: no template " + std::string(path));
        return false;
    }
    engine::SceneObject* root =
        engine::BuildFromTemplate(*layout, scene, nullptr, resources.registry());
    if (root == nullptr) {
        return false;
    }
    // Works on a copy, because detaching a part changes the root's own child list.
    const std::vector<engine::SceneObject*> parts = root->children();
    for (engine::SceneObject* part : parts) {
        part->SetParent(nullptr);
    }
    // The root goes last: parts still attached would be destroyed with it.
    scene.DestroyImmediate(root);
    return true;
}

std::function<AsyncLoadingScene::LoadProgress(const std::string&)> SceneTemplateLoader(
    engine::Scene& scene, engine::Resources& resources) {
    return [&scene, &resources](const std::string& name) -> AsyncLoadingScene::LoadProgress {
        const std::string path = "Scenes/" + name;
        if (resources.Load(path) == nullptr) {
            engine::log::Error("scene: cannot load '" + name + "': no template " + path);
            return [] { return 1.0f; };
        }
        // Shared ownership, since the callback and the progress function both outlive this call.
        // Progress reads 0.5 until the callback has run, then 1.
        auto placed = std::make_shared<bool>(false);
        scene.LoadScene(name, [&resources, path, placed](engine::Scene& loaded) {
            PlaceSceneParts(loaded, resources, path);
            *placed = true;
        });
        return [placed] { return *placed ? 1.0f : 0.5f; };
    };
}

}  // namespace core
