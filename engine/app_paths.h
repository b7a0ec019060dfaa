#pragma once

#include <filesystem>

// Where the application keeps its files: the writable data folder and the installed package's
// assets folder (read-only; on Linux the program's own `assets/` folder). Safe from any thread;
// set the data folder at start-up, before other threads use it.
namespace engine::app_paths {

// $XDG_DATA_HOME/qxgame when that variable is an absolute path, else
// $HOME/.local/share/qxgame; empty when neither gives an absolute path.
std::filesystem::path DefaultDataPath();
// The data folder: the one given to SetDataPath (qxgame's --data-dir), else DefaultDataPath().
// Not created here.
std::filesystem::path DataPath();
// Sets the data folder (an empty path returns to the default).
void SetDataPath(std::filesystem::path path);

// The package's assets folder: $QX_ASSETS_DIR when set, else the nearest `assets` folder
// beside the executable or one of its ancestors, else the source tree's `assets` folder.
std::filesystem::path PackagePath();
// PackagePath()/StreamingAssets: files shipped with the package that are read as files.
std::filesystem::path StreamingAssetsPath();
// PackagePath()/Resources: the templates loaded by path.
std::filesystem::path ResourcesPath();

}  // namespace engine::app_paths
