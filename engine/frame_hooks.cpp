/*
 * Keeps the hooks of all phases in one list in registration order and calls those that match the
 * phase being run. Removal during a run only empties the entry, so positions stay put, and the
 * outermost run erases the emptied ones at its end.
 */
#include "engine/frame_hooks.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {

HookId FrameHooks::Add(FramePhase phase, std::function<void()> fn) {
    HookId id = next_id_++;
    entries_.push_back({id, phase, std::move(fn)});
    return id;
}

bool FrameHooks::Remove(HookId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.id == id && e.fn; });
    if (it == entries_.end()) {
        return false;
    }
    if (running_ > 0) {
        it->fn = nullptr;  // erased once no phase is running
    } else {
        entries_.erase(it);
    }
    return true;
}

void FrameHooks::Run(FramePhase phase) {
    ++running_;
    // The count is fixed at the start: with three entries, a fourth added by a hook waits for the
    // next run.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (entries_[i].phase != phase || !entries_[i].fn) {
            continue;
        }
        // Calling a copy keeps the function alive when the hook removes itself or an addition
        // reallocates the list.
        auto fn = entries_[i].fn;  // the hook may add or remove hooks
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error(std::string("exception in a frame hook: ") + e.what());
        } catch (...) {
            log::Error("exception in a frame hook");
        }
    }
    if (--running_ == 0) {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
}

}  // namespace engine
