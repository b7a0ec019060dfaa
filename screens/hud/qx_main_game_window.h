#pragma once

#include <cstdint>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "engine/tween/tween.h"
#include "play/color_type.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Label;
class ProgressBar;
class Sprite;
}  // namespace ui
}  // namespace engine

namespace screens {

// The in-level HUD (window 251, normal layer): counts what the run collects (gems, keys,
// persons) into the run counters of QxGameConst, shows the level's progress and the burst
// (energy) bar, starts the player's burst when the energy reaches its need and ends it when
// the bar has drained, and pops up a marker where an item was gained or lost. Widgets found
// by path when it wakes: Top/LvLabel, Top/PowerProgress, Top/PointStart/Point, Top/PointLen,
// Counters/PersonSprite, Counters/PersonLabel, Counters/GemLabel, Counters/KeyLabel,
// BurstProgress, AddGo, RemoveGo. Main thread only.
class QxMainGameWindow : public core::QxBaseWindow {
  public:
    // Seconds of a bar's tween and of the pop-up.
    static constexpr float kBarSeconds = 0.5f;
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kPopStartScale = 0.5f;

    engine::Handle<engine::ui::Sprite> PersonSprite;
    engine::Handle<engine::ui::Label> PersonLabel;
    engine::Handle<engine::ui::Label> GemLabel;
    engine::Handle<engine::ui::Label> KeyLabel;
    engine::Handle<engine::ui::Label> LvLabel;
    engine::Handle<engine::ui::ProgressBar> PowerProgress;
    engine::Handle<engine::ui::ProgressBar> BurstProgress;
    engine::Handle<engine::SceneObject> AddGo;
    engine::Handle<engine::SceneObject> RemoveGo;
    engine::Handle<engine::ui::Sprite> PointLen;
    engine::Handle<engine::SceneObject> Point;

    float m_reaminPerson = 0;
    float m_currBurstPerson = 0;
    int32_t m_needPerson = 30;
    int32_t m_burstNeedPerson = 5;
    bool m_isBurstState = false;
    int32_t m_keyAmount = 0;
    play::ColorType m_colorType = play::ColorType::Green;
    engine::TweenHandle m_Tweener;

    // Shows the level and the saved key balance; the arguments are ignored.
    void Open(const core::QxWindowArgs& args) override;
    // Starts the run's counting afresh (the key and level labels wait for the next Open).
    void InitData();
    // Stops this window's own tweens (bars, burst drain, pop-up) without completing them, then
    // InitData. Other tweens of the game run on.
    void ResetData();

    void OnGetGem();
    void OnGetKey();
    void OnGameReset() { ResetData(); }
    void OnChangeColor(play::ColorType colorType);
    void OnCharacterLargen();
    void OnCharacterMicrify();
    void OnEnergyChange(float value);
    void OnAddItem(engine::Transform* target);
    void OnRemoveItem(engine::Transform* target);

  private:
    void Awake() override;
    void OnDestroy() override;
    void SetProgress(float value);
    void SetBurstValue(float value);
    void SetBurstDrain(float value);
    void OnBurstDrained();
    void TweenPower();
    void PopUp(engine::SceneObject* shown, engine::SceneObject* hidden, engine::Transform* target);
    void HidePopUp();

    engine::TweenHandle m_powerTween;
    engine::TweenHandle m_burstTween;
    engine::TweenHandle m_burstDrain;
    engine::Handle<engine::SceneObject> m_popShown;
};

}  // namespace screens
