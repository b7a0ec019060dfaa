// The frame loop and clocks of a Scene.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

// Sets in_frame_ for the whole run of phases, so destroys and loads asked for by hooks are queued
// until every phase is done.
void Scene::RunFrame(double unscaled_delta, double real_time_since_startup) {
    if (in_frame_) {
        log::Error("RunFrame: called from inside a frame; ignored");
        return;
    }
    in_frame_ = true;
    AdvanceClock(unscaled_delta, real_time_since_startup);
    hooks_.Run(FramePhase::Input);

    RunPendingStarts();
    // Read once, so a hook that changes the fixed step affects the next frame and not this loop.
    const double step = clock_.fixed_delta_time;
    // With a step of 0.02, a scaled frame of 0.05 runs two steps and leaves 0.01 for the next
    // frame. The tolerance lets a remainder just short of a step, through rounding, still count as
    // one.
    while (fixed_accumulator_ + kTimeEpsilon >= step) {
        fixed_accumulator_ -= step;
        clock_.fixed_time += step;
        clock_.in_fixed_step = true;
        UpdatePhase(&Component::FixedUpdate, Component::kFixedUpdateBit, "FixedUpdate");
        hooks_.Run(FramePhase::AfterFixedStep);
        clock_.in_fixed_step = false;
    }

    // Run again because fixed steps and their hooks may have added components, which need Start
    // before their first Update.
    RunPendingStarts();
    UpdatePhase(&Component::Update, Component::kUpdateBit, "Update");
    routines_.ResumeDue();
    hooks_.Run(FramePhase::Tweens);
    UpdatePhase(&Component::LateUpdate, Component::kLateUpdateBit, "LateUpdate");
    hooks_.Run(FramePhase::AfterFrame);
    RunDeferredDestroys();
    in_frame_ = false;

    // Loads run with in_frame_ cleared, so old roots can be destroyed at once. Two requests in one
    // frame both run, in order, and the second unloads what the first built unless it was kept.
    for (size_t i = 0; i < pending_loads_.size(); ++i) {
        PendingLoad load = std::move(pending_loads_[i]);
        LoadNow(std::move(load.name), std::move(load.builder));
    }
    pending_loads_.clear();
    CompactRegistry();
}

void Scene::AdvanceClock(double unscaled_delta, double real_time_since_startup) {
    // Zero, negative, NaN and infinite deltas all become 0; the frame still counts, but no time
    // passes on the scaled and unscaled clocks.
    double d = std::isfinite(unscaled_delta) && unscaled_delta > 0
                   ? std::min(unscaled_delta, clock_.max_delta_time)
                   : 0.0;
    ++clock_.frame_count;
    clock_.unscaled_delta_time = d;
    clock_.delta_time = d * clock_.time_scale;
    clock_.unscaled_time += d;
    clock_.time += clock_.delta_time;
    // Real time follows the caller's value without the clamp, and an earlier or non-finite value
    // leaves it as it was.
    if (std::isfinite(real_time_since_startup) &&
        real_time_since_startup > clock_.real_time_since_startup) {
        clock_.real_time_since_startup = real_time_since_startup;
    }
    // Bounded so a huge time scale cannot ask for thousands of fixed steps in one frame.
    fixed_accumulator_ += std::min(clock_.delta_time, clock_.max_delta_time);
}

void Scene::UpdatePhase(void (Component::*hook)(), uint8_t unused_bit, const char* what) {
    const size_t phase = unused_bit == Component::kFixedUpdateBit ? 0
                         : unused_bit == Component::kUpdateBit    ? 1
                                                                  : 2;
    std::vector<size_t>& slots = phase_slots_[phase];
    // Components added during the phase wait for the next frame (they have not started).
    bool stale = false;
    for (size_t k = 0, n = slots.size(); k < n; ++k) {
        Component* c = registry_[slots[k]];
        // Empty slots and components known not to use this hook are only noted here; removing them
        // during the loop would shift the slots still to be visited.
        if (c == nullptr || (c->unused_hooks_ & unused_bit) != 0) {
            stale = true;
        } else if (c->started_ && c->enable_notified_) {
            CallHook(c, what, hook);
        }
    }
    if (stale) {
        std::erase_if(slots, [this, unused_bit](size_t slot) {
            const Component* c = registry_[slot];
            return c == nullptr || (c->unused_hooks_ & unused_bit) != 0;
        });
    }
}

// Closes the gaps left by destroyed components while keeping creation order: A, null, B becomes A,
// B, and the index of B drops from 2 to 1. Must not run during a phase, which walks these indices.
void Scene::CompactRegistry() {
    if (registry_holes_ == 0) {
        return;
    }
    registry_holes_ = 0;
    size_t kept = 0;
    for (Component* c : registry_) {
        if (c != nullptr) {
            c->registry_index_ = kept;
            // The write position never passes the read position, so no unread entry is
            // overwritten.
            registry_[kept++] = c;
        }
    }
    registry_.resize(kept);
    const uint8_t bits[3] = {Component::kFixedUpdateBit, Component::kUpdateBit,
                             Component::kLateUpdateBit};
    for (size_t phase = 0; phase < 3; ++phase) {
        // The old slot numbers no longer fit the registry, so each list is rebuilt, leaving out
        // components known not to use that hook.
        phase_slots_[phase].clear();
        for (size_t slot = 0; slot < kept; ++slot) {
            if ((registry_[slot]->unused_hooks_ & bits[phase]) == 0) {
                phase_slots_[phase].push_back(slot);
            }
        }
    }
}

void Scene::SetTimeScale(double scale) {
    // The negated test also catches NaN. A scale of 0 is allowed and stops scaled time while
    // unscaled time goes on.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        log::Error("SetTimeScale: " + std::to_string(scale) + " refused; must be >= 0");
        return;
    }
    clock_.time_scale = scale;
}

void Scene::SetFixedDeltaTime(double seconds) {
    // Zero must be refused: the step loop in RunFrame subtracts this value and would never end.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        log::Error("SetFixedDeltaTime: " + std::to_string(seconds) + " refused; must be > 0");
        return;
    }
    clock_.fixed_delta_time = seconds;
}

}  // namespace engine
