#pragma once

#include <glm/vec2.hpp>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
class ProgressBar;
}  // namespace engine::ui

namespace screens {

// The overlay of the big-boss fight (window 258, normal layer): both health bars, a tap area
// that also takes swipes (each tap broadcasts CLIK_BATTLE, each drag step DRAG_DODGE with its
// delta while m_canDrag), the swipe hint with its sweeping hand, and the tap hint. The player's
// START_DODGE, END_DODGE, BIG_BOSS_CLICK and STOP_BATTLE_CLICK switch the hints; once a swipe
// has produced a dodge (END_DODGE) the rest of it is ignored until the finger is lifted. It
// does not close itself. Main thread only.
class QxBigBossWindow : public core::QxBaseWindow {
  public:
    // How far the hand sweeps from the centre, each way.
    static constexpr float kHandReach = 200.0f;
    static constexpr float kHandSeconds = 0.8f;

    engine::Handle<engine::SceneObject> ClickGo;
    engine::Handle<engine::ui::ProgressBar> BossHpSlider;
    engine::Handle<engine::ui::ProgressBar> HeroHpSlider;
    engine::Handle<engine::ui::Label> LvLabel;
    engine::Handle<engine::SceneObject> DodgeSlide;
    engine::Handle<engine::SceneObject> SlideHand;
    engine::Handle<engine::SceneObject> BattleClick;
    bool m_canDrag = true;

    // Arguments: the player's and the boss's health fractions (two floats), set at once.
    void Open(const core::QxWindowArgs& args) override;
    void OnClickBattle(engine::SceneObject* go);
    void OnDrag(glm::vec2 delta);
    void OnDragEnd();
    void OnHeroHp(float value);
    void OnBossHp(float value);
    void OnStartDodge();
    void OnEndDodge();
    void OnBigBossClick();
    void OnStopBattleClick();

  private:
    void Awake() override;
    void OnDestroy() override;
    // Sweeps the hand from the centre to x = `target`, then on to the other side.
    void MoveHand(float target);
    void OnHandArrived();
    void StopHand();

    float m_handTarget = -kHandReach;
};

}  // namespace screens
