#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/routine.h"

namespace core {

// The lock screen (window 11110, high layer): a full-screen touch catcher that blocks input
// for a time or until hidden. Main thread only.
class QxLockScreenWindow : public QxBaseWindow {
  public:
    float m_lockTime = 0;

    // Shows window 11110; with `lockTime` > 0 it hides itself after that many seconds of
    // scaled time, otherwise it stays until Hide().
    static void Create(float lockTime);
    // Hides window 11110.
    static void Hide();

    // Shows the window and (re)starts its release after `lockTime` seconds.
    void StartLock(float lockTime);
    // Cancels a pending release and hides the window.
    void UnactiveWindow();
    // Cancels a pending release, leaving the window as it is.
    void CancelRelease();

  private:
    engine::RoutineId m_releaseRoutine = 0;
};

}  // namespace core
