/*
 * Works out the data folder and the assets folder, trying explicit overrides before defaults. The
 * data folder setting is shared between threads under a mutex, while the assets folder is found
 * from the environment, the executable's location or the source tree, in that order.
 */
#include "engine/app_paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine::app_paths {
namespace {

std::mutex g_mutex;
std::filesystem::path g_data_path;  // empty: the default

std::filesystem::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                              : std::filesystem::path();
}

std::filesystem::path AssetsBesideExecutable() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // For /opt/game/bin/app this tries /opt/game/bin/assets, /opt/game/assets, /opt/assets and
    // /assets. The root's parent is the root itself, so without the break below the loop would not
    // end.
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "assets", error)) {
            return dir / "assets";
        }
        if (dir == dir.root_path()) {
            break;
        }
    }
    return {};
}

}  // namespace

std::filesystem::path DefaultDataPath() {
    // A relative value is passed over like an unset one, and HOME is tried next.
    if (auto xdg = FromEnv("XDG_DATA_HOME"); xdg.is_absolute()) {
        return xdg / "qxgame";
    }
    if (auto home = FromEnv("HOME"); home.is_absolute()) {
        return home / ".local" / "share" / "qxgame";
    }
    return {};
}

std::filesystem::path DataPath() {
    std::lock_guard lock(g_mutex);
    return g_data_path.empty() ? DefaultDataPath() : g_data_path;
}

void SetDataPath(std::filesystem::path path) {
    std::lock_guard lock(g_mutex);
    g_data_path = std::move(path);
}

std::filesystem::path PackagePath() {
    if (auto overridden = FromEnv("QX_ASSETS_DIR"); !overridden.empty()) {
        return overridden;
    }
    // The disk is searched once per process, while the override above is read anew at each call.
    static const std::filesystem::path beside_executable = AssetsBesideExecutable();
    if (!beside_executable.empty()) {
        return beside_executable;
    }
    return std::filesystem::path(QX_SOURCE_ASSETS_DIR);
}

std::filesystem::path StreamingAssetsPath() {
    return PackagePath() / "StreamingAssets";
}

std::filesystem::path ResourcesPath() {
    return PackagePath() / "Resources";
}

}  // namespace engine::app_paths
