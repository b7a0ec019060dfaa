/*
 * Runs the choice between revive and restart after a defeat. Open stores the revive callback and
 * starts the countdown, which reveals the restart button at its end. Both buttons pass through
 * CanChoose, and m_chosen is set before either outcome is carried out, so one opening yields one
 * outcome. The GAME_RESET listener lasts from Awake to OnDestroy, not just while the window is
 * open.
 */
#include "screens/battle/qx_battle_failed_window.h"

#include <string>
#include <utility>

#include "core/events/messenger.h"
#include "engine/ui/label.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::Messenger;
using core::QxMacro;

namespace {

}  // namespace

void QxBattleFailedWindow::Awake() {
    ResetBtn = WidgetOf(object(), "ResetBtn");
    Adbtn = WidgetOf(object(), "Adbtn");
    AdLabel = WidgetPartOf<engine::ui::Label>(object(), "AdLabel");
    TimeLabel = WidgetPartOf<engine::ui::Label>(object(), "TimeLabel");
    OnClick(Adbtn.Get(), this, &QxBattleFailedWindow::OnClickAd);
    OnClick(ResetBtn.Get(), this, &QxBattleFailedWindow::OnClickReset);
    Messenger::AddListener<QxMacro::GAME_RESET>(this, &QxBattleFailedWindow::OnGameReset);
}

void QxBattleFailedWindow::OnDestroy() {
    Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &QxBattleFailedWindow::OnGameReset);
}

void QxBattleFailedWindow::OnDisable() {
    m_ad.Drop();
}

void QxBattleFailedWindow::OnGameReset() {
    // The level starts again: a revive that comes now would revive nothing.
    m_ad.Drop();
    m_resetCallback = {};
}

void QxBattleFailedWindow::Open(const core::QxWindowArgs& args) {
    const auto* callback = core::ArgAt<engine::Callback<>>(args, 0);
    m_resetCallback = callback != nullptr ? *callback : engine::Callback<>();
    const auto* text = core::ArgAt<std::string>(args, 1);
    SetText(AdLabel.Get(), text != nullptr ? *text : std::string());
    const auto* delay = core::ArgAt<int32_t>(args, 2);
    m_delayTime = delay != nullptr ? *delay : 0;
    m_chosen = false;
    m_ad.Drop();
    // A countdown left from an earlier opening would otherwise go on writing to the same label.
    StopRoutine(m_countdown);
    m_countdown = StartRoutine(Countdown());
}

// A delay of 3 shows 3, 2 and 1 for a second each, then hides the label; 0 or less skips the wait
// and offers the restart at once.
engine::Routine QxBattleFailedWindow::Countdown() {
    SetShown(Adbtn.Get(), true);
    SetShown(ResetBtn.Get(), false);
    engine::ui::Label* time = TimeLabel.Get();
    if (time != nullptr) {
        time->object().SetActive(true);
    }
    int32_t n = m_delayTime;
    SetText(time, std::to_string(n));
    while (n > 0) {
        co_await engine::WaitRealSeconds(1.0);
        --n;
        // The label is looked up again after each wait, because a pointer taken before it may no
        // longer be valid.
        SetText(TimeLabel.Get(), std::to_string(n));
    }
    if (engine::ui::Label* label = TimeLabel.Get()) {
        label->object().SetActive(false);
    }
    SetShown(ResetBtn.Get(), true);
    m_countdown = 0;
}

void QxBattleFailedWindow::OnClickAd(engine::SceneObject*) {
    if (CanChoose()) {
        m_ad.Play(*this, {this, &QxBattleFailedWindow::OnAdFinish});
    }
}

void QxBattleFailedWindow::OnAdFinish(bool isSuccess) {
    // A failed advertisement leaves m_chosen false and keeps the callback, so no choice has been
    // used up.
    if (!isSuccess || m_chosen) {
        return;
    }
    m_chosen = true;
    // Moved into a local before closing, so the call below needs nothing from the window and the
    // member is already empty.
    engine::Callback<> revive = std::exchange(m_resetCallback, {});
    CloseWindow();
    revive();
}

void QxBattleFailedWindow::OnClickReset(engine::SceneObject*) {
    if (!CanChoose()) {
        return;
    }
    m_chosen = true;
    // Choosing the restart gives up the revive, so its callback is released before the reset is
    // announced.
    m_resetCallback = {};
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    CloseWindow();
}

}  // namespace screens
