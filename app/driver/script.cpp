/*
 * Turns script text into a list of commands, or into one error for the first bad line. ParseScript
 * cuts the text into lines and words; ReadCommand looks up the form of the command, checks the
 * number of words and has ReadArg fill in the fields one argument at a time. The words are views
 * into the script text, which must stay alive during the parse, while the finished commands own
 * copies. A failing step writes its reason to the shared `why` string and returns false, and its
 * callers pass that on unchanged.
 */
#include "app/driver/script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "app/driver/script_grammar.h"
#include "core/windows/qx_window_id.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// Splits at runs of blanks and never yields an empty word. The carriage return counts as a blank,
// so lines ending in CR LF parse like those ending in LF.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            break;
        }
        size_t end = line.find_first_of(" \t\r", at);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Joins the words from index `from` on with one blank between them, whatever spacing the line had.
std::string Join(const std::vector<std::string_view>& words, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        if (!text.empty()) {
            text += ' ';
        }
        text += words[i];
    }
    return text;
}

// The command as echoed in traces and error lines: a `type` command's text is replaced by its
// length (all the words after `type` when the line is too short to tell the text apart).
std::string CommandText(const std::vector<std::string_view>& words) {
    if (words[0] == "type") {
        // With four words or more the window and widget can be shown: "type 250 Name abc def"
        // becomes "type 250 Name <7 bytes>". A shorter line, such as "type abc", hides everything
        // after the command and becomes "type <3 bytes>".
        const size_t kept = words.size() >= 4 ? 3 : 1;
        const std::string typed = Join(words, kept);
        return Printable(Join({words.begin(), words.begin() + static_cast<std::ptrdiff_t>(kept)})) +
               " <" + std::to_string(typed.size()) + " bytes>";
    }
    // Recurses past the event so that a `type` run by an `on` is masked as well. At least three
    // words are needed, or the inner call would get an empty list and read words[0] from it.
    if (words[0] == "on" && words.size() >= 3) {
        return Printable(Join({words.begin(), words.begin() + 2})) + " " +
               CommandText({words.begin() + 2, words.end()});
    }
    return Printable(Join(words));
}

std::optional<double> Number(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The finite test is needed because from_chars also reads "inf" and "nan" as numbers.
    // Comparing ptr with the end refuses leftovers, as in "1.5s".
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> WindowIdByName(std::string_view word) {
// Expands to one comparison for each entry of QX_WINDOW_IDS, so an entry added to that list is
// understood here without further change.
#define QX_WINDOW_ID_MATCH(name, value) \
    if (word == #name) {                \
        return value;                   \
    }
    QX_WINDOW_IDS(QX_WINDOW_ID_MATCH)
#undef QX_WINDOW_ID_MATCH
    return std::nullopt;
}

// Reads the words of one command; `why` says what is wrong.
class CommandReader {
  public:
    // Keeps a reference to the words and the pointer to `why`, so both must outlive the reader.
    CommandReader(const std::vector<std::string_view>& words, std::string* why)
        : words_(words), why_(why) {}

    bool Count(size_t least, size_t most, const std::string& synopsis) {
        // The command's own name is not an argument. The list must hold at least that name, or the
        // subtraction would wrap around.
        const size_t args = words_.size() - 1;
        if (args < least || args > most) {
            const std::string wanted = most == SIZE_MAX ? std::to_string(least) + " or more"
                                       : least == most
                                           ? std::to_string(least)
                                           : std::to_string(least) + " to " + std::to_string(most);
            return Fail(std::string(words_[0]) + " takes " + wanted + " argument" +
                        (most == 1 ? "" : "s") + ", not " + std::to_string(args) + ": " + synopsis);
        }
        return true;
    }
    // Writes `out` only on success, as do the other readers here, so a default set beforehand
    // survives until a good value replaces it.
    bool Seconds(size_t i, double& out, bool positive = false) {
        std::optional<double> v = Number(words_[i]);
        if (!v || *v < 0 || (positive && *v == 0)) {
            return Fail("'" + std::string(words_[i]) + "' is not a number of seconds" +
                        (positive ? " above 0" : " >= 0"));
        }
        out = *v;
        return true;
    }
    // Takes two words, i and i + 1, so the caller must have counted them first. Negative
    // coordinates are accepted.
    bool Pixels(size_t i, glm::vec2& out) {
        std::optional<double> x = Number(words_[i]);
        std::optional<double> y = Number(words_[i + 1]);
        if (!x || !y) {
            return Fail("'" + std::string(words_[i]) + " " + std::string(words_[i + 1]) +
                        "' is not a screen point");
        }
        out = {static_cast<float>(*x), static_cast<float>(*y)};
        return true;
    }
    bool Event(size_t i, core::QxMacro& out) {
        std::optional<core::QxMacro> e = core::QxMacroFromName(words_[i]);
        if (!e) {
            return Fail("no event is named '" + std::string(words_[i]) + "'");
        }
        out = *e;
        return true;
    }
    bool Window(size_t i, std::optional<int32_t>& out, bool any_allowed) {
        std::string_view w = words_[i];
        // An unset id stands for every open window. Where that is not allowed, "*" falls through,
        // is neither a number nor a name, and ends in the error below.
        if (w == "*" && any_allowed) {
            out.reset();
            return true;
        }
        int32_t id = 0;
        auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), id);
        // A number must fill the whole word and is not checked against the known ids. Anything
        // else, even a word that starts with digits, is looked up as a name.
        if (ec == std::errc() && ptr == w.data() + w.size()) {
            out = id;
            return true;
        }
        if (std::optional<int32_t> named = WindowIdByName(w)) {
            out = named;
            return true;
        }
        return Fail("'" + std::string(w) + "' is not a window id" + (any_allowed ? " or *" : ""));
    }
    // Returns false so that a check can record its reason and give up in one return statement.
    bool Fail(std::string why) {
        *why_ = std::move(why);
        return false;
    }

  private:
    const std::vector<std::string_view>& words_;
    std::string* why_;
};

