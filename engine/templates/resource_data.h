#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/templates/resources.h"

namespace engine {

// Reads the JSON document at the resource path `path` from the game's resources and builds a
// T from it through T::FromJson (animator controllers, timelines). Returns the shared result,
// or nullptr with an engine-log error naming `what`, the path and the reason.
template <class T>
std::shared_ptr<const T> LoadResourceData(std::string_view path, std::string_view what) {
    std::string why;
    std::optional<nlohmann::json> document = Resources::Global().ReadJson(path, &why);
    std::optional<T> parsed;
    if (document) {
        parsed = T::FromJson(*document, why);
    } else if (why.empty()) {
        why = "no such resource";
    }
    if (!parsed) {
        log::Error(std::string(what) + " \"" + std::string(path) + "\": " + why);
        return nullptr;
    }
    return std::make_shared<const T>(std::move(*parsed));
}

}  // namespace engine
