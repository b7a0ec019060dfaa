#include "engine/templates/resources.h"

#include <fstream>
#include <system_error>

#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/relative_path.h"
#include "engine/templates/component_registry.h"

namespace engine {

Resources& Resources::Global() {
    static Resources resources({}, ComponentRegistry::Global());
    return resources;
}

Resources::Resources(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

std::shared_ptr<const ObjectTemplate> Resources::Load(std::string_view path) {
    if (auto cached = cache_.find(path); cached != cache_.end()) {
        return cached->second;
    }
    std::string why;
    std::optional<nlohmann::json> document = ReadJson(path, &why);
    if (!document) {
        if (!why.empty()) {
            log::Error("resources: " + why);
        }
        return nullptr;
    }
    auto parsed = ParseObjectTemplate(*document, registry_, &why);
    if (!parsed) {
        log::Error("resources: " + std::string(path) + ": " + why);
        return nullptr;
    }
    auto shared = std::make_shared<const ObjectTemplate>(std::move(*parsed));
    cache_.emplace(std::string(path), shared);
    return shared;
}

SceneObject* Resources::Instantiate(std::string_view path, Scene& scene, SceneObject* parent) {
    auto loaded = Load(path);
    return loaded ? engine::Instantiate(*loaded, scene, parent, registry_) : nullptr;
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view path, std::string* why) const {
    auto fail = [why](std::string reason) -> std::optional<nlohmann::json> {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return std::nullopt;
    };
    if (!IsSafeRelativePath(path) || path.back() == '/') {
        return fail("refused path \"" + std::string(path) + "\"");
    }
    std::filesystem::path file =
        (root_.empty() ? app_paths::ResourcesPath() : root_) / (std::string(path) + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        // A missing file is an ordinary answer: no reason.
        return fail("");
    }
    std::ifstream in(file, std::ios::binary);
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        return fail(file.string() + " is not JSON");
    }
    return document;
}

void Resources::UnloadUnusedAssets() {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
