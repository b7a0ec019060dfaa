/*
 * Holds the script language as data: small argument lists, and one table that ties each command
 * name to its kind, its arguments and its help text. The lookup by name, the synopsis and the help
 * listing all read that table, so a change to an entry shows in all three. The table and the lists
 * have static storage, which keeps the returned spans and pointers valid. The order of the
 * arguments in a list is also the order in which the synopsis prints them.
 */
#include "app/driver/script_grammar.h"

#include <array>

namespace app {
namespace {

using Kind = ScriptCommand::Kind;
using A = ScriptArg;

// Shared by the `until` commands; the final `true` makes it optional, so it must stay the last
// argument of a list.
constexpr ScriptArgForm kLimit{A::Seconds, "SECONDS", true};

constexpr std::array<ScriptArgForm, 1> kWait{{{A::Seconds, "SECONDS"}}};
constexpr std::array<ScriptArgForm, 2> kUntil{{{A::Event, "EVENT"}, kLimit}};
// Takes OpenId and not AnyWindow: the driver reads the window id of these commands without testing
// it, so "*" must not be possible here.
constexpr std::array<ScriptArgForm, 2> kUntilWindow{{{A::OpenId, "ID"}, kLimit}};
constexpr std::array<ScriptArgForm, 2> kTap{{{A::AnyWindow, "WINDOW_ID"}, {A::Widget, "WIDGET"}}};
constexpr std::array<ScriptArgForm, 3> kType{
    {{A::AnyWindow, "WINDOW_ID"}, {A::Widget, "WIDGET"}, {A::Text, "TEXT"}}};
constexpr std::array<ScriptArgForm, 3> kUntilShown{
    {{A::AnyWindow, "WINDOW_ID"}, {A::Widget, "WIDGET"}, kLimit}};
// One argument that stands for two numbers, which is why its shown text has two words.
constexpr std::array<ScriptArgForm, 1> kPoint{{{A::From, "X Y"}}};
constexpr std::array<ScriptArgForm, 3> kDrag{
    {{A::From, "X0 Y0"}, {A::To, "X1 Y1"}, {A::Seconds, "SECONDS"}}};
constexpr std::array<ScriptArgForm, 4> kTapEvery{{{A::AnyWindow, "WINDOW_ID"},
                                                  {A::Widget, "WIDGET"},
                                                  {A::Period, "PERIOD"},
                                                  {A::Seconds, "SECONDS"}}};
constexpr std::array<ScriptArgForm, 5> kTapUntil{{{A::Event, "EVENT"},
                                                  {A::AnyWindow, "WINDOW_ID"},
                                                  {A::Widget, "WIDGET"},
                                                  {A::Period, "PERIOD"},
                                                  {A::Seconds, "SECONDS"}}};
// The command takes all the words that are left, so nothing can follow it in the list.
constexpr std::array<ScriptArgForm, 2> kOn{{{A::Event, "EVENT"}, {A::Command, "COMMAND..."}}};
constexpr std::array<ScriptArgForm, 1> kOff{{{A::Event, "EVENT"}}};
constexpr std::array<ScriptArgForm, 1> kAds{{{A::Ads, "succeed|fail|late"}}};
constexpr std::array<ScriptArgForm, 1> kFocus{{{A::Focus, "on|off"}}};
constexpr std::array<ScriptArgForm, 1> kFile{{{A::File, "FILE"}}};

// The size is written out and must grow with the list: too many entries do not compile, while too
// few leave entries with empty names. The "60 s" in the help texts is plain text and does not
// follow the default limit. Empty braces mean a command without arguments.
const std::array<ScriptCommandForm, 20> kForms{{
    {"wait", Kind::Wait, kWait, "run frames for that long"},
    {"until", Kind::Until, kUntil, "run until EVENT is broadcast (limit 60 s)"},
    {"until-window", Kind::UntilWindow, kUntilWindow, "run until the window is open (limit 60 s)"},
    {"until-closed", Kind::UntilClosed, kUntilWindow,
     "run until the window is closed (limit 60 s)"},
    {"tap", Kind::Tap, kTap, "tap the widget and run one frame"},
    {"try-tap", Kind::TryTap, kTap,
     "the same; a widget that is not there is only noted in the trace"},
    {"type", Kind::Type, kType,
     "set an input field's text as typing would and run one frame (the text is never traced)"},
    {"until-shown", Kind::UntilShown, kUntilShown, "run until the widget is shown (limit 60 s)"},
    {"press", Kind::Press, kPoint, "put the finger down and run one frame"},
    {"move", Kind::Move, kPoint, "move the finger and run one frame"},
    {"release", Kind::Release, {}, "lift the finger and run one frame"},
    {"drag", Kind::Drag, kDrag, "press, move evenly, release"},
    {"tap-every", Kind::TapEvery, kTapEvery, "tap every PERIOD; ends early when the window closes"},
    {"tap-until", Kind::TapUntil, kTapUntil, "tap every PERIOD until EVENT is broadcast"},
    {"on", Kind::On, kOn, "from now on run COMMAND each time EVENT comes"},
    {"off", Kind::Off, kOff, "stop doing so"},
    {"ads", Kind::Ads, kAds, "how the next advertisements end"},
    {"focus", Kind::Focus, kFocus, "the app gains or loses focus, as a window would tell it"},
    {"screenshot", Kind::Screenshot, kFile,
     "write a PNG of the frame as it is now (needs --window; runs no frame)"},
    {"quit", Kind::Quit, {}, "stop here"},
}};

constexpr size_t kSynopsisColumn = 32;
constexpr size_t kWidth = 80;

// Appends `text` in lines of at most kWidth columns, every line after the first indented to the
// description column; the first continues where `out` stands.
void Wrap(std::string& out, std::string_view text) {
    // Counts the characters after the last line break. Without a break rfind() gives npos, and
    // adding 1 wraps it to 0, so the whole string counts.
    size_t column = out.size() - (out.rfind('\n') + 1);
    size_t at = 0;
    bool first_word = true;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(at, end - at);
        // The 1 is the blank before the word: at column 75 a word of 4 letters ends at 80 and
        // fits, one of 5 goes to the next line. The first word stays where it is, and a word too
        // long for a line is not split.
        if (!first_word && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(kSynopsisColumn, ' ');
            column = kSynopsisColumn;
        } else if (!first_word) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first_word = false;
        // Steps over the blank. After the last word this lies one past the end, which ends the
        // loop.
        at = end + 1;
    }
    out += '\n';
}

}  // namespace

