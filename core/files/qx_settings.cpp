#include "core/files/qx_settings.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/log.h"

namespace core {

namespace {

constexpr const char* kFileName = "settings.json";

// The settings object of the file at `path`; nothing when it cannot be read as a JSON object.
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        return std::nullopt;
    }
    return settings;
}

// The value of `key` in the data folder's settings, when that file exists and gives it as text.
std::optional<std::string> FromDataFolder(std::string_view key) {
    const std::filesystem::path folder = engine::app_paths::DataPath();
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path path = folder / kFileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> settings = ReadObject(path);
    if (!settings) {
        engine::log::Error("settings: " + path.string() +
                           " is not a JSON object; the shipped settings hold");
        return std::nullopt;
    }
    auto found = settings->find(key);
    if (found == settings->end()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        engine::log::Error("settings: \"" + std::string(key) + "\" in " + path.string() +
                           " is not text; the shipped value holds");
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace

std::string QxSettings::Get(std::string_view key) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (std::optional<std::string> own = FromDataFolder(key)) {
        return *std::move(own);
    }
    const std::filesystem::path path = engine::app_paths::PackagePath() / kFileName;
    std::optional<nlohmann::json> settings = ReadObject(path);
    if (!settings) {
        engine::log::Error("settings: cannot read " + path.string());
        return "";
    }
    auto found = settings->find(key);
    if (found == settings->end() || !found->is_string()) {
        engine::log::Error("settings: no text value for \"" + std::string(key) + "\"");
        return "";
    }
    return found->get<std::string>();
}

}  // namespace core
