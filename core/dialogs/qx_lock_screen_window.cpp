/*
 * Opens a high-priority window for a set time or until Hide is called. A timed lock runs as a
 * routine whose id is kept, so that a newer request can cancel it.
 */
#include "core/dialogs/qx_lock_screen_window.h"

#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene_object.h"

namespace core {

namespace {

constexpr QxWindowID kLock = QxWindowID::E_WINDOW_ID_LOCK_SCREEN;

}  // namespace

void QxLockScreenWindow::Create(float lockTime) {
    auto* window =
        dynamic_cast<QxLockScreenWindow*>(QxUIWindowMgr::CreateHighPriorityWindow(kLock));
    if (window == nullptr) {
        return;
    }
    if (lockTime > 0) {
        window->StartLock(lockTime);
    } else {
        // An earlier timed lock must not end this open-ended one.
        window->CancelRelease();
    }
}

void QxLockScreenWindow::Hide() {
    QxUIWindowMgr::CloseHightPriorityWindow(kLock);
}

void QxLockScreenWindow::StartLock(float lockTime) {
    m_lockTime = lockTime;
    object().SetActive(true);
    CancelRelease();
    // The window and the time are passed as arguments because the coroutine keeps its own copies;
    // captures would vanish with the temporary lambda.
    m_releaseRoutine = StartRoutine([](QxLockScreenWindow* self, double wait) -> engine::Routine {
        co_await engine::WaitSeconds(wait);
        // Cleared first, so that UnactiveWindow does not try to stop the routine it is running in.
        self->m_releaseRoutine = 0;
        self->UnactiveWindow();
    }(this, lockTime));
}

void QxLockScreenWindow::UnactiveWindow() {
    CancelRelease();
    Hide();
}

void QxLockScreenWindow::CancelRelease() {
    StopRoutine(m_releaseRoutine);
    m_releaseRoutine = 0;
}

}  // namespace core
