/*
 * Drives coroutines owned by components, from their first step to the destruction of their frames.
 * Start runs a routine to its first wait, and ResumeDue later tests each wait record against the
 * clock. Drop ends a routine in up to two steps: it marks the entry stopped, and destroys the
 * frame once that is not running. Dead entries stay in the vector until Compact, which runs only
 * while resuming_ is 0, because callers up the stack hold indices into it.
 */
#include "engine/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/component.h"
#include "engine/hook_calls.h"
#include "engine/log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.coroutine) {
            e.coroutine.destroy();
        }
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::CoHandle h = routine.Release();
    if (!h) {
        return 0;
    }
    h.promise().clock = &clock_;
    RoutineId id = next_id_++;
    // Stored before the first step, so the routine is already counted and can be stopped from
    // inside that step.
    entries_.push_back({id, &owner, owner.handle(), h});
    ++owner.routine_count_;
    ++resuming_;  // keep indices stable while it runs
    Resume(entries_.size() - 1);
    --resuming_;
    return id;
}

bool RoutineScheduler::Stop(const Component& owner, RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id == id && e.owner == &owner && !e.stopped) {
            Drop(e);
            return true;
        }
    }
    return false;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner && !e.stopped) {
            Drop(e);
        }
    }
    if (resuming_ == 0) {
        Compact();
    }
}

void RoutineScheduler::ResumeDue() {
    ++resuming_;
    // The count is taken up front: a routine started during this pass has already run its first
    // step and is not tested again in it.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.running) {
            continue;
        }
        // Checked before Resume, which hands the raw owner pointer to the hook call.
        if (e.owner_handle.IsGone()) {
            Drop(e);
            continue;
        }
        bool due = false;
        // Only a predicate from WaitUntil runs caller code here; if it throws, this routine ends
        // and the others go on.
        try {
            due = IsDue(e.coroutine.promise().wait);
        } catch (const std::exception& ex) {
            log::Error(std::string("routine ended: its wait condition threw: ") + ex.what());
            Drop(e);
            continue;
        } catch (...) {
            log::Error("routine ended: its wait condition threw");
            Drop(e);
            continue;
        }
        if (due) {
            Resume(i);
        }
    }
    if (--resuming_ == 0) {
        Compact();
    }
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::IsDue(const RoutineWait& wait) const {
    switch (wait.kind) {
        case RoutineWait::Kind::Frames:
            return clock_.frame_count >= wait.frame_target;
        case RoutineWait::Kind::Until:
            // An empty predicate counts as met, so the routine does not hang.
            return !wait.until || wait.until();
        case RoutineWait::Kind::ScaledSeconds:
            // The tolerance keeps rounding in the summed time from delaying a wait by one more
            // frame.
            return clock_.time + kTimeEpsilon >= wait.time_target;
        case RoutineWait::Kind::RealSeconds:
            return clock_.real_time_since_startup + kTimeEpsilon >= wait.time_target;
    }
    return true;
}

void RoutineScheduler::Resume(size_t index) {
    Component* owner = entries_[index].owner;
    entries_[index].running = true;
    Routine::CoHandle h = entries_[index].coroutine;
    calls_.Run(owner, "a routine", [&] { h.resume(); });
    // Looked up again by index, since growth of the vector invalidates earlier references.
    Entry& e = entries_[index];  // the routine may have started others
    e.running = false;
    if (e.stopped || h.done()) {
        Drop(e);
    }
}

// May be called twice for one routine: when it is stopped while running, the first call marks it
// and lowers the owner's count, and the call from Resume then destroys the frame. The stopped flag
// keeps the count from being lowered twice.
void RoutineScheduler::Drop(Entry& e) {
    if (!e.stopped) {
        e.stopped = true;
        if (Component* owner = e.owner_handle.Get()) {
            --owner->routine_count_;
        }
    }
    if (!e.running && e.coroutine) {
        e.coroutine.destroy();
        e.coroutine = {};
    }
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.coroutine; });
}

}  // namespace engine
