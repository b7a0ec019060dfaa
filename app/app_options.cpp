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

}  // namespace

std::filesystem::path DefaultDataDir() {
    return engine::app_paths::DefaultDataPath();
}

std::string UsageText() {
    return "Usage: qxgame [options]\n"
           "Runs the game headless.\n"
           "\n"
           "  --frames N      run N frames on the virtual clock, then exit\n"
           "                  (without it the game runs in real time until interrupted)\n"
           "  --data-dir DIR  folder of saved data (default $XDG_DATA_HOME/qxgame,\n"
           "                  else ~/.local/share/qxgame)\n"
           "  --help          print this text and exit\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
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
        } else {
            return {std::nullopt, "unknown option '" + args[i] + "'"};
        }
    }
    if (options.data_dir.empty()) {
        options.data_dir = DefaultDataDir();
    }
    return {options, ""};
}

}  // namespace app
