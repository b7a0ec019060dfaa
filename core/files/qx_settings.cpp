#include "core/files/qx_settings.h"

#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/log.h"

namespace core {

std::string QxSettings::Get(std::string_view key) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto path = engine::app_paths::PackagePath() / "settings.json";
    std::ifstream in(path, std::ios::binary);
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || settings.is_discarded() || !settings.is_object()) {
        engine::log::Error("settings: cannot read " + path.string());
        return "";
    }
    auto found = settings.find(key);
    if (found == settings.end() || !found->is_string()) {
        engine::log::Error("settings: no text value for \"" + std::string(key) + "\"");
        return "";
    }
    return found->get<std::string>();
}

}  // namespace core
