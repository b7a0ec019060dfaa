#pragma once

#include <cstdint>
#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/callback.h"
#include "engine/handle.h"
#include "screens/common/reward_ad_gate.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace screens {

class LotteryDrawItem;

// The chest draw (window 257, normal layer), opened when the player holds three keys. The
// player opens chests, one key each; the chests hold gems, at most one an item, and at most
// one is the draw's target (the item chest, else one gem chest holding the draw's gem prize).
// Each chest opened spends one saved key, saved together with what it holds, which is owed
// until the claim. When the round's three keys are spent, or every chest is open, the chests
// lock; with chests left a rewarded advertisement gives three
// more keys ("AddKeyBtns": "AddKeyBtn", "NoBtn"), else the gems are claimed ("ClaimBtns":
// "ClaimBtn", or "DoubleClaimBtn" after an advertisement, with "ClaimLabel" and
// "DoubleClaimLabel") through the coin burst; after the coins, the item found is shown in the
// item-unlock window, which calls the opener's callback, or the callback is called at once,
// and the draw closes. Its layout: "Chests" (LotteryDrawItem, in child order, laid out by a
// grid for any count), "Keys" (one sprite per key: "common_31" unspent, "common_30" spent),
// "Target/TargetIcon" and "Target/GoldTag/TargetGoldLabel". One choice at a time: while an
// advertisement is pending, and once the claim has begun, the other buttons do nothing.
// Main thread only.
class QxLotteryDrawWindow : public core::QxBaseWindow {
  public:
    static constexpr const char* kKeySprite = "common_31";
    static constexpr const char* kSpentKeySprite = "common_30";
    static constexpr int32_t kRoundKeys = 3;

    std::vector<engine::Handle<LotteryDrawItem>> LotteryDrawItemList;
    std::vector<engine::Handle<engine::ui::Sprite>> KeyList;
    engine::Handle<engine::ui::Sprite> TargetIcon;
    engine::Handle<engine::ui::Label> TargetGoldLabel;
    engine::Handle<engine::SceneObject> ClaimBtns;
    engine::Handle<engine::SceneObject> ClaimBtn;
    engine::Handle<engine::SceneObject> DoubleClaimBtn;
    engine::Handle<engine::ui::Label> ClaimLabel;
    engine::Handle<engine::ui::Label> DoubleClaimLabel;
    engine::Handle<engine::SceneObject> AddKeyBtns;
    engine::Handle<engine::SceneObject> AddKeyBtn;
    engine::Handle<engine::SceneObject> NoBtn;

    std::vector<int32_t> m_chestIds;
    int32_t m_remainKey = 0;
    int32_t m_goldAmount = 0;
    int32_t m_itemId = 0;
    int32_t m_getItemId = 0;
    int32_t m_clickCount = 0;
    engine::Callback<> m_closeCallback;

    // Arguments: when present, the callback to call when the draw is over (engine::Callback<>).
    // Sets up a new draw.
    void Open(const core::QxWindowArgs& args) override;
    // A chest was opened.
    void OnClickItem(int32_t itemId, int32_t goldAmount, bool isTarget);
    void OnClickAddKey(engine::SceneObject* go);
    void OnClickNo(engine::SceneObject* go);
    void OnClickClaim(engine::SceneObject* go);
    void OnClickDoubleClaim(engine::SceneObject* go);
    // After the coins: the item window or the callback, then the draw closes.
    void OnFinishGoldFly();

  private:
    void Awake() override;
    void OnDisable() override;
    bool CanChoose() const { return !m_claimed && !m_ad.Pending(); }
    void OnAddKeyAdFinish(bool isSuccess);
    void OnDoubleClaimAdFinish(bool isSuccess);
    // Gives the round its three keys.
    void ResetKeys();
    void EndRound();
    void SetChestsLocked(bool locked);
    void FlyGems(engine::SceneObject* from, int32_t amount);
    // The first coin landed: the claimed gems and the item found are saved.
    void Credit(int32_t amount);
    int32_t ChestCount() const { return static_cast<int32_t>(LotteryDrawItemList.size()); }

    RewardAdGate m_ad;
    bool m_claimed = false;
};

}  // namespace screens
