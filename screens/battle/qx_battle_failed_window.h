#pragma once

#include <cstdint>

#include "core/windows/qx_base_window.h"
#include "engine/callback.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "screens/common/reward_ad_gate.h"

namespace engine::ui {
class Label;
}

namespace screens {

// The screen after the player dies (window 253, normal layer): a revive after a rewarded
// advertisement ("Adbtn": the opener's revive callback, then the window closes), and, once its
// countdown of whole real seconds has run out, a restart ("ResetBtn": GAME_RESET, then the
// window closes). One choice per opening: while the advertisement is pending, and once a
// choice is made, the buttons do nothing; an advertisement result that arrives after the
// window closed, was opened again or the level was reset is dropped. Main thread only.
class QxBattleFailedWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> ResetBtn;
    engine::Handle<engine::SceneObject> Adbtn;
    engine::Handle<engine::ui::Label> AdLabel;
    engine::Handle<engine::ui::Label> TimeLabel;
    engine::Callback<> m_resetCallback;
    int32_t m_delayTime = 0;

    // Arguments: the revive callback (engine::Callback<>), the advertisement button's text
    // (std::string) and the countdown in seconds (int32_t). Missing ones count as none, "" and 0.
    void Open(const core::QxWindowArgs& args) override;
    void OnClickAd(engine::SceneObject* go);
    void OnClickReset(engine::SceneObject* go);

  private:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAdFinish(bool isSuccess);
    void OnGameReset();
    engine::Routine Countdown();
    bool CanChoose() const { return !m_chosen && !m_ad.Pending(); }

    RewardAdGate m_ad;
    bool m_chosen = false;
    engine::RoutineId m_countdown = 0;
};

}  // namespace screens
