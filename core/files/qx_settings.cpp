#include "core/files/qx_settings.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "engine/app_paths.h"
#include "engine/log.h"

namespace core {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.json";

// One settings file as last read: it is parsed again only when its path, size or time changes.
struct SettingsFile {
    fs::path path;
    bool exists = false;
    uintmax_t size = 0;
    int64_t time_ns = 0;                   // of the last change
    std::optional<nlohmann::json> object;  // nothing when it does not parse as an object
    std::string error;                     // why, with the file, line and column
};

// "FILE:LINE:COLUMN: reason" for a parse error `byte` bytes (1-based) into `text`.
std::string ParseErrorAt(const fs::path& path, const std::string& text,
                         const nlohmann::json::parse_error& e) {
    size_t line = 1;
    size_t column = 1;
    const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string reason = e.what();
    if (size_t at = reason.find("column "); at != std::string::npos) {
        if (size_t colon = reason.find(": ", at); colon != std::string::npos) {
            reason = reason.substr(colon + 2);
        }
    }
    // The token it stopped at may be part of a value (a key, a password): it is left out.
    if (size_t last = reason.find("; last read:"); last != std::string::npos) {
        reason.erase(last);
    }
    return path.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
           reason;
}

// Brings `file` up to date with the file at `path` (read and parsed only when it changed).
void Refresh(SettingsFile& file, const fs::path& path) {
    // One stat a look-up: every setting read asks whether the file changed.
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    const bool regular = exists && S_ISREG(info.st_mode);
    const uintmax_t size = regular ? static_cast<uintmax_t>(info.st_size) : 0;
    const int64_t time_ns =
        exists ? static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec : 0;
    if (file.path == path && file.exists == exists && file.size == size &&
        file.time_ns == time_ns) {
        return;
    }
    file = SettingsFile{path, exists, size, time_ns, std::nullopt, ""};
    if (!exists) {
        return;
    }
    if (!regular) {
        file.error = path.string() + " is no regular file";
        return;
    }
    std::optional<std::vector<uint8_t>> bytes = QxFileUtils::ReadWholeFile(path);
    if (!bytes) {
        file.error = "cannot read " + path.string();
        return;
    }
    const std::string text(bytes->begin(), bytes->end());
    try {
        nlohmann::json parsed = nlohmann::json::parse(text);
        if (!parsed.is_object()) {
            file.error = path.string() + ":1:1: the settings are not a JSON object";
            return;
        }
        file.object = std::move(parsed);
    } catch (const nlohmann::json::parse_error& e) {
        file.error = ParseErrorAt(path, text, e);
    }
}

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

SettingsFile& DataFolderFile() {
    static SettingsFile file;
    return file;
}

SettingsFile& ShippedFile() {
    static SettingsFile file;
    return file;
}

// The data folder's settings file, brought up to date; nullptr without a data folder.
SettingsFile* DataFolderSettings() {
    const fs::path folder = engine::app_paths::DataPath();
    if (folder.empty()) {
        return nullptr;
    }
    SettingsFile& file = DataFolderFile();
    Refresh(file, folder / kFileName);
    return &file;
}

// The value of `key` in the data folder's settings, when that file exists and gives it as text.
std::optional<std::string> FromDataFolder(std::string_view key) {
    SettingsFile* settings = DataFolderSettings();
    if (settings == nullptr || !settings->exists) {
        return std::nullopt;
    }
    if (!settings->object) {
        engine::log::Error("settings: the data folder's file is not a JSON object (" +
                           settings->error + "); the shipped settings hold");
        return std::nullopt;
    }
    auto found = settings->object->find(key);
    if (found == settings->object->end()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        engine::log::Error("settings: \"" + std::string(key) + "\" in " + settings->path.string() +
                           " is not text; the shipped value holds");
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace

bool QxSettings::CheckDataFolderSettings(std::string* error) {
    std::lock_guard lock(Mutex());
    SettingsFile* settings = DataFolderSettings();
    if (settings == nullptr || !settings->exists || settings->object) {
        return true;
    }
    if (error != nullptr) {
        *error = "the settings file " + settings->error;
    }
    return false;
}

std::string QxSettings::Get(std::string_view key) {
    std::lock_guard lock(Mutex());
    if (std::optional<std::string> own = FromDataFolder(key)) {
        return *std::move(own);
    }
    SettingsFile& shipped = ShippedFile();
    Refresh(shipped, engine::app_paths::PackagePath() / kFileName);
    if (!shipped.object) {
        engine::log::Error("settings: cannot read " + shipped.path.string() +
                           (shipped.error.empty() ? "" : " (" + shipped.error + ")"));
        return "";
    }
    auto found = shipped.object->find(key);
    if (found == shipped.object->end() || !found->is_string()) {
        engine::log::Error("settings: no text value for \"" + std::string(key) + "\"");
        return "";
    }
    return found->get<std::string>();
}

}  // namespace core
