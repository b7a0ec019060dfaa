#include "app/driver/script.h"

#include <charconv>
#include <cmath>

#include "core/windows/qx_window_id.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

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

std::optional<double> Number(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> WindowIdByName(std::string_view word) {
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
    CommandReader(const std::vector<std::string_view>& words, std::string* why)
        : words_(words), why_(why) {}

    bool Count(size_t least, size_t most) {
        const size_t args = words_.size() - 1;
        if (args < least || args > most) {
            const std::string wanted = least == most
                                           ? std::to_string(least)
                                           : std::to_string(least) + " to " + std::to_string(most);
            return Fail(std::string(words_[0]) + " takes " + wanted + " argument" +
                        (most == 1 ? "" : "s") + ", not " + std::to_string(args));
        }
        return true;
    }
    bool Has(size_t i) const { return i < words_.size(); }

    bool Seconds(size_t i, double& out, bool positive = false) {
        std::optional<double> v = Number(words_[i]);
        if (!v || *v < 0 || (positive && *v == 0)) {
            return Fail("'" + std::string(words_[i]) + "' is not a number of seconds" +
                        (positive ? " above 0" : " >= 0"));
        }
        out = *v;
        return true;
    }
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
        if (w == "*" && any_allowed) {
            out.reset();
            return true;
        }
        int32_t id = 0;
        auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), id);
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
    bool Fail(std::string why) {
        *why_ = std::move(why);
        return false;
    }

  private:
    const std::vector<std::string_view>& words_;
    std::string* why_;
};

bool ReadCommand(const std::vector<std::string_view>& words, bool in_handler, ScriptCommand& c,
                 std::string* why) {
    CommandReader r(words, why);
    const std::string_view name = words[0];
    c.text = Join(words);
    if (name == "wait") {
        c.kind = Kind::Wait;
        return r.Count(1, 1) && r.Seconds(1, c.seconds);
    }
    if (name == "until") {
        c.kind = Kind::Until;
        c.seconds = kDefaultUntilSeconds;
        return r.Count(1, 2) && r.Event(1, c.event) && (!r.Has(2) || r.Seconds(2, c.seconds));
    }
    if (name == "until-window" || name == "until-closed") {
        c.kind = name == "until-window" ? Kind::UntilWindow : Kind::UntilClosed;
        c.seconds = kDefaultUntilSeconds;
        return r.Count(1, 2) && r.Window(1, c.window, false) &&
               (!r.Has(2) || r.Seconds(2, c.seconds));
    }
    if (name == "tap" || name == "try-tap") {
        c.kind = name == "tap" ? Kind::Tap : Kind::TryTap;
        if (!r.Count(2, 2) || !r.Window(1, c.window, true)) {
            return false;
        }
        c.widget = words[2];
        return true;
    }
    if (name == "type") {
        c.kind = Kind::Type;
        if (words.size() < 4) {
            return r.Fail("type takes a window, a widget and a text");
        }
        if (!r.Window(1, c.window, true)) {
            return false;
        }
        c.widget = words[2];
        c.typed = Join(words, 3);
        c.text = Join({words.begin(), words.begin() + 3}) + " <" + std::to_string(c.typed.size()) +
                 " bytes>";
        return true;
    }
    if (name == "until-shown") {
        c.kind = Kind::UntilShown;
        c.seconds = kDefaultUntilSeconds;
        if (!r.Count(2, 3) || !r.Window(1, c.window, true)) {
            return false;
        }
        c.widget = words[2];
        return !r.Has(3) || r.Seconds(3, c.seconds);
    }
    if (name == "press" || name == "move") {
        c.kind = name == "press" ? Kind::Press : Kind::Move;
        return r.Count(2, 2) && r.Pixels(1, c.from);
    }
    if (name == "release") {
        c.kind = Kind::Release;
        return r.Count(0, 0);
    }
    if (name == "drag") {
        c.kind = Kind::Drag;
        return r.Count(5, 5) && r.Pixels(1, c.from) && r.Pixels(3, c.to) && r.Seconds(5, c.seconds);
    }
    if (name == "tap-every") {
        c.kind = Kind::TapEvery;
        if (!r.Count(4, 4) || !r.Window(1, c.window, true)) {
            return false;
        }
        c.widget = words[2];
        return r.Seconds(3, c.period, true) && r.Seconds(4, c.seconds);
    }
    if (name == "tap-until") {
        c.kind = Kind::TapUntil;
        if (!r.Count(5, 5) || !r.Event(1, c.event) || !r.Window(2, c.window, true)) {
            return false;
        }
        c.widget = words[3];
        return r.Seconds(4, c.period, true) && r.Seconds(5, c.seconds);
    }
    if (name == "on") {
        c.kind = Kind::On;
        if (in_handler) {
            return r.Fail("an 'on' command cannot run another 'on'");
        }
        if (words.size() < 3) {
            return r.Fail("on takes an event and a command");
        }
        if (!r.Event(1, c.event)) {
            return false;
        }
        auto then = std::make_shared<ScriptCommand>();
        then->line = c.line;
        std::vector<std::string_view> rest(words.begin() + 2, words.end());
        if (!ReadCommand(rest, true, *then, why)) {
            return false;
        }
        c.then = std::move(then);
        return true;
    }
    if (name == "off") {
        c.kind = Kind::Off;
        return r.Count(1, 1) && r.Event(1, c.event);
    }
    if (name == "ads") {
        c.kind = Kind::Ads;
        if (!r.Count(1, 1)) {
            return false;
        }
        std::optional<platform::OffDeviceAds> ads = OffDeviceAdsNamed(words[1]);
        if (!ads) {
            return r.Fail("ads takes succeed, fail or late, not '" + std::string(words[1]) + "'");
        }
        c.ads = *ads;
        return true;
    }
    if (name == "screenshot") {
        c.kind = Kind::Screenshot;
        if (!r.Count(1, 1)) {
            return false;
        }
        c.file = words[1];
        return true;
    }
    if (name == "quit") {
        c.kind = Kind::Quit;
        return r.Count(0, 0);
    }
    return r.Fail("unknown command '" + std::string(name) + "'");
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

std::optional<Script> ParseScript(std::string_view text, ScriptError* error) {
    Script script;
    int line_number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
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
        if (!ReadCommand(words, false, command, &why)) {
            if (error != nullptr) {
                *error = {line_number, Join(words), why};
            }
            return std::nullopt;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace app
