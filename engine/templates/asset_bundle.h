#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/templates/object_template.h"

namespace engine {

class ComponentRegistry;
struct AudioClip;

// A bundle file: a JSON document {"main": "<asset name>", "assets": {"<name>": <asset>}}
// holding object templates and sounds by name (see assets/Resources/README.md). Loaded whole; read-only
// afterwards and safe to read from any thread.
class AssetBundle {
  public:
    // Loads the bundle at `path`; nullptr when the file is missing or not a bundle document.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);

    // The template named `name` checked against `registry`; nothing when the bundle has no
    // such asset or it is no valid template (logged).
    std::optional<ObjectTemplate> LoadAsset(std::string_view name,
                                            const ComponentRegistry& registry) const;
    // The main asset's template (LoadAsset of "main"), or nothing.
    std::optional<ObjectTemplate> MainAsset(const ComponentRegistry& registry) const;
    // The sound asset named `name`, {"audio_clip": {"length": <seconds>}}, as a clip of that
    // name; nullptr when the bundle has no such asset or it is no sound (logged).
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view name) const;
    // LoadAudioClip of the main asset.
    std::shared_ptr<const AudioClip> MainAudioClip() const;
    // The raw JSON of an asset, or nullptr.
    const nlohmann::json* RawAsset(std::string_view name) const;
    std::vector<std::string> AllAssetNames() const;

  private:
    explicit AssetBundle(nlohmann::json document) : document_(std::move(document)) {}
    nlohmann::json document_;
};

// The dependency manifest kept as the asset "AssetBundleManifest" of the bundle "All":
// {"bundles": {"<bundle>": ["<dependency>", ...]}}. Plain data.
class AssetBundleManifest {
  public:
    // Reads the manifest asset of `bundle`; nothing when it has none or it is malformed.
    static std::optional<AssetBundleManifest> FromBundle(const AssetBundle& bundle);
    // The dependencies of `bundle` in the manifest's order; empty for an unknown bundle.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

  private:
    nlohmann::json bundles_;
};

}  // namespace engine
