#include "app/app_options.h"

#include <charconv>
#include <cstdlib>

#include "engine/app_paths.h"

namespace app {
namespace {

std::optional<int64_t> ParseCount(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "WxH" with both sides 1..16384.
std::optional<WindowSize> ParseSize(const std::string& text) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    auto w = ParseCount(text.substr(0, x));
    auto h = ParseCount(text.substr(x + 1));
    constexpr int64_t kMax = 16384;
    if (!w || !h || *w < 1 || *h < 1 || *w > kMax || *h > kMax) {
        return std::nullopt;
    }
    return WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    return engine::app_paths::DefaultDataPath();
}

std::string UsageText() {
    return "Usage: qxgame [options]\n"
           "Runs the game headless, or in a window with --window.\n"
           "\n"
           "  --frames N         run N frames on the virtual clock, then exit\n"
           "                     (without it the game runs in real time until interrupted)\n"
           "  --data-dir DIR     folder of saved data (default $XDG_DATA_HOME/qxgame,\n"
           "                     else ~/.local/share/qxgame)\n"
           "  --window           draw the game in a window; the mouse is the finger\n"
           "  --headless         no window (the default; undoes an earlier --window)\n"
           "  --size WxH         the window's size in pixels (default 405x720)\n"
           "  --screenshot FILE  write a PNG of the last frame at the end (needs --window)\n"
           "  --help             print this text and exit\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
    bool sized = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> value;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto take_value = [&]() -> std::optional<std::string> {
            if (value) {
                return value;
            }
            if (i + 1 < args.size()) {
                return args[++i];
            }
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            auto text = take_value();
            if (!text) {
                return {std::nullopt, "--frames needs a number"};
            }
            auto count = ParseCount(*text);
            if (!count) {
                return {std::nullopt, "--frames: '" + *text + "' is not a whole number >= 0"};
            }
            options.frames = count;
        } else if (arg == "--data-dir") {
            auto text = take_value();
            if (!text || text->empty()) {
                return {std::nullopt, "--data-dir needs a folder"};
            }
            options.data_dir = *text;
        } else if (arg == "--window" || arg == "--headless") {
            options.window = arg == "--window";
        } else if (arg == "--size") {
            auto text = take_value();
            auto size = text ? ParseSize(*text) : std::nullopt;
            if (!size) {
                return {std::nullopt, "--size needs WIDTHxHEIGHT in pixels, e.g. 405x720"};
            }
            options.window_size = *size;
            sized = true;
        } else if (arg == "--screenshot") {
            auto text = take_value();
            if (!text || text->empty()) {
                return {std::nullopt, "--screenshot needs a file name"};
            }
            options.screenshot = *text;
        } else {
            return {std::nullopt, "unknown option '" + args[i] + "'"};
        }
    }
    if (!options.window && (sized || !options.screenshot.empty())) {
        return {std::nullopt, std::string(sized ? "--size" : "--screenshot") +
                                  " needs --window: only the window draws"};
    }
    if (options.data_dir.empty()) {
        options.data_dir = DefaultDataDir();
    }
    return {options, ""};
}

}  // namespace app
