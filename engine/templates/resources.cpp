/*
 * Reads templates, JSON, text and images from files below a resource root and keeps loaded
 * templates and textures in caches keyed by resource path. File access by path goes through
 * FileOf, which checks the path and appends the extension. Load and LoadTexture try their cache
 * first and store only successes, so a failed path is tried again on the next call.
 * UnloadUnusedAssets later drops the entries that nobody outside the cache holds.
 */
#include "engine/templates/resources.h"

#include <algorithm>
#include <system_error>

#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/relative_path.h"
#include "engine/templates/component_registry.h"
#include "engine/whole_file.h"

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
        // An empty reason means the file is simply missing, which gives nullptr without a log
        // entry.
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
    // The new objects take no share in the template, so UnloadUnusedAssets may drop it while they
    // live.
    return loaded ? engine::Instantiate(*loaded, scene, parent, registry_) : nullptr;
}

std::filesystem::path Resources::Root() const {
    // An empty root, as Global() has, is looked up on each call and not stored.
    return root_.empty() ? app_paths::ResourcesPath() : root_;
}

std::filesystem::path Resources::FileOf(std::string_view path, std::string_view extension) const {
    // An empty result tells callers the path was refused. A trailing slash would put the extension
    // on an empty file name, as in "doors/.json".
    if (!IsSafeRelativePath(path) || path.back() == '/') {
        return {};
    }
    return Root() / (std::string(path) + std::string(extension));
}

// There are three outcomes: a document, nothing with a reason, or nothing with an empty reason
// when no such file exists. On success `why` is left untouched.
std::optional<nlohmann::json> Resources::ReadJson(std::string_view path, std::string* why) const {
    auto fail = [why](std::string reason) -> std::optional<nlohmann::json> {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return std::nullopt;
    };
    std::filesystem::path file = FileOf(path, ".json");
    if (file.empty()) {
        return fail("refused path \"" + std::string(path) + "\"");
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        // A missing file is an ordinary answer: no reason.
        return fail("");
    }
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text) {
        return fail(file.string() + " cannot be read");
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) {
        return fail(file.string() + " is not JSON");
    }
    return document;
}

std::optional<std::string> Resources::ReadText(std::string_view path,
                                               std::string_view extension) const {
    std::filesystem::path file = FileOf(path, extension);
    if (file.empty()) {
        return std::nullopt;
    }
    return ReadWholeFile(file);
}

namespace {

// The image files a texture path may name, in the order they are tried.
constexpr const char* kTextureExtensions[] = {".png", ".jpg"};

}  // namespace

std::shared_ptr<const Texture> Resources::LoadTexture(std::string_view path) {
    if (auto cached = textures_.find(path); cached != textures_.end()) {
        return cached->second;
    }
    for (const char* extension : kTextureExtensions) {
        std::optional<std::string> bytes = ReadText(path, extension);
        // A missing or unreadable file moves on to the next extension, but one that was read and
        // does not decode ends the search: a broken .png is not replaced by a .jpg beside it.
        if (!bytes) {
            continue;
        }
        Texture texture;
        texture.format =
            std::string_view(extension) == ".jpg" ? TextureFormat::RGB24 : TextureFormat::ARGB32;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
        if (!texture.LoadImage({data, bytes->size()})) {
            log::Error("resources: " + FileOf(path, extension).string() +
                       " is no PNG or JPEG image");
            return nullptr;
        }
        auto shared = std::make_shared<const Texture>(std::move(texture));
        textures_.emplace(std::string(path), shared);
        return shared;
    }
    return nullptr;
}

// Looks only for a file, without decoding it, so LoadTexture can still fail after a true result.
bool Resources::TextureExists(std::string_view path) const {
    for (const char* extension : kTextureExtensions) {
        std::filesystem::path file = FileOf(path, extension);
        std::error_code error;
        if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Resources::List(std::string_view folder,
                                         std::string_view extension) const {
    std::vector<std::string> paths;
    if (!IsSafeRelativePath(folder)) {
        return paths;
    }
    std::string prefix(folder);
    // Makes "doors" and "doors/" give the same results, such as "doors/red".
    if (prefix.back() == '/') {
        prefix.pop_back();
    }
    std::error_code error;
    // A folder that cannot be opened sets `error` and yields an empty range, hence an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(Root() / prefix, error)) {
        const std::string name = entry.path().filename().string();
        // The size test leaves out a file named just ".json", whose resource name would be empty.
        if (entry.is_regular_file(error) && name.size() > extension.size() &&
            name.ends_with(extension)) {
            paths.push_back(prefix + "/" + name.substr(0, name.size() - extension.size()));
        }
    }
    // Directory iteration has no specified order, so sorting keeps the result stable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void Resources::UnloadUnusedAssets() {
    // A count of 1 is the cache's own share. Dropped entries are read from disk again on the next
    // load.
    std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
