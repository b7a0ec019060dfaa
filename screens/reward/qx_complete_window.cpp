/*
 * Settles a finished level: it shows the result, pays it once, and then walks through the
 * follow-up windows until the level is finished. Open copies the run counters and records the
 * debt; either claim button leads to Fly, whose window calls back Credit to save the claim and
 * Reset to go on. From there the path runs through an optional item window and an optional chest
 * draw to OnFinishComplete. The flags m_claimed, m_chained and m_finished let each stage pass once
 * per opening.
 */
#include "screens/reward/qx_complete_window.h"

#include <array>
#include <charconv>
#include <string>

#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "play/battle/fight_host.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::QxUIWindowMgr;
using core::QxWindowID;
using data::QxGameConst;

namespace {

constexpr float kProgressTime = 0.5f;

// `value` with `digits` decimals ("0.0" for one), or in the general format with up to seven
// significant digits (digits < 0).
std::string Number(float value, int digits) {
    if (digits >= 0) {
        return core::FixedText(value, digits);
    }
    std::array<char, 48> text{};
    auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 7);
    // A failed conversion gives an empty string instead of a partly filled buffer.
    return ec == std::errc() ? std::string(text.data(), end) : std::string();
}

}  // namespace

void QxCompleteWindow::Awake() {
    ClaimBtn = WidgetOf(object(), "ClaimBtn");
    ClaimDoubleBtn = WidgetOf(object(), "ClaimDoubleBtn");
    ClaimLabel = WidgetPartOf<engine::ui::Label>(object(), "ClaimLabel");
    ClaimDoubleLabel = WidgetPartOf<engine::ui::Label>(object(), "ClaimDoubleLabel");
    PersonLabel = WidgetPartOf<engine::ui::Label>(object(), "PersonLabel");
    GemLabel = WidgetPartOf<engine::ui::Label>(object(), "GemLabel");
    RateLabel = WidgetPartOf<engine::ui::Label>(object(), "RateLabel");
    KeyLabel = WidgetPartOf<engine::ui::Label>(object(), "KeyLabel");
    ItemProgressBar = WidgetPartOf<engine::ui::ProgressBar>(object(), "ItemProgressBar");
    LinkBarFill(ItemProgressBar.Get());
    ItemIcon = WidgetPartOf<engine::ui::Sprite>(object(), "ItemIcon");
    ProgressLabel = WidgetPartOf<engine::ui::Label>(object(), "ProgressLabel");
    OnClick(ClaimBtn.Get(), this, &QxCompleteWindow::OnClaim);
    OnClick(ClaimDoubleBtn.Get(), this, &QxCompleteWindow::OnDoubleClaim);
}

void QxCompleteWindow::OnDisable() {
    m_ad.Drop();
}

void QxCompleteWindow::Open(const core::QxWindowArgs&) {
    const int32_t g = QxGameConst::CurrGetGem;
    const int32_t p = QxGameConst::CurrGetPerson;
    const int32_t k = QxGameConst::CurrGetKey;
    const float r = QxGameConst::CurrRate;
    m_keyAmount = k;
    // The fraction is cut off before doubling. Rate 1.5 with 10 gems and 5 persons gives 22.5, so
    // 22 is shown and the double claim offers 44, not 45.
    m_total = static_cast<int32_t>(r * static_cast<float>(g + p));
    m_claimed = false;
    m_chained = false;
    m_finished = false;
    m_ad.Drop();
    SetText(ClaimLabel.Get(), std::to_string(m_total));
    SetText(ClaimDoubleLabel.Get(), std::to_string(m_total * 2));
    SetText(PersonLabel.Get(), "+" + std::to_string(p));
    SetText(GemLabel.Get(), "+" + std::to_string(g));
    SetText(RateLabel.Get(), "X" + Number(r, 1));
    SetText(KeyLabel.Get(), "+" + std::to_string(k));

    const data::ItemUnLockData* unlock = data::QxLocalDataMgr::GetInstance().GetItemUnLockData();
    engine::ui::ProgressBar* bar = ItemProgressBar.Get();
    // Without an item being unlocked, the bar and its icon are hidden together.
    SetShown(bar != nullptr ? &bar->object() : nullptr, unlock != nullptr);
    engine::ui::Sprite* icon = ItemIcon.Get();
    SetShown(icon != nullptr ? &icon->object() : nullptr, unlock != nullptr);
    // The limit is the divisor below, so zero or less skips the animation.
    if (unlock != nullptr && unlock->MaxProgress > 0) {
        if (icon != nullptr) {
            icon->SetSpriteName(std::to_string(unlock->ItemId));
        }
        const float max = static_cast<float>(unlock->MaxProgress);
        const float from = static_cast<float>(unlock->CurrentProgress) / max;
        // Animates one step past the saved progress without writing it. With 2 of 5 saved, the bar
        // runs from 0.4 to 0.6 and the label from 40% to 60%.
        const float to = static_cast<float>(unlock->CurrentProgress + 1) / max;
        SetProgress(from);
        engine::tween::Value(scene(), from, to, kProgressTime,
                             {this, &QxCompleteWindow::SetProgress});
    }
    // Has to follow the reads above; later steps use m_total and m_keyAmount, not the run
    // counters.
    QxGameConst::ResetRunCounters();
    m_unlockedItem = 0;
    // From here the shown result is owed, whatever happens to the process.
    data::QxLocalDataMgr::GetInstance().BeginSettlement(m_total, m_keyAmount);
}

