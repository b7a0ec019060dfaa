#pragma once

#include <cstdint>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "screens/common/reward_ad_gate.h"

namespace engine::ui {
class Label;
class ProgressBar;
class Sprite;
}  // namespace engine::ui

namespace screens {

// The settlement of a finished level (window 252, normal layer): what the run collected (gems,
// persons, keys) and the multiplier, the reward total, the item-unlock progress, and the two
// claims (plain, or doubled after a rewarded advertisement) that fly the gems to the counter
// and then walk the chain: the keys stored, the item unlocked (window 256) when its progress
// completes, the chest draw (window 257) with three keys, and the end of the level. One claim
// per opening: once a claim is taken, and while the advertisement is pending, both buttons do
// nothing; the chain and the end of the level run once. Every step is saved with the mark of
// where the chain stands, so a kill neither loses the result nor pays it twice. Main thread
// only.
class QxCompleteWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> ClaimBtn;
    engine::Handle<engine::SceneObject> ClaimDoubleBtn;
    engine::Handle<engine::ui::Label> ClaimLabel;
    engine::Handle<engine::ui::Label> ClaimDoubleLabel;
    engine::Handle<engine::ui::Label> PersonLabel;
    engine::Handle<engine::ui::Label> GemLabel;
    engine::Handle<engine::ui::Label> RateLabel;
    engine::Handle<engine::ui::Label> KeyLabel;
    int32_t m_total = 0;
    int32_t m_keyAmount = 0;
    engine::Handle<engine::ui::ProgressBar> ItemProgressBar;
    engine::Handle<engine::ui::Sprite> ItemIcon;
    engine::Handle<engine::ui::Label> ProgressLabel;

    // Arguments are ignored: shows the run's result and clears the run's counters (not the
    // multiplier).
    void Open(const core::QxWindowArgs& args) override;
    void OnClaim(engine::SceneObject* go);
    void OnDoubleClaim(engine::SceneObject* go);
    // The chain, after the coins have landed.
    void Reset();
    // The item-unlock window is done: the chest step.
    void OnCloseGetItem();
    // The end of the level, then this window closes.
    void OnFinishComplete();

  private:
    void Awake() override;
    void OnDisable() override;
    void OnDoubleClaimAdFinish(bool isSuccess);
    void Fly(engine::SceneObject* from, int32_t amount);
    // The first coin landed: the claim is saved with the keys, the item unlock and the mark.
    void Credit(int32_t amount);
    void ChestStep();
    void SetProgress(float value);
    bool CanClaim() const { return !m_claimed && !m_ad.Pending(); }

    RewardAdGate m_ad;
    bool m_claimed = false;
    bool m_chained = false;
    bool m_finished = false;
    int32_t m_unlockedItem = 0;
};

}  // namespace screens