// How many words the arguments take: `least` without the optional ones, `most` with them
// (SIZE_MAX when the last takes every word left).
void WordCounts(const ScriptCommandForm& form, size_t& least, size_t& most) {
    least = 0;
    most = 0;
    for (const ScriptArgForm& arg : form.args) {
        // A screen point takes two words, so a form with From, To and optional seconds gives least
        // 4 and most 5.
        const size_t words = arg.arg == ScriptArg::From || arg.arg == ScriptArg::To ? 2 : 1;
        if (arg.arg == ScriptArg::Text || arg.arg == ScriptArg::Command) {
            least += 1;
            // Such an argument needs one word and then takes all the rest. It has to be the last
            // of its form: adding to `most` afterwards would wrap past SIZE_MAX to a small number.
            most = SIZE_MAX;
            continue;
        }
        if (!arg.optional) {
            least += words;
        }
        most += words;
    }
}

// Declared ahead because ReadArg calls it for the command inside an `on`, while ReadCommand itself
// calls ReadArg.
bool ReadCommand(const std::vector<std::string_view>& words, bool in_handler, ScriptCommand& c,
                 std::string* why);

// Reads the argument `form` at words[at]; `at` moves past what it took.
bool ReadArg(const ScriptArgForm& form, const std::vector<std::string_view>& words, size_t& at,
             ScriptCommand& c, CommandReader& r, std::string* why) {
    // Here i is the word to read and `at` is already one past it; the cases that take more words
    // move `at` further.
    const size_t i = at++;
    switch (form.arg) {
        case ScriptArg::Seconds:
            return r.Seconds(i, c.seconds);
        case ScriptArg::Period:
            return r.Seconds(i, c.period, true);
        case ScriptArg::Event:
            return r.Event(i, c.event);
        case ScriptArg::OpenId:
        case ScriptArg::AnyWindow:
            return r.Window(i, c.window, form.arg == ScriptArg::AnyWindow);
        case ScriptArg::Widget:
            c.widget = words[i];
            return true;
        case ScriptArg::From:
        case ScriptArg::To:
            ++at;
            return r.Pixels(i, form.arg == ScriptArg::From ? c.from : c.to);
        case ScriptArg::Text:
            // Marks every word as taken, which ends the argument loop in ReadCommand.
            at = words.size();
            c.typed = Join(words, i);
            // The typed text (a password, perhaps) is never repeated: only its length.
            c.text = Join({words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i)}) + " <" +
                     std::to_string(c.typed.size()) + " bytes>";
            return true;
        case ScriptArg::Command: {
            at = words.size();
            auto then = std::make_shared<ScriptCommand>();
            // The inner command gets the line number of its `on`, as both stand on the same script
            // line.
            then->line = c.line;
            // ReadCommand expects the command's name at index 0, so the remaining words are copied
            // to a list of their own. It cannot be empty, since ReadCommand calls ReadArg only
            // while words are left.
            std::vector<std::string_view> rest(words.begin() + static_cast<std::ptrdiff_t>(i),
                                               words.end());
            // The inner call writes to the same `why`, so its reason reaches the caller without
            // being wrapped or replaced.
            if (!ReadCommand(rest, true, *then, why)) {
                return false;
            }
            c.then = std::move(then);
            return true;
        }
        case ScriptArg::Ads: {
            std::optional<platform::OffDeviceAds> ads = OffDeviceAdsNamed(words[i]);
            if (!ads) {
                return r.Fail("ads takes succeed, fail or late, not '" + std::string(words[i]) +
                              "'");
            }
            c.ads = *ads;
            return true;
        }
        case ScriptArg::Focus:
            if (words[i] != "on" && words[i] != "off") {
                return r.Fail("focus takes on or off, not '" + std::string(words[i]) + "'");
            }
            c.focus = words[i] == "on";
            return true;
        case ScriptArg::File:
            c.file = words[i];
            return true;
    }
    // Each listed case returns by itself; this catches an argument kind that has no case above.
    return r.Fail("unknown argument");
}

