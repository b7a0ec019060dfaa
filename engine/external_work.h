#pragma once

#include <functional>
#include <thread>

namespace engine {

// Work that runs outside the frames and takes the world's own time: a request in flight, a
// download or an unpacking on a worker, an open long connection. A headless driver that plays
// frames faster than real time paces its frames to the wall clock while any is pending, so the
// world outside keeps up with the game's time. Counted process-wide; safe from any thread.
class ExternalWork {
  public:
    ExternalWork() = delete;

    // True while at least one Scope lives.
    static bool Pending();

    // Starts a thread that runs `work`, counted as pending from this call until `work` has
    // returned. The caller owns the thread and joins it.
    static std::thread StartThread(std::function<void()> work);

    // Marks work as pending for its lifetime. Not copyable; movable into an optional.
    class Scope {
      public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace engine
