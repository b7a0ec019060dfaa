/*
 * Runs one chest draw from setup to payout. Open deals ids and gem amounts to the chests, and each
 * chest opened reports to OnClickItem, which saves it and adds up the gems. EndRound then offers
 * more keys or the claim, and a claim goes through FlyGems, whose coin burst calls Credit at the
 * first landing and OnFinishGoldFly after the last. m_remainKey counts the current round only,
 * while m_clickCount and m_goldAmount run over the whole draw.
 */
#include "screens/reward/qx_lottery_draw_window.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/utils/qx_random.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/transform.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"
#include "screens/reward/lottery_draw_item.h"

namespace screens {

namespace {

using core::QxWindowID;
using data::QxGameConst;

// The gem range of an ordinary chest: "min;max", max excluded. A text without ';' gives
// min = max.
std::pair<int32_t, int32_t> BonusCoinRange() {
    const std::string text = data::QxLocalGameDataMgr::GetInstance().GetConfig("BonusCoinRange");
    const size_t split = text.find(';');
    // Without a ';' split is npos, so substr takes the whole text: "5" gives {5, 5} and "5;10"
    // gives {5, 10}.
    const int32_t min = core::QxUtils::ParseInt(std::string_view(text).substr(0, split));
    const int32_t max = split == std::string::npos
                            ? min
                            : core::QxUtils::ParseInt(std::string_view(text).substr(split + 1));
    return {min, max};
}

void SetSprite(engine::ui::Sprite* sprite, const std::string& name) {
    if (sprite != nullptr) {
        sprite->SetSpriteName(name);
    }
}

}  // namespace

void QxLotteryDrawWindow::Awake() {
    LotteryDrawItemList.clear();
    if (engine::SceneObject* chests = object().FindChild("Chests")) {
        // The position in this list is the chest's index in Open, and the list's size is the chest
        // count used to decide when a round ends.
        for (engine::SceneObject* child : chests->children()) {
            if (LotteryDrawItem* chest = child->GetComponent<LotteryDrawItem>()) {
                LotteryDrawItemList.push_back(engine::HandleOf(chest));
            }
        }
    }
    KeyList.clear();
    if (engine::SceneObject* keys = object().FindChild("Keys")) {
        for (engine::SceneObject* child : keys->children()) {
            if (auto* key = child->GetComponent<engine::ui::Sprite>()) {
                KeyList.push_back(engine::HandleOf(key));
            }
        }
    }
    TargetIcon = PartOf<engine::ui::Sprite>(object(), "Target/TargetIcon");
    TargetGoldLabel = PartOf<engine::ui::Label>(object(), "Target/GoldTag/TargetGoldLabel");
    ClaimBtns = ChildOf(object(), "ClaimBtns");
    ClaimBtn = ChildOf(object(), "ClaimBtns/ClaimBtn");
    DoubleClaimBtn = ChildOf(object(), "ClaimBtns/DoubleClaimBtn");
    ClaimLabel = PartOf<engine::ui::Label>(object(), "ClaimBtns/ClaimBtn/ClaimLabel");
    DoubleClaimLabel =
        PartOf<engine::ui::Label>(object(), "ClaimBtns/DoubleClaimBtn/DoubleClaimLabel");
    AddKeyBtns = ChildOf(object(), "AddKeyBtns");
    AddKeyBtn = ChildOf(object(), "AddKeyBtns/AddKeyBtn");
    NoBtn = ChildOf(object(), "AddKeyBtns/NoBtn");
    OnClick(ClaimBtn.Get(), this, &QxLotteryDrawWindow::OnClickClaim);
    OnClick(DoubleClaimBtn.Get(), this, &QxLotteryDrawWindow::OnClickDoubleClaim);
    OnClick(AddKeyBtn.Get(), this, &QxLotteryDrawWindow::OnClickAddKey);
    OnClick(NoBtn.Get(), this, &QxLotteryDrawWindow::OnClickNo);
}

void QxLotteryDrawWindow::OnDisable() {
    m_ad.Drop();
}

void QxLotteryDrawWindow::Open(const core::QxWindowArgs& args) {
    const auto* callback = core::ArgAt<engine::Callback<>>(args, 0);
    m_closeCallback = callback != nullptr ? *callback : engine::Callback<>();
    m_ad.Drop();
    m_claimed = false;
    m_goldAmount = 0;
    m_clickCount = 0;
    m_getItemId = 0;
    SetText(ClaimLabel.Get(), 0);
    SetText(DoubleClaimLabel.Get(), 0);
    const int32_t n = ChestCount();
    // Every chest starts out as a gem chest; at most one entry is replaced by the target below.
    m_chestIds.assign(static_cast<size_t>(n), QxGameConst::GoldId);

    // The target: an item of the draw not yet unlocked, in the last chest before the shuffle.
    const int32_t target = data::QxLocalGameDataMgr::GetInstance().GetChestDrawId();
    // The tag is the label's parent object, so hiding it hides the label too.
    engine::SceneObject* targetGemTag =
        TargetGoldLabel.Get() != nullptr ? TargetGoldLabel.Get()->object().parent() : nullptr;
    if (target != 0 && n > 0) {
        m_chestIds.back() = target;
        m_itemId = target;
        SetSprite(TargetIcon.Get(), std::to_string(target));
        SetShown(targetGemTag, false);
    } else {
        // GoldId in m_itemId marks a draw without an item and selects the gem prize branch further
        // down.
        m_itemId = QxGameConst::GoldId;
    }
    if (engine::ui::Sprite* icon = TargetIcon.Get()) {
        icon->SetEnabled(true);
    }
    // Only the ids are shuffled; the chests keep their places. With four chests and target 12,
    // three gem ids and one 12 are mixed, and chest i takes entry i.
    core::QxUtils::ListRandom(m_chestIds);

    const auto [min, max] = BonusCoinRange();
    engine::Callback<int32_t, int32_t, bool> opened{this, &QxLotteryDrawWindow::OnClickItem};
    for (int32_t i = 0; i < n; ++i) {
        // For "5;10" the call is Range(5, 9), which keeps 10 out. When max is not above min, as in
        // "7;7", every chest gets min.
        const int32_t amount = max > min ? core::QxRandom::Range(min, max - 1) : min;
        const int32_t id = m_chestIds[static_cast<size_t>(i)];
        if (LotteryDrawItem* chest = LotteryDrawItemList[static_cast<size_t>(i)].Get()) {
            // Any id other than GoldId can only be the target here, so the comparison doubles as
            // the target flag.
            chest->Init(id, amount, id != QxGameConst::GoldId, opened);
        }
    }
    if (m_itemId == QxGameConst::GoldId && n > 0) {
        // Without an item, one chest chosen at random holds the draw's gem prize.
        const int32_t prize = data::QxLocalDataMgr::GetInstance().GetChestDrawGold();
        if (prize > 0) {
            const int32_t pick = core::QxRandom::Range(0, n - 1);
            if (LotteryDrawItem* chest = LotteryDrawItemList[static_cast<size_t>(pick)].Get()) {
                // This second Init replaces the ordinary gem amount the chest received in the loop
                // and marks it as the target.
                chest->Init(QxGameConst::GoldId, prize, true, opened);
            }
            SetSprite(TargetIcon.Get(), std::to_string(QxGameConst::GoldId));
            SetText(TargetGoldLabel.Get(), prize);
            SetShown(targetGemTag, true);
        } else {
            // No prize and no item: the chests keep their ordinary amounts and no target amount is
            // shown.
            SetShown(targetGemTag, false);
        }
    }
    ResetKeys();
    SetShown(ClaimBtns.Get(), false);
    SetShown(AddKeyBtns.Get(), false);
    if (n == 0) {
        EndRound();  // nothing to open: straight to the claim
    }
}

// Refills the round's counter and the key icons only; the saved keys are changed by AddKey and
// OpenChest.
void QxLotteryDrawWindow::ResetKeys() {
    m_remainKey = kRoundKeys;
    for (const auto& key : KeyList) {
        SetSprite(key.Get(), kKeySprite);
    }
}

void QxLotteryDrawWindow::SetChestsLocked(bool locked) {
    for (const auto& handle : LotteryDrawItemList) {
        if (LotteryDrawItem* chest = handle.Get()) {
            chest->Lock = locked;
        }
    }
}

void QxLotteryDrawWindow::OnClickItem(int32_t itemId, int32_t goldAmount, bool isTarget) {
    m_remainKey -= 1;
    m_clickCount += 1;
    // The key spent and what the chest holds are saved together (owed until the claim).
    data::QxLocalDataMgr::GetInstance().OpenChest(itemId, goldAmount, isTarget);
    if (itemId == QxGameConst::GoldId) {
        m_goldAmount += goldAmount;
        SetText(ClaimLabel.Get(), m_goldAmount);
        // The label shows the same product that OnDoubleClaimAdFinish pays, so the two must change
        // together.
        SetText(DoubleClaimLabel.Get(), 2 * m_goldAmount);
    } else {
        // Remembers the item actually found, unlike m_itemId, which is the draw's target whether
        // or not its chest gets opened.
        m_getItemId = itemId;
    }
    // Icons are spent from the end of the list: after the first chest m_remainKey is 2, so index 2
    // changes; after the second, indices 1 and 2.
    for (size_t i = 0; i < KeyList.size(); ++i) {
        if (static_cast<int32_t>(i) >= m_remainKey) {
            SetSprite(KeyList[i].Get(), kSpentKeySprite);
        }
    }
    // Every chest open ends the round too, with keys left or not: nothing else could.
    if (m_remainKey <= 0 || m_clickCount >= ChestCount()) {
        EndRound();
    }
}

void QxLotteryDrawWindow::EndRound() {
    // With nine chests, three opened gives 3 < 9 and the key offer; all nine opened gives the
    // claim. Without chests, 0 < 0 is false, so Open lands on the claim directly.
    const bool chestsLeft = m_clickCount < ChestCount();
    SetShown(AddKeyBtns.Get(), chestsLeft);
    SetShown(ClaimBtns.Get(), !chestsLeft);
    // Once locked, the chests open again only after a successful key advertisement or a new Open,
    // provided Init unlocks them; OnClickNo leaves the lock in place.
    SetChestsLocked(true);
}

void QxLotteryDrawWindow::OnClickAddKey(engine::SceneObject*) {
    if (CanChoose()) {
        m_ad.Play(*this, {this, &QxLotteryDrawWindow::OnAddKeyAdFinish});
    }
}

// On failure the key offer stays as it was, so the player can try again or refuse.
void QxLotteryDrawWindow::OnAddKeyAdFinish(bool isSuccess) {
    if (!isSuccess) {
        return;
    }
    // The saved keys must grow along with the round's counter, because each further chest spends a
    // saved one. Gems and opened chests from earlier rounds are kept.
    data::QxLocalDataMgr::GetInstance().AddKey(kRoundKeys);
    ResetKeys();
    SetChestsLocked(false);
    SetShown(ClaimBtns.Get(), false);
    SetShown(AddKeyBtns.Get(), false);
}

// Refusing more keys moves on to the claim with whatever has been collected so far.
void QxLotteryDrawWindow::OnClickNo(engine::SceneObject*) {
    if (CanChoose()) {
        SetShown(ClaimBtns.Get(), true);
        SetShown(AddKeyBtns.Get(), false);
    }
}

void QxLotteryDrawWindow::OnClickClaim(engine::SceneObject* go) {
    if (CanChoose()) {
        FlyGems(go, m_goldAmount);
    }
}

void QxLotteryDrawWindow::OnClickDoubleClaim(engine::SceneObject*) {
    if (CanChoose()) {
        m_ad.Play(*this, {this, &QxLotteryDrawWindow::OnDoubleClaimAdFinish});
    }
}

void QxLotteryDrawWindow::OnDoubleClaimAdFinish(bool isSuccess) {
    // The doubling is worked out here, once the advertisement has succeeded; m_goldAmount itself
    // stays single.
    if (isSuccess && !m_claimed) {
        FlyGems(DoubleClaimBtn.Get(), 2 * m_goldAmount);
    }
}

void QxLotteryDrawWindow::FlyGems(engine::SceneObject* from, int32_t amount) {
    // Closes CanChoose for the rest of this opening; only Open clears it again.
    m_claimed = true;
    const glm::vec3 start = from != nullptr ? PositionInWindow(*from) : glm::vec3(0);
    // The order of the arguments is what the burst reads: start, amount, end callback, credit
    // callback. The fourth replaces its plain gem credit, so Credit settles the chests instead. A
    // claim of 0 gems goes the same way, since an item found still has to be settled.
    core::QxUIWindowMgr::CreateHighPriorityWindow(
        QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW,
        {start, amount, engine::Callback<>(this, &QxLotteryDrawWindow::OnFinishGoldFly),
         engine::Callback<int32_t>(this, &QxLotteryDrawWindow::Credit)});
}

// The amount comes back from the burst, so it is already doubled after a double claim.
void QxLotteryDrawWindow::Credit(int32_t amount) {
    data::QxLocalDataMgr::GetInstance().ClaimChests(amount);
}

void QxLotteryDrawWindow::OnFinishGoldFly() {
    // The opener's callback is either handed on to the item window, which calls it after the
    // player's choice, or called here, never both.
    if (m_getItemId != 0) {
        core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW,
                                          {m_getItemId, m_closeCallback});
    } else {
        engine::Callback<> callback = m_closeCallback;
        callback();
    }
    CloseWindow();
}

}  // namespace screens
