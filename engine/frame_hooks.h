#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The points of a frame where layers above the scene core plug in (see Scene::RunFrame).
enum class FramePhase {
    Input,           // first in the frame: sample input
    AfterFixedStep,  // after each fixed step's FixedUpdate calls: trigger contacts
    Tweens,          // after the routines: advance tweens on scaled time
    AfterFrame,      // after every LateUpdate: cameras and other after-frame work
};

// Identifies a registered hook for RemoveHook; 0 is never valid.
using HookId = uint64_t;

// Per-phase lists of callbacks, called in registration order. A hook added while its phase runs
// is first called in the next run of that phase; one removed is not called again. Main thread.
class FrameHooks {
  public:
    // Registers `fn` for `phase`; returns its id (never 0).
    HookId Add(FramePhase phase, std::function<void()> fn);
    // Returns false when `id` is not registered (any more).
    bool Remove(HookId id);
    // Calls the hooks of `phase`; an exception escaping a hook is logged.
    void Run(FramePhase phase);

  private:
    struct Entry {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
    HookId next_id_ = 1;
    int running_ = 0;
};

}  // namespace engine
