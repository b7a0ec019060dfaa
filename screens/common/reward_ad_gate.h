#pragma once

#include <cstdint>

#include "engine/callback.h"

namespace core {
class QxBaseWindow;
}

namespace screens {

// A window's rewarded advertisements, one at a time: while one is pending, the window takes no
// other choice (its handlers ask Pending() first), and a result that comes after the window
// was closed (destroyed or hidden) or opened again is dropped. The window calls Drop() when it
// opens and when it is hidden. A member of the window it serves; main thread only.
class RewardAdGate {
  public:
    bool Pending() const { return m_pending; }

    // Asks the advertisement manager for a rewarded advertisement for `window`; `onResult`
    // gets whether the reward was earned, when that comes while the window is shown and not
    // opened again since. Returns false, asking for nothing, while one is pending or when
    // there is no advertisement manager. Off the device the result may come before this
    // returns.
    bool Play(core::QxBaseWindow& window, engine::Callback<bool> onResult);
    // Forgets the pending advertisement: its result, when it comes, is dropped.
    void Drop();

  private:
    bool m_pending = false;
    uint64_t m_opening = 0;  // raised by Drop; a result of an earlier one is dropped
};

}  // namespace screens
