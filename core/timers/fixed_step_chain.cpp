/*
 * Keeps an ordered list of callbacks without removing duplicates: one added twice runs twice and
 * needs two removals.
 */
#include "core/timers/fixed_step_chain.h"

#include <algorithm>

namespace core {

void FixedStepChain::Add(const TimeCallback& callback) {
    if (!callback.IsEmpty()) {
        entries_->push_back(callback);
    }
}

bool FixedStepChain::Remove(const TimeCallback& callback) {
    auto it = std::find(entries_->begin(), entries_->end(), callback);
    if (it == entries_->end()) {
        return false;
    }
    entries_->erase(it);
    return true;
}

bool FixedStepChain::Contains(const TimeCallback& callback) const {
    return std::find(entries_->begin(), entries_->end(), callback) != entries_->end();
}

void FixedStepChain::Run(float time) const {
    // A callback removed during the run is still called in it, and one added waits for the next
    // run.
    const Entries copy = *entries_;
    for (const TimeCallback& callback : copy) {
        callback(time);
    }
}

}  // namespace core
