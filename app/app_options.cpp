/*
 * Turns the command-line words into an AppOptions or a single error text, and builds the help
 * text. ParseOptions walks the arguments once from left to right and returns at the first bad one.
 * Rules that involve several options, and the default data folder, wait until the loop has ended,
 * because a later argument may still change the outcome. The small parsers return nothing for bad
 * text and leave the wording of the error to ParseOptions.
 */
#include "app/app_options.h"

#include <charconv>
#include <cstdlib>

#include "app/driver/script.h"
#include "app/driver/script_grammar.h"
#include "engine/app_paths.h"

namespace app {
namespace {

// Accepts a value only when the whole text is one decimal number. "12x" stops before the end, an
// empty text and "+5" give an error code, a number too big for 64 bits is out of range, and "-1"
// parses but is refused by the sign test.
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
    // The first 'x' splits the text, so "405x720" gives 405 and 720. In "1x2x3" the second part is
    // "2x3", which ParseCount refuses.
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    auto w = ParseCount(text.substr(0, x));
    auto h = ParseCount(text.substr(x + 1));
    constexpr int64_t kMax = 16384;
    // The range is tested while the sides are still 64-bit, so the casts to int below cannot lose
    // digits. ParseCount lets 0 through, hence the lower bound here.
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
    // The list of script commands is inserted from ScriptCommandsHelp, so only the options and the
    // surrounding prose are kept by hand here.
    return "Usage: qxgame [options]\n"
           "Runs the game headless, or in a window with --window.\n"
           "\n"
           "  --frames N        run N frames on the virtual clock, then exit (with --script:\n"
           "                    the most frames the script may run)\n"
           "                    (without either the game runs in real time until interrupted)\n"
           "  --data-dir DIR    folder of saved data (default $XDG_DATA_HOME/qxgame,\n"
           "                    else ~/.local/share/qxgame)\n"
           "  --script FILE     play a driver script on the virtual clock, then exit\n"
           "  --trace FILE      write every bus broadcast and every window opened or closed\n"
           "                    to FILE as JSON Lines, as the run goes\n"
           "  --ads succeed|fail|late\n"
           "                    how rewarded and interstitial advertisements end off the\n"
           "                    device (default succeed: at once, with success)\n"
           "  --window          draw the game in a window; the mouse is the finger (with\n"
           "                    --script or --frames the window only shows the run)\n"
           "  --headless        no window (the default; undoes an earlier --window)\n"
           "  --size WxH        the window's size in pixels (default 405x720)\n"
           "  --screenshot FILE write a PNG of the last frame when the run ends (needs --window)\n"
           "  --login           open the login window (id 225) and lead the road of the online\n"
           "                    service: account login, server choice, version check and\n"
           "                    resource update, game-server login and the long connection\n"
           "                    to the battle server of the settings\n"
           "  --help            print this text and exit\n"
           "\n"
           "Script commands, one a line (# starts a comment); times in seconds of virtual\n"
           "time, points in screen pixels from the bottom-left corner, EVENT a bus event by\n"
           "name (GAME_START), WINDOW_ID a window id (250) or * for every open window, top\n"
           "first; WIDGET a path below the window (Buttons/ClaimBtn) or a bare name, found\n"
           "anywhere below it (with *, also outside the windows); while requests, downloads,\n"
           "unpacking or a long connection are pending, frames keep to the wall clock:\n" +
           ScriptCommandsHelp() +
           "\n"
           "Exit status: 0 done (also when the window was closed), 1 cannot start (or the\n"
           "last screenshot cannot be written), 2 bad command line, 3 a script line failed\n"
           "(its line number, the command and why go to stderr).\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
    // Remembers that --size was given; window_size alone cannot tell, since it starts with a
    // usable default and --size 405x720 would look the same.
    bool sized = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> value;
        // Splits "--name=value" at the first '=', so "--trace=a=b" gives the value "a=b". A word
        // that does not start with "--" stays whole.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Gives the option's value: the part after '=' if there was one, even an empty one, else
        // the next argument. Taking the next argument moves i, so the loop does not read it again
        // as an option. Call it at most once for an option, as a second call could take a further
        // argument.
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
            // Parsing goes on after --help, so a bad argument later in the line still ends in an
            // error.
            options.help = true;
        } else if (arg == "--login") {
            options.login = true;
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
        } else if (std::filesystem::path* path = arg == "--data-dir" ? &options.data_dir
                                                 : arg == "--script" ? &options.script
                                                 : arg == "--trace"  ? &options.trace
                                                                     : nullptr) {
            // The condition above chose the field to fill; for other options the pointer is null
            // and the chain goes on to the next test.
            auto text = take_value();
            // An empty path is refused because an empty field already has a meaning: no script, no
            // trace, or the default data folder.
            if (!text || text->empty()) {
                return {std::nullopt,
                        arg + (arg == "--data-dir" ? " needs a folder" : " needs a file")};
            }
            *path = *text;
        } else if (arg == "--ads") {
            auto text = take_value();
            // A missing value and an unknown word both leave ads unset, so one test and one
            // message serve both.
            options.ads = text ? OffDeviceAdsNamed(*text) : std::nullopt;
            if (!options.ads) {
                return {std::nullopt, "--ads takes succeed, fail or late"};
            }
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
            // Quotes args[i] and not arg, which has lost its "=value" part. No value was taken on
            // this path, so i still points at the option itself.
            return {std::nullopt, "unknown option '" + args[i] + "'"};
        }
    }
    // Checked after the loop so that order does not matter: "--size 800x600 --window" passes,
    // while "--window --size 800x600 --headless" is refused because the last switch turned the
    // window off. When both window-only options are present, the message names --size.
    if (!options.window && (sized || !options.screenshot.empty())) {
        return {std::nullopt, std::string(sized ? "--size" : "--screenshot") +
                                  " needs --window: only the window draws"};
    }
    // An empty path here means that no --data-dir was given. The default can be empty too, so a
    // successful result does not promise a folder.
    if (options.data_dir.empty()) {
        options.data_dir = DefaultDataDir();
    }
    return {options, ""};
}

}  // namespace app
