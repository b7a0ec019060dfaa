#pragma once

#include <cstdint>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "engine/tween/tween.h"
#include "play/game_entity_type.h"

namespace engine::ui {
class Label;
class ProgressBar;
}  // namespace engine::ui

namespace screens {

// The timed tapping phase (window 255, normal layer), against the box and against the
// paralysed big boss: a time bar that runs down over the phase ("boxBonusTime" or
// "bossBonusTime" seconds) and broadcasts BATTLE_TIME_OUT once when it is empty, a tap area
// (CLIK_BATTLE), and the reward multiplier QxGameConst::CurrRate, which starts at 0 and rises by
// m_eachRate at every BATTLE_HURT heard between an Open and the next Close. Main thread only.
class QxBattleTimeWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::ui::Label> LvLabel;
    engine::Handle<engine::ui::Label> RateLabel;
    engine::Handle<engine::ui::Label> GemLabel;
    engine::Handle<engine::ui::ProgressBar> TimeProgressBar;
    engine::Handle<engine::SceneObject> ClickGo;
    int32_t m_outTime = 0;
    play::TriType m_targetType = play::TriType::NONE;
    float m_eachRate = 0.0f;

    // The multiplier step of one hit: `x` / (`seconds` x 2.4) for the box, half of that for
    // the big boss, rounded to a tenth with halves to the even tenth. 0 for a phase of no
    // positive length (the configuration check refuses one).
    static float EachRate(float x, int32_t seconds, play::TriType target);

    // Argument: the TriType fought, Box (4) or BigBoss (3). Any other keeps the previous
    // length and step.
    void Open(const core::QxWindowArgs& args) override;
    // Stops counting hits and stops the time bar (no time-out comes from this opening).
    void Close() override;
    void OnBattleHurt();
    void OnClickBattle(engine::SceneObject* go);
    void OnTimeOut();
    // The time bar's value: the share of the phase left.
    void SetTimeLeft(float share);

  private:
    void Awake() override;
    void OnDestroy() override;
    void ShrinkRate();
    void Unsubscribe();

    bool m_hurtSubscribed = false;
    engine::TweenHandle m_timeTween;
};

}  // namespace screens
