#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/templates/object_template.h"
#include "engine/texture.h"

namespace engine {

class ComponentRegistry;
class Scene;
class SceneObject;

// The resources folder: templates loaded by path ("Windows/LoginWindow" is the file
// "<root>/Windows/LoginWindow.json") and textures ("Facade/Skins/1_0" is
// "<root>/Facade/Skins/1_0.png", else ".jpg"), each cached while anyone holds it. Main thread
// only.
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

    // The texture at `path` (a PNG or JPEG image; a JPEG loads as RGB24, a PNG as ARGB32),
    // shared with every other holder; nullptr when the path is unsafe, there is no such file,
    // or the file is no image (the engine log then names the file).
    std::shared_ptr<const Texture> LoadTexture(std::string_view path);
    // True when a texture file exists at `path` (whether or not it decodes).
    bool TextureExists(std::string_view path) const;
    // The resource paths of the files "<root>/<folder>/*<extension>" (not below subfolders),
    // without the extension, sorted; empty for an unsafe or missing folder.
    std::vector<std::string> List(std::string_view folder, std::string_view extension) const;
    // The text of "<root>/<path><extension>"; nothing when the path is unsafe or the file is
    // missing or unreadable.
    std::optional<std::string> ReadText(std::string_view path, std::string_view extension) const;

    // Forgets the cached templates and textures that nobody else holds.
    void UnloadUnusedAssets();
    // How many templates and textures are cached.
    size_t CachedCount() const { return cache_.size() + textures_.size(); }
    const ComponentRegistry& registry() const { return registry_; }

  private:
    std::filesystem::path Root() const;
    // "<root>/<path><extension>" when `path` is safe; empty otherwise.
    std::filesystem::path FileOf(std::string_view path, std::string_view extension) const;

    std::filesystem::path root_;
    const ComponentRegistry& registry_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> cache_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
};

}  // namespace engine
