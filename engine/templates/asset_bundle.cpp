/*
 * Loads a JSON bundle document and answers lookups by asset name. LoadFromFile checks the outer
 * shape once, and the other methods rely on that check; RawAsset is the shared lookup, whose
 * result is then parsed as a template, a sound or a manifest, each with its own shape check.
 * AssetBundleManifest copies its part out, so it may outlive the bundle.
 */
#include "engine/templates/asset_bundle.h"

#include <fstream>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/log.h"

namespace engine {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports a failed query as false instead of throwing. A missing file
    // is not logged, while a malformed one is.
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    // The false turns parse exceptions off: a syntax error yields a discarded value, which the
    // next test catches.
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("assets") ||
        !document["assets"].is_object()) {
        log::Error("asset bundle " + path.string() + " is not a bundle document");
        return nullptr;
    }
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(document)));
}

const nlohmann::json* AssetBundle::RawAsset(std::string_view name) const {
    // On a const document, operator[] must not be given a missing key; LoadFromFile has made sure
    // "assets" is there. The returned pointer points into document_ and lives no longer than the
    // bundle.
    const nlohmann::json& assets = document_["assets"];
    auto found = assets.find(name);
    return found != assets.end() ? &*found : nullptr;
}

std::optional<ObjectTemplate> AssetBundle::LoadAsset(std::string_view name,
                                                     const ComponentRegistry& registry) const {
    const nlohmann::json* raw = RawAsset(name);
    if (raw == nullptr) {
        return std::nullopt;
    }
    std::string why;
    auto parsed = ParseObjectTemplate(*raw, registry, &why);
    if (!parsed) {
        log::Error("asset \"" + std::string(name) + "\": " + why);
    }
    return parsed;
}

std::optional<ObjectTemplate> AssetBundle::MainAsset(const ComponentRegistry& registry) const {
    // "main" is not checked at load, so a bundle without one still loads and gives nothing here.
    auto main = document_.find("main");
    if (main == document_.end() || !main->is_string()) {
        return std::nullopt;
    }
    return LoadAsset(main->get<std::string>(), registry);
}

std::shared_ptr<const AudioClip> AssetBundle::LoadAudioClip(std::string_view name) const {
    const nlohmann::json* raw = RawAsset(name);
    if (raw == nullptr) {
        return nullptr;
    }
    // The asset must hold "audio_clip" as its sole key; end() stands for every other shape. A
    // length of 0 passes, -1 does not.
    const auto sound = raw->is_object() && raw->size() == 1 ? raw->find("audio_clip") : raw->end();
    if (sound == raw->end() || !sound->is_object() || !sound->contains("length") ||
        !(*sound)["length"].is_number() || (*sound)["length"].get<double>() < 0) {
        log::Error("asset \"" + std::string(name) + "\" is no sound");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->length = (*sound)["length"].get<float>();
    return clip;
}

std::shared_ptr<const AudioClip> AssetBundle::MainAudioClip() const {
    auto main = document_.find("main");
    if (main == document_.end() || !main->is_string()) {
        return nullptr;
    }
    return LoadAudioClip(main->get<std::string>());
}

std::vector<std::string> AssetBundle::AllAssetNames() const {
    std::vector<std::string> names;
    // nlohmann::json keeps object keys sorted, so names come in that order, not in the file's.
    for (const auto& [name, value] : document_["assets"].items()) {
        names.push_back(name);
    }
    return names;
}

std::optional<AssetBundleManifest> AssetBundleManifest::FromBundle(const AssetBundle& bundle) {
    const nlohmann::json* raw = bundle.RawAsset("AssetBundleManifest");
    if (raw == nullptr || !raw->is_object() || !raw->contains("bundles") ||
        !(*raw)["bundles"].is_object()) {
        return std::nullopt;
    }
    // One bad entry rejects the whole manifest. GetAllDependencies depends on this, since
    // get<std::string> throws on a value that is not a string.
    for (const auto& [name, dependencies] : (*raw)["bundles"].items()) {
        if (!dependencies.is_array()) {
            return std::nullopt;
        }
        for (const auto& dependency : dependencies) {
            if (!dependency.is_string()) {
                return std::nullopt;
            }
        }
    }
    AssetBundleManifest manifest;
    manifest.bundles_ = (*raw)["bundles"];
    return manifest;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> dependencies;
    // Gives the stored list without following it further: with a: [b] and b: [c], asking for a
    // returns just b.
    auto found = bundles_.find(bundle);
    if (found != bundles_.end()) {
        for (const auto& dependency : *found) {
            dependencies.push_back(dependency.get<std::string>());
        }
    }
    return dependencies;
}

}  // namespace engine
