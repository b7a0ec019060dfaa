#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/events/callback.h"

namespace core {

// A fixed-step callback, given the step's length in seconds; TimerMgr::FixUpdate has this shape.
using TimeCallback = Callback<float>;

// The chain of callbacks that one fixed step calls, in the order they were added; its owner
// runs it once per fixed step. Callbacks may add or remove entries while it runs: that run
// keeps the entries it started with. Copying is forbidden; main thread only.
class FixedStepChain {
  public:
    FixedStepChain() = default;
    FixedStepChain(const FixedStepChain&) = delete;
    FixedStepChain& operator=(const FixedStepChain&) = delete;

    // Appends `callback`; an empty callback is ignored.
    void Add(const TimeCallback& callback);
    // Removes the first entry equal to `callback`; false when there is none.
    bool Remove(const TimeCallback& callback);
    bool Contains(const TimeCallback& callback) const;
    size_t size() const { return entries_->size(); }

    // Calls every entry with `time`; entries whose owner is gone are skipped.
    void Run(float time) const;

  private:
    friend class TimerMgr;
    using Entries = std::vector<TimeCallback>;
    // Shared, so that whoever registered on this chain can tell when it is gone.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace core
