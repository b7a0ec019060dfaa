#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
class ProgressBar;
}  // namespace engine::ui

namespace screens {

// The overlay of the normal-boss fight (window 254, normal layer): the player's and the boss's
// health bars, the power bar and a full-screen tap area whose every tap broadcasts
// CLIK_BATTLE. The bars follow HERO_HP, BOSS_HP and BATTLE_POWER_CHANGE with 0.5 s tweens. It
// does not close itself: the settlement or the main screen covers it. Main thread only.
class QxBattleWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> ClickGo;
    engine::Handle<engine::ui::ProgressBar> HeroHpSlider;
    engine::Handle<engine::ui::ProgressBar> BossHpSlider;
    engine::Handle<engine::ui::ProgressBar> PowerSlider;
    engine::Handle<engine::ui::Label> LvLabel;

    // Arguments: the player's and the boss's health fractions (two floats), set at once.
    void Open(const core::QxWindowArgs& args) override;
    void OnClickBattle(engine::SceneObject* go);
    void OnHeroHp(float value);
    void OnBossHp(float value);
    void OnPowerChange(float value);

  private:
    void Awake() override;
    void OnDestroy() override;
};

// Tweens `bar` from its value to `value` over 0.5 s (default easing); nothing without a bar.
void TweenBar(engine::ui::ProgressBar* bar, float value);

}  // namespace screens
