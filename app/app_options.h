#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/qx_sdk_mgr.h"

namespace app {

// A window's size in pixels.
struct WindowSize {
    int width = 405;
    int height = 720;
};

// The command line of qxgame.
struct AppOptions {
    std::optional<int64_t> frames;  // stop after this many frames; unset: run until stopped
    std::filesystem::path data_dir;
    std::filesystem::path script;               // a driver script to play; empty: none
    std::filesystem::path trace;                // where the JSON Lines trace goes; empty: none
    std::optional<platform::OffDeviceAds> ads;  // how off-device advertisements end
    bool login = false;                         // open the login road at start
    bool help = false;
    // Draw in a window (`--window`; `--headless`, the default, turns it off: the last wins).
    bool window = false;
    WindowSize window_size;
    // Where to write a PNG of the last frame (needs the window); empty for none.
    std::filesystem::path screenshot;
};

// Parsed options, or the error text for a person (unknown option, missing or bad value).
struct ParseResult {
    std::optional<AppOptions> options;
    std::string error;
};

// Parses the arguments after the program name. `--data-dir` defaults to DefaultDataDir().
ParseResult ParseOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME/qxgame when that is an absolute path, else $HOME/.local/share/qxgame; empty
// when neither variable gives an absolute path.
std::filesystem::path DefaultDataDir();

// The text printed by --help.
std::string UsageText();

// Exit statuses of qxgame.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;  // data folder, configuration, save, script or trace
inline constexpr int kExitUsage = 2;        // a bad command line
inline constexpr int kExitScriptFailed = 3;

}  // namespace app