void QxCompleteWindow::SetProgress(float value) {
    if (engine::ui::ProgressBar* bar = ItemProgressBar.Get()) {
        bar->SetValue(value);
    }
    // General format drops trailing zeros: 0.5 reads "50%" and 0.625 reads "62.5%".
    SetText(ProgressLabel.Get(), Number(value * 100.0f, -1) + "%");
}

void QxCompleteWindow::Fly(engine::SceneObject* from, int32_t amount) {
    // Set before the fly window exists, so an advertisement result arriving later cannot start a
    // second payment.
    m_claimed = true;
    const glm::vec3 start = from != nullptr ? PositionInWindow(*from) : glm::vec3(0.0f);
    // Reset reads the m_unlockedItem that Credit stores, so the fly window has to call Credit
    // before Reset.
    QxUIWindowMgr::CreateHighPriorityWindow(
        QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW,
        {start, amount, engine::Callback<>(this, &QxCompleteWindow::Reset),
         engine::Callback<int32_t>(this, &QxCompleteWindow::Credit)});
}

// The amount comes back from the fly window and is either the single or the doubled total; the
// keys are added undoubled in both cases.
void QxCompleteWindow::Credit(int32_t amount) {
    m_unlockedItem = data::QxLocalDataMgr::GetInstance().ClaimSettlement(amount, m_keyAmount);
}

void QxCompleteWindow::OnClaim(engine::SceneObject* go) {
    if (CanClaim()) {
        Fly(go, m_total);
    }
}

void QxCompleteWindow::OnDoubleClaim(engine::SceneObject*) {
    if (CanClaim()) {
        m_ad.Play(*this, {this, &QxCompleteWindow::OnDoubleClaimAdFinish});
    }
}

void QxCompleteWindow::OnDoubleClaimAdFinish(bool isSuccess) {
    // The result can arrive after a plain claim, so m_claimed is tested again here. A failed
    // advertisement changes nothing, and the plain claim stays open.
    if (isSuccess && !m_claimed) {
        // The callback brings no tapped object, so the coins start from the double button itself.
        Fly(ClaimDoubleBtn.Get(), m_total * 2);
    }
}

// Starts the follow-up windows; a repeated call is ignored, as it would open them twice.
void QxCompleteWindow::Reset() {
    if (m_chained) {
        return;
    }
    m_chained = true;
    // The keys and the item whose unlock completes were saved with the claim.
    m_total = 0;
    // Zero stands for no item completed, which leads straight to the chest step.
    if (m_unlockedItem == 0) {
        ChestStep();
        return;
    }
    QxUIWindowMgr::CreateWindow(
        QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW,
        {m_unlockedItem, engine::Callback<>(this, &QxCompleteWindow::OnCloseGetItem)});
}

void QxCompleteWindow::OnCloseGetItem() {
    ChestStep();
}

// Reached with or without an item window. Holding exactly the required number of keys is enough
// for the draw; with fewer, the level is finished at once.
void QxCompleteWindow::ChestStep() {
    if (data::QxLocalDataMgr::GetInstance().KeyAmount() < QxGameConst::ChestDrawKeyAmount) {
        OnFinishComplete();
        return;
    }
    QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW,
                                {engine::Callback<>(this, &QxCompleteWindow::OnFinishComplete)});
}

void QxCompleteWindow::OnFinishComplete() {
    // Keeps a second callback from finishing the level twice.
    if (m_finished) {
        return;
    }
    m_finished = true;
    // The window closes below even without a host, so the player is not left on the result screen.
    if (play::FightHost* host = play::FightHost::Current()) {
        host->FinishLevel();
    } else {
        engine::log::Warning("settlement finished without a level to finish");
    }
    CloseWindow();
}

}  // namespace screens