std::span<const ScriptCommandForm> ScriptCommandForms() {
    return kForms;
}

// Needs the exact name, in the same case. The result points into the static table, so callers may
// keep it.
const ScriptCommandForm* FindScriptCommandForm(std::string_view name) {
    for (const ScriptCommandForm& form : kForms) {
        if (form.name == name) {
            return &form;
        }
    }
    return nullptr;
}

// Optional arguments get square brackets; a command without arguments gives just its name.
std::string Synopsis(const ScriptCommandForm& form) {
    std::string text(form.name);
    for (const ScriptArgForm& arg : form.args) {
        text += ' ';
        text += arg.optional ? "[" + std::string(arg.shown) + "]" : std::string(arg.shown);
    }
    return text;
}

std::string ScriptCommandsHelp() {
    std::string help;
    for (const ScriptCommandForm& form : kForms) {
        help += "  " + Synopsis(form);
        // The 2 keeps at least two blanks before the help text. "  wait SECONDS" is 14 wide, so 18
        // blanks fill it up to column 32. "  tap-every WINDOW_ID WIDGET PERIOD SECONDS" is 43
        // wide, so its help starts on the next line. Either way Wrap() begins at the description
        // column, which it relies on for its first line.
        if (help.size() - (help.rfind('\n') + 1) + 2 > kSynopsisColumn) {
            help += '\n';
            help.append(kSynopsisColumn, ' ');
        } else {
            help.append(kSynopsisColumn - (help.size() - (help.rfind('\n') + 1)), ' ');
        }
        Wrap(help, form.help);
    }
    return help;
}

}  // namespace app
