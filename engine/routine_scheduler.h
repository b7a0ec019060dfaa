#pragma once

#include <vector>

#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Component;
class HookCalls;

// Runs the routines of one scene: starts them, resumes those whose wait is over (the routine
// phase of the frame) and destroys them when stopped or when their owner goes. A routine
// frame is never destroyed while it runs: stopping it from inside takes effect when it next
// suspends. Part of Scene; main thread only.
class RoutineScheduler {
  public:
    RoutineScheduler(const Clock& clock, HookCalls& calls) : clock_(clock), calls_(calls) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Takes `routine` for `owner` and runs it to its first wait. Returns its id (never 0).
    RoutineId Start(Component& owner, Routine routine);
    // Returns false when `id` is not a live routine of `owner`.
    bool Stop(const Component& owner, RoutineId id);
    void StopAll(const Component& owner);
    // Resumes, in start order, every routine started before this call whose wait is over.
    void ResumeDue();
    // Live routines.
    size_t Count() const;

  private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Handle<Component> owner_handle;
        Routine::CoHandle coroutine;
        bool running = false;
        bool stopped = false;
    };
    bool IsDue(const RoutineWait& wait) const;
    // Runs one step of entries_[index]; destroys the frame when it finished or was stopped.
    void Resume(size_t index);
    void Drop(Entry& entry);
    void Compact();

    const Clock& clock_;
    HookCalls& calls_;
    std::vector<Entry> entries_;
    RoutineId next_id_ = 1;
    int resuming_ = 0;
};

}  // namespace engine
