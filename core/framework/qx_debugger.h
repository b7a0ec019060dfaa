#pragma once

#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The program's own diagnostics facade: every line handed to it is dropped, so the program stays
// silent; only a sink installed by a test sees the lines. Lines that must reach a person
// go to the engine log instead. Safe to call from any thread.
class QxDebugger {
  public:
    QxDebugger() = delete;

    enum class Level { Log, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Log(std::string_view text) { Write(Level::Log, text); }
    static void LogWarning(std::string_view text) { Write(Level::Warning, text); }
    static void LogError(std::string_view text) { Write(Level::Error, text); }

    // The same, with "{0}", "{1}", ... in `format` replaced by the arguments (written as by
    // operator<<); a placeholder without an argument stays as it is. Formats only while a
    // sink is installed.
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        WriteFormat(Level::Log, format, args...);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        WriteFormat(Level::Warning, format, args...);
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        WriteFormat(Level::Error, format, args...);
    }

    // "<log>, time: HH:MM:SS, mill=<milliseconds>" and a line feed, in local time.
    static std::string GetLogStr(std::string_view log);

    // Receives every line instead of dropping it, for tests; an empty sink drops them again.
    // Called under a lock, so the sink must not log through QxDebugger itself.
    using Sink = std::function<void(const Line&)>;
    // Installs `sink` and returns the one it replaces.
    static Sink SetSink(Sink sink);

  private:
    static void Write(Level level, std::string_view text);
    static bool HasSink();
    static std::string Substitute(std::string_view format, const std::vector<std::string>& args);

    template <class T>
    static std::string ToText(const T& value) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value;
        return out.str();
    }

    template <class... Args>
    static void WriteFormat(Level level, std::string_view format, const Args&... args) {
        if (!HasSink()) {
            return;
        }
        std::vector<std::string> texts;
        (texts.push_back(ToText(args)), ...);
        Write(level, Substitute(format, texts));
    }
};

}  // namespace core
