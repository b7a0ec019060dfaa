/*
 * Takes one chest from closed through opening to its shown content. Init sets the closed state,
 * OnClick blocks the screen and starts the Open routine, and Open reveals the content, lifts the
 * block and reports. The id in m_opening is nonzero just while that routine waits, which tells
 * OnDestroy whether a block is still owed its release.
 */
#include "screens/reward/lottery_draw_item.h"

#include <string>
#include <utility>

#include "core/dialogs/qx_lock_screen_window.h"
#include "data/qx_game_const.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/screen_widgets.h"

namespace screens {

namespace {

constexpr float kLockTime = 50.0f;
constexpr double kOpeningTime = 0.3;

}  // namespace

void LotteryDrawItem::Awake() {
    LockGo = ChildOf(object(), "LockGo");
    UnLockGo = ChildOf(object(), "UnLockGo");
    IconSprite = PartOf<engine::ui::Sprite>(object(), "IconSprite");
    GoldLabel = PartOf<engine::ui::Label>(object(), "GoldTag/GoldLabel");
    screens::OnClick(&object(), this, &LotteryDrawItem::OnClick);
}

void LotteryDrawItem::OnDestroy() {
    // A chest gone while opening must not leave the screen blocked.
    if (m_opening != 0) {
        core::QxLockScreenWindow::Hide();
    }
}

engine::SceneObject* LotteryDrawItem::GemTag() const {
    // The tag is reached through its label, so hiding it takes the whole tag along, not just the
    // number.
    engine::ui::Label* label = GoldLabel.Get();
    return label != nullptr ? label->object().parent() : nullptr;
}

void LotteryDrawItem::Init(int32_t itemId, int32_t amount, bool isTarget,
                           engine::Callback<int32_t, int32_t, bool> clickBack) {
    m_Amount = amount;
    m_itemId = itemId;
    m_isTarget = isTarget;
    m_clickCallback = std::move(clickBack);
    // Makes the chest tappable again when it is filled anew.
    m_isClick = false;
    Lock = false;
    if (engine::ui::Label* label = GoldLabel.Get()) {
        label->SetText(std::to_string(amount));
    }
    if (engine::ui::Sprite* icon = IconSprite.Get()) {
        icon->SetSpriteName(std::to_string(itemId));
        icon->MakePixelPerfect();
        icon->object().SetActive(false);
    }
    SetShown(LockGo.Get(), true);
    SetShown(UnLockGo.Get(), false);
    SetShown(GemTag(), false);
}

void LotteryDrawItem::OnClick(engine::SceneObject*) {
    if (Lock || m_isClick) {
        return;
    }
    m_isClick = true;
    // Paired with the Hide in Open, or with the one in OnDestroy if the chest goes first.
    core::QxLockScreenWindow::Create(kLockTime);
    SetShown(LockGo.Get(), false);
    SetShown(UnLockGo.Get(), true);
    m_opening = StartRoutine(Open());
}

engine::Routine LotteryDrawItem::Open() {
    co_await engine::WaitRealSeconds(kOpeningTime);
    // Cleared before the callback, so a chest destroyed by its listener does not lift a block that
    // is no longer its own.
    m_opening = 0;
    if (engine::ui::Sprite* icon = IconSprite.Get()) {
        icon->object().SetActive(true);
    }
    SetShown(UnLockGo.Get(), false);
    SetShown(GemTag(), m_itemId == data::QxGameConst::GoldId);
    core::QxLockScreenWindow::Hide();
    // Comes last, so the listener finds the content shown and the input free.
    m_clickCallback(m_itemId, m_Amount, m_isTarget);
}

}  // namespace screens
