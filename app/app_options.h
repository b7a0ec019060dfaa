#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace app
