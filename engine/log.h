#pragma once

#include <string>
#include <string_view>
#include <vector>

// The engine log: the few diagnostics that must reach a person. Lines go to stderr as
// "[info] ...", "[warning] ..." or "[error] ..."; while a LogCapture is alive they go to it
// instead. Safe to call from any thread.
namespace engine::log {

enum class Level { Info, Warning, Error };

struct Entry {
    Level level;
    std::string text;
};

void Write(Level level, std::string_view text);
inline void Info(std::string_view text) {
    Write(Level::Info, text);
}
inline void Warning(std::string_view text) {
    Write(Level::Warning, text);
}
inline void Error(std::string_view text) {
    Write(Level::Error, text);
}

// Collects every line written while it is alive (the newest capture wins when several are
// alive), for tests. Create and destroy it on one thread; reading is safe from any thread.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Returns a copy of the lines captured so far, oldest first.
    std::vector<Entry> Entries() const;
    // Returns true when a captured line of this level contains `fragment`.
    bool Contains(Level level, std::string_view fragment) const;
    // Returns how many lines of this level were captured.
    size_t Count(Level level) const;

  private:
    friend void Write(Level, std::string_view);
    Capture* previous_;
    std::vector<Entry> entries_;
};

}  // namespace engine::log