bool ReadCommand(const std::vector<std::string_view>& words, bool in_handler, ScriptCommand& c,
                 std::string* why) {
    CommandReader r(words, why);
    const std::string_view name = words[0];
    const ScriptCommandForm* form = FindScriptCommandForm(name);
    if (form == nullptr) {
        return r.Fail("unknown command '" + std::string(name) + "'");
    }
    c.kind = form->kind;
    c.text = CommandText(words);
    // Must come before the arguments are read, because a given time overwrites it.
    c.seconds = kDefaultUntilSeconds;  // the limit when an optional one is left out
    // Refusing the inner `on` before its arguments are read keeps the recursion through ReadArg
    // one level deep.
    if (in_handler && form->kind == Kind::On) {
        return r.Fail("an 'on' command cannot run another 'on'");
    }
    size_t least = 0;
    size_t most = 0;
    WordCounts(*form, least, most);
    // The count is checked before any argument is read; the readers index into the words without
    // testing the bounds themselves.
    if (!r.Count(least, most, Synopsis(*form))) {
        return false;
    }
    size_t at = 1;
    for (const ScriptArgForm& arg : form->args) {
        if (at >= words.size()) {
            break;  // an optional one left out
        }
        if (!ReadArg(arg, words, at, c, r, why)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<platform::OffDeviceAds> OffDeviceAdsNamed(std::string_view word) {
    if (word == "succeed") {
        return platform::OffDeviceAds::Succeed;
    }
    if (word == "fail") {
        return platform::OffDeviceAds::Fail;
    }
    if (word == "late") {
        return platform::OffDeviceAds::Late;
    }
    return std::nullopt;
}

// Escapes byte by byte, so a tab becomes \x09 and a two-byte UTF-8 letter becomes two \xNN groups.
// The limit counts input bytes, so the result can be up to four times as long, plus the dots.
std::string Printable(std::string_view text, size_t most) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && i < most; ++i) {
        // Without the unsigned type, bytes from 0x80 could be negative where char is signed, and
        // the shift below would give a wrong index into kHex.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (text.size() > most) {
        out += "...";
    }
    return out;
}

std::optional<std::string> ReadScriptFile(const std::filesystem::path& path, std::string* why) {
    const std::string name = "script '" + Printable(path.string(), 400) + "'";
    std::error_code error;
    // The kind of file is checked before it is opened, since opening a pipe can block until
    // something writes to it. Symbolic links are followed, so a link to a regular file passes.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        *why = "cannot read " + name + ": it does not exist";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *why = "cannot read " + name + ": it is no regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read " + name;
        return std::nullopt;
    }
    // Asks for one byte more than the limit: a file of exactly kMaxScriptBytes leaves that byte
    // unused, while a longer one fills it and is refused without reading the rest.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case here,
    // so only bad() counts as an error and gcount() gives the true length.
    if (in.bad()) {
        *why = "cannot read " + name;
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        *why = name + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

std::optional<Script> ParseScript(std::string_view text, ScriptError* error) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte-order mark is no part of the first command
    }
    Script script;
    int line_number = 0;
    size_t at = 0;
    // The step to end + 1 carries `at` past text.size() after the last line, which ends the loop.
    // A text ending in a newline gives one more empty line, which is skipped.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++line_number;
        // The comment starts at the first '#' even inside a word: "tap 250 a#b" is read as "tap
        // 250 a".
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        ScriptCommand command;
        command.line = line_number;
        std::string why;
        // One bad line rejects the whole script, and the commands read so far are dropped. The
        // reason may quote words of the script, so it is made printable and cut before it is
        // handed out.
        if (!ReadCommand(words, false, command, &why)) {
            if (error != nullptr) {
                *error = {line_number, CommandText(words), Printable(why, 240)};
            }
            return std::nullopt;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace app
