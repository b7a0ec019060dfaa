#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/qx_macro.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace app {

// One line of a driver script, parsed. Which members count depends on `kind` (see
// ParseScript for the commands). Plain data.
struct ScriptCommand {
    enum class Kind {
        Wait,         // seconds
        Until,        // event, seconds (the limit)
        UntilWindow,  // window, seconds
        UntilClosed,  // window, seconds
        Tap,          // window, widget
        TryTap,       // window, widget
        Type,         // window, widget, typed
        UntilShown,   // window, widget, seconds
        Press,        // from
        Move,         // from
        Release,
        Drag,        // from, to, seconds
        TapEvery,    // window, widget, period, seconds
        TapUntil,    // event, window, widget, period, seconds
        On,          // event, then
        Off,         // event
        Ads,         // ads
        Focus,       // focus
        Screenshot,  // file
        Quit,
    };

    Kind kind = Kind::Quit;
    int line = 0;      // 1-based line of the script
    std::string text;  // the command as written, without its comment
    core::QxMacro event = core::QxMacro::MAX;
    std::optional<int32_t> window;  // none: "*", every open window
    std::string widget;
    std::string file;
    std::string typed;  // the text of `type`, which `text` does not repeat
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    double seconds = 0;
    double period = 0;
    platform::OffDeviceAds ads = platform::OffDeviceAds::Succeed;
    bool focus = false;                         // `focus on`
    std::shared_ptr<const ScriptCommand> then;  // the command an `on` runs
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Where a script does not parse: the line (1-based), the line's text and why.
struct ScriptError {
    int line = 0;
    std::string text;
    std::string why;
};

// The limit of `until`, `until-window` and `until-closed` when the line gives none.
inline constexpr double kDefaultUntilSeconds = 60;

// How off-device advertisements end, by the word that scripts and the command line use:
// "succeed", "fail" or "late"; nothing for any other word.
std::optional<platform::OffDeviceAds> OffDeviceAdsNamed(std::string_view word);

// Reads a script: one command a line, words separated by blanks, `#` to the end of the line a
// comment, blank lines ignored, a UTF-8 byte-order mark at the start passed over. The commands and
// their arguments are those of ScriptCommandForms (app/driver/script_grammar.h). Numbers are
// decimal (locale-free); times are seconds >= 0 (a period > 0); screen points are pixels; EVENT is
// a bus event by its name
// ("GAME_START"); WINDOW_ID a window id by number or enumerator name, or `*`.
// `type` joins the words after the widget by one blank (a text cannot hold "#"); its command
// text gives only the text's length, so a typed password reaches no trace or error line.
// An `on` command may run any command but another `on`. Returns nothing with `error` set at
// the first line that does not parse. The command texts and the error's text and reason are
// Printable; a `type` line's text is never in them, whether the line parses or not.
std::optional<Script> ParseScript(std::string_view text, ScriptError* error);

// The most bytes a script file may hold.
inline constexpr size_t kMaxScriptBytes = 1 << 20;

// The text of the script file at `path`; nothing, with `why`, when it is no regular file (a
// folder, a pipe, a device), cannot be read or holds more than kMaxScriptBytes.
std::optional<std::string> ReadScriptFile(const std::filesystem::path& path, std::string* why);

// `text` fit to be echoed on one line of a terminal or a log: bytes below 0x20, 0x7f and
// every byte from 0x80 written as \xNN and a backslash as \\, cut after `most` bytes of the
// input with "..." added.
std::string Printable(std::string_view text, size_t most = 160);

}  // namespace app
