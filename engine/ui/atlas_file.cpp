/*
 * Turns JSON atlas files into Atlas objects and fills a library with them. LoadAtlasFile reads the
 * text through Resources, parses it and hands the document to Parse, which checks the top-level
 * keys, then each sprite through ReadSprite, and loads the texture last. The helpers signal
 * failure by their return value and leave the reason in `why`. LoadAtlasFile puts the file's name
 * in front of that reason, and LoadAtlasFolder logs the result and goes on with the next file.
 */
#include "engine/ui/atlas_file.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/templates/json_values.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"

namespace engine::ui {
namespace {

constexpr std::string_view kExtension = ".atlas";

using nlohmann::json;

// On false, `why` holds the reason and `sprite` may be partly filled, so the caller has to drop
// it.
bool ReadSprite(const json& j, AtlasSprite& sprite, std::string* why) {
    // The object test comes first because json::value throws on other types. The name is read
    // ahead of the loop since the later messages quote it.
    if (!j.is_object() || !ReadJsonValue(j.value("name", json()), sprite.name) ||
        sprite.name.empty()) {
        *why = "a sprite needs a \"name\" text";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        // Picks the member that the key fills; null stands for a key without a number field.
        // "name" gives null too, so it has to be skipped before the null test below.
        int* field = key == "x"        ? &sprite.x
                     : key == "y"      ? &sprite.y
                     : key == "width"  ? &sprite.width
                     : key == "height" ? &sprite.height
                                       : nullptr;
        if (key == "name") {
            continue;
        }
        if (field == nullptr) {
            *why = "sprite \"" + sprite.name + "\": unknown key \"" + key + "\"";
            return false;
        }
        if (!ReadJsonValue(value, *field) || *field < 0) {
            *why = "sprite \"" + sprite.name + "\": bad value of \"" + key + "\"";
            return false;
        }
    }
    // The loop sees only the keys that are present, so a size left out has to be caught here.
    if (!j.contains("width") || !j.contains("height")) {
        *why = "sprite \"" + sprite.name + "\" needs \"width\" and \"height\"";
        return false;
    }
    return true;
}

std::shared_ptr<Atlas> Parse(Resources& resources, const json& j, std::string* why) {
    if (!j.is_object()) {
        *why = "an atlas must be a JSON object";
        return nullptr;
    }
    auto atlas = std::make_shared<Atlas>();
    auto material = std::make_shared<Material>();
    std::string kind = "asset";
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "name") {
            ok = ReadJsonValue(value, atlas->name) && !atlas->name.empty();
        } else if (key == "kind") {
            ok = ReadJsonValue(value, kind) && (kind == "asset" || kind == "component");
        } else if (key == "texture") {
            ok = ReadJsonValue(value, material->main_texture);
        } else if (key == "shader") {
            ok = ReadJsonValue(value, material->shader);
        } else if (key != "sprites") {
            *why = "unknown key \"" + key + "\"";
            return nullptr;
        }
        if (!ok) {
            *why = "bad value of \"" + key + "\"";
            return nullptr;
        }
    }
    // An empty name was already refused in the loop; this catches a document without the key.
    if (atlas->name.empty()) {
        *why = "an atlas needs a \"name\"";
        return nullptr;
    }
    auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_array()) {
        *why = "an atlas needs a \"sprites\" list";
        return nullptr;
    }
    for (const json& entry : *sprites) {
        AtlasSprite sprite;
        if (!ReadSprite(entry, sprite, why)) {
            return nullptr;
        }
        // emplace keeps the first entry and returns false in `second` when the name is taken,
        // which is how duplicates show up.
        if (!atlas->sprites.emplace(sprite.name, sprite).second) {
            *why = "sprite \"" + sprite.name + "\" is listed twice";
            return nullptr;
        }
    }
    // Loading comes after the checks, so a file with a faulty sprite costs no texture load.
    // Without a texture path this step is skipped and the atlas is still valid.
    if (!material->main_texture.empty()) {
        atlas->texture = resources.LoadTexture(material->main_texture);
        if (atlas->texture == nullptr) {
            *why = "no texture \"" + material->main_texture + "\"";
            return nullptr;
        }
    }
    atlas->kind = kind == "component" ? AtlasKind::Component : AtlasKind::Asset;
    // Has to happen before the move below, which leaves `material` empty.
    material->name = atlas->name;
    atlas->sprite_material = std::move(material);
    return atlas;
}

}  // namespace

std::shared_ptr<Atlas> LoadAtlasFile(Resources& resources, std::string_view path,
                                     std::string* error) {
    std::string why;
    std::shared_ptr<Atlas> atlas;
    // `text` stays in scope in the else branches, where it is known to hold a value.
    if (std::optional<std::string> text = resources.ReadText(path, kExtension); !text) {
        why = "is missing or cannot be read";
    } else if (json j = json::parse(*text, nullptr, false); j.is_discarded()) {
        // The `false` passed to json::parse turns its exceptions off; bad input comes back as a
        // discarded value instead.
        why = "is not JSON";
    } else {
        atlas = Parse(resources, j, &why);
    }
    // Reasons that begin with "is " continue the sentence, as in: atlas file "a/b.atlas" is not
    // JSON. The others follow a colon, as in: atlas file "a/b.atlas": an atlas needs a "name".
    if (atlas == nullptr && error != nullptr) {
        *error = "atlas file \"" + std::string(path) + std::string(kExtension) + "\"" +
                 (why.starts_with("is ") ? " " + why : ": " + why);
    }
    return atlas;
}

int LoadAtlasFolder(Resources& resources, std::string_view folder, AtlasLibrary& library) {
    int added = 0;
    for (const std::string& path : resources.List(folder, kExtension)) {
        std::string error;
        if (std::shared_ptr<Atlas> atlas = LoadAtlasFile(resources, path, &error)) {
            library.Add(std::move(atlas));
            ++added;
        } else {
            log::Error(error);
        }
    }
    return added;
}

}  // namespace engine::ui
