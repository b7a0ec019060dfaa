#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/templates/object_template.h"

namespace engine {

class ComponentRegistry;
class Scene;
class SceneObject;

// The resources folder: templates loaded by path ("Windows/LoginWindow" is the file
// "<root>/Windows/LoginWindow.json") and cached while anyone holds them. Main thread only.
class Resources {
  public:
    // The game's resources: engine::app_paths::ResourcesPath() (read on each load) with the
    // global component registry.
    static Resources& Global();

    // `root` empty: app_paths::ResourcesPath() at each load. The registry must outlive this.
    explicit Resources(std::filesystem::path root, const ComponentRegistry& registry);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The template at `path`, shared with every other holder; nullptr when the path is not a
    // safe relative path, the file is missing, or it is no valid template (the engine log
    // gets an error naming the file and what is wrong; a missing file logs nothing).
    std::shared_ptr<const ObjectTemplate> Load(std::string_view path);
    // Loads `path` and instantiates it under `parent` (nullptr: a root of `scene`), the root
    // named "<name>(Clone)". Returns the root (owned by the scene) or nullptr.
    SceneObject* Instantiate(std::string_view path, Scene& scene, SceneObject* parent);
    // The JSON document "<root>/<path>.json" (data such as animator controllers and
    // timelines); nothing when the path is unsafe, the file is missing or it is no JSON, with
    // the reason in `why`.
    std::optional<nlohmann::json> ReadJson(std::string_view path, std::string* why) const;

    // Forgets the cached templates that nobody else holds.
    void UnloadUnusedAssets();
    // How many templates are cached.
    size_t CachedCount() const { return cache_.size(); }
    const ComponentRegistry& registry() const { return registry_; }

  private:
    std::filesystem::path root_;
    const ComponentRegistry& registry_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> cache_;
};

}  // namespace engine
