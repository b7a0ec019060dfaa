/*
 * Sends each message to stderr, or to the newest capture instead while one is open. Captures form
 * a chain through their previous pointers, and one mutex guards both that chain and the stored
 * entries, so threads can log while another reads.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

// Built on first use, so logging also works during static initialization elsewhere.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

Capture* g_capture = nullptr;

const char* Prefix(Level level) {
    switch (level) {
        case Level::Info:
            return "[info] ";
        case Level::Warning:
            return "[warning] ";
        case Level::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Write(Level level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    if (g_capture != nullptr) {
        g_capture->entries_.push_back({level, std::string(text)});
        return;
    }
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

Capture::Capture() {
    std::lock_guard lock(LogMutex());
    previous_ = g_capture;
    g_capture = this;
}

Capture::~Capture() {
    std::lock_guard lock(LogMutex());
    // With A opened before B, ending B lets A receive messages again, and ending A then returns
    // them to stderr.
    if (g_capture == this) {
        g_capture = previous_;
    }
}

std::vector<Entry> Capture::Entries() const {
    std::lock_guard lock(LogMutex());
    // The copy is made under the lock, so the caller can walk it while others keep logging.
    return entries_;
}

bool Capture::Contains(Level level, std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

size_t Capture::Count(Level level) const {
    std::lock_guard lock(LogMutex());
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& e) { return e.level == level; }));
}

}  // namespace engine::log
