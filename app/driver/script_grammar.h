#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/driver/script.h"

namespace app {

// What one argument of a script command is, and which member of ScriptCommand it fills.
enum class ScriptArg {
    Seconds,    // seconds >= 0: `seconds`
    Period,     // seconds > 0: `period`
    Event,      // a bus event by name: `event`
    OpenId,     // a window id by number or enumerator name: `window`
    AnyWindow,  // the same or "*", every open window: `window`
    Widget,     // a path or a bare name below the window: `widget`
    From,       // two numbers, a screen point: `from`
    To,         // two numbers, a screen point: `to`
    Text,       // every word left, joined by one blank: `typed`
    Command,    // every word left, another command: `then`
    Ads,        // succeed, fail or late: `ads`
    Focus,      // on or off: `focus`
    File,       // a file name: `file`
};

struct ScriptArgForm {
    ScriptArg arg;
    std::string_view shown;  // how the synopsis writes it ("SECONDS", "X0 Y0")
    bool optional = false;   // only a last Seconds may be left out (kDefaultUntilSeconds)
};

// One command of the script language: the parser reads its arguments by `args`, and --help
// prints its synopsis and `help`.
struct ScriptCommandForm {
    std::string_view name;
    ScriptCommand::Kind kind;
    std::span<const ScriptArgForm> args;
    std::string_view help;  // one sentence for --help, no line breaks
};

// Every command, in the order --help lists them.
std::span<const ScriptCommandForm> ScriptCommandForms();

// The command named `name`, or nullptr.
const ScriptCommandForm* FindScriptCommandForm(std::string_view name);

// "until EVENT [SECONDS]".
std::string Synopsis(const ScriptCommandForm& form);

// The commands as --help lists them: each synopsis with its help text beside or below it,
// wrapped to 80 columns.
std::string ScriptCommandsHelp();

}  // namespace app
