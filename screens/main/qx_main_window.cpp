/*
 * Drives the rate and power upgrades and turns taps and drags into broadcasts or new windows. The
 * paired rate and power handlers funnel into shared methods that take an Upgrade value and pick
 * the matching labels, flag and save calls: RefreshUpgrade draws, ClickUpgrade pays or requests an
 * advertisement, AfterAd finishes that request, and Upgraded redraws and plays the effect. Levels,
 * gem balance and prices are read afresh from the data managers each time, so the window holds no
 * copy that could go stale.
 */
#include "screens/main/qx_main_window.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "screens/cashout/account_entry.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"
#include "screens/main/level_show.h"

namespace screens {
namespace {

using core::Messenger;
using core::QxMacro;

// Hides then shows `effect`, so it plays from its start.
void Restart(engine::SceneObject* effect) {
    if (effect != nullptr) {
        effect->SetActive(false);
        effect->SetActive(true);
    }
}

// The rate multiplier of a rate level in its "0.0" form.
std::string RateText(int32_t lvl) {
    const float step = data::QxGameConst::GetRateStep(lvl + data::QxGameConst::InitLv);
    // A step that is infinite or not a number prints as "x 0.0".
    return "x " + core::FixedText(std::isfinite(step) ? step : 0.0f, 1);
}

}  // namespace

void QxMainWindow::Awake() {
    const engine::SceneObject& root = object();
    // Each pair ties a member to the widget name it is looked up by, so renaming a widget in the
    // layout needs the same change here.
    for (auto [field, name] : {std::pair{&SettingBtn, "SettingBtn"},
                               {&TouchBtn, "TouchBtn"},
                               {&ShopBtn, "ShopBtn"},
                               {&InviteBtn, "InviteBtn"},
                               {&RedPacketBtn, "RedPacketBtn"},
                               {&PowerUpBtn, "PowerUpBtn"},
                               {&RateUpBtn, "RateUpBtn"},
                               {&PowerUpIcon, "PowerUpIcon"},
                               {&RateUpIcon, "RateUpIcon"},
                               {&PowerGold, "PowerGold"},
                               {&RateGold, "RateGold"},
                               {&PowerFree, "PowerFree"},
                               {&RateFree, "RateFree"},
                               {&PowerClickEff, "PowerClickEff"},
                               {&RateClickEff, "RateClickEff"},
                               {&FingerGo, "FingerGo"}}) {
        *field = WidgetOf(root, name);
    }
    for (auto [field, name] : {std::pair{&LevelLabel, "LevelLabel"},
                               {&RateLabel, "RateLabel"},
                               {&RateCostLabel, "RateCostLabel"},
                               {&PowerLabel, "PowerLabel"},
                               {&PowerCostLabel, "PowerCostLabel"}}) {
        *field = WidgetPartOf<engine::ui::Label>(root, name);
    }
    LevelShowCtrl = WidgetPartOf<LevelShow>(root, "LevelShowCtrl");
    OnClick(TouchBtn.Get(), this, &QxMainWindow::OnClickTouch);
    // The listener is fetched by reference, so the touch object has to exist before its drag
    // handler can be set.
    if (engine::SceneObject* touch = TouchBtn.Get()) {
        engine::ui::ClickListener::Get(*touch)->on_drag = {this, &QxMainWindow::OnDragTouch};
    }
    OnClick(ShopBtn.Get(), this, &QxMainWindow::OnClickShop);
    OnClick(SettingBtn.Get(), this, &QxMainWindow::OnClickSetting);
    OnClick(RateUpBtn.Get(), this, &QxMainWindow::OnClickRateUp);
    OnClick(PowerUpBtn.Get(), this, &QxMainWindow::OnClickPowerUp);
    OnClick(InviteBtn.Get(), this, &QxMainWindow::OnClickInvite);
    OnClick(RedPacketBtn.Get(), this, &QxMainWindow::OnClickRedPacket);
    // Both buttons already have their click handlers; hiding them is what keeps those handlers out
    // of reach.
    SetShown(InviteBtn.Get(), false);
    SetShown(RedPacketBtn.Get(), false);
    // Disabling the window does not remove these listeners. Each needs its matching removal in
    // OnDestroy, or the messenger would keep a handler bound to a destroyed window.
    Messenger::AddListener<QxMacro::ADD_Level>(this, &QxMainWindow::OnAddLevel);
    Messenger::AddListener<QxMacro::ADD_GEM>(this, &QxMainWindow::OnAddGem);
}

void QxMainWindow::OnDestroy() {
    Messenger::RemoveListener<QxMacro::ADD_Level>(this, &QxMainWindow::OnAddLevel);
    Messenger::RemoveListener<QxMacro::ADD_GEM>(this, &QxMainWindow::OnAddGem);
}

// Redraws everything from the saved data, because Awake only finds the widgets and writes none of
// these texts.
void QxMainWindow::Open(const core::QxWindowArgs&) {
    core::SetText(LevelLabel.Get(),
                  engine::ui::Localization::Get("Level") + " " +
                      std::to_string(data::QxLocalDataMgr::GetInstance().GetLevel()));
    SetRateLabelInfo();
    SetPowerLabelInfo();
    if (LevelShow* strip = LevelShowCtrl.Get()) {
        strip->Show();
    }
}

void QxMainWindow::OnAddLevel(int32_t level) {
    core::SetText(LevelLabel.Get(), engine::ui::Localization::Get("LEVEL") + std::to_string(level));
}

// The balance passed in is ignored: both upgrades read it from the saved data, and both are
// redrawn because one change can make either of them affordable or not.
void QxMainWindow::OnAddGem(int32_t) {
    SetRateLabelInfo();
    SetPowerLabelInfo();
}

void QxMainWindow::SetRateLabelInfo() {
    RefreshUpgrade(Upgrade::Rate);
}

void QxMainWindow::SetPowerLabelInfo() {
    RefreshUpgrade(Upgrade::Power);
}

void QxMainWindow::RefreshUpgrade(Upgrade upgrade) {
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const bool rate = upgrade == Upgrade::Rate;
    const int32_t lvl = rate ? progress.GetRateLv() : progress.GetPower();
    const auto row = data::QxLocalGameDataMgr::GetInstance().GetDistanceInfo(lvl);
    if (row == nullptr) {
        // A level without a row keeps the labels and icons last drawn.
        return;
    }
    const int32_t price = row->mUnLockNum();
    core::SetText((rate ? RateCostLabel : PowerCostLabel).Get(), std::to_string(price));
    core::SetText((rate ? RateLabel : PowerLabel).Get(),
                  rate ? RateText(lvl) : "Lv" + std::to_string(lvl));
    // A balance equal to the price is enough. At a price of 100, 100 gems show the icon and the
    // gold widget, while 99 gems hide both and show the free one instead.
    const bool affordable = progress.GetGem() >= price;
    SetShown((rate ? RateUpIcon : PowerUpIcon).Get(), affordable);
    SetShown((rate ? RateGold : PowerGold).Get(), affordable);
    SetShown((rate ? RateFree : PowerFree).Get(), !affordable);
}

void QxMainWindow::OnClickRateUp(engine::SceneObject*) {
    ClickUpgrade(Upgrade::Rate);
}

void QxMainWindow::OnClickPowerUp(engine::SceneObject*) {
    ClickUpgrade(Upgrade::Power);
}

// Three answers are possible: true, false, and nothing when the level has no row. Both callers
// stop on nothing, so such a level is neither bought nor given for an advertisement.
std::optional<bool> QxMainWindow::Affordable(Upgrade upgrade) const {
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const int32_t lvl = upgrade == Upgrade::Rate ? progress.GetRateLv() : progress.GetPower();
    const auto row = data::QxLocalGameDataMgr::GetInstance().GetDistanceInfo(lvl);
    if (row == nullptr) {
        return std::nullopt;
    }
    return progress.GetGem() >= row->mUnLockNum();
}

void QxMainWindow::ClickUpgrade(Upgrade upgrade) {
    const bool rate = upgrade == Upgrade::Rate;
    // A reference, so the test here and the assignment below act on the flag of the tapped
    // upgrade; the other upgrade can still be tapped meanwhile.
    bool& pending = rate ? m_rateAdPending : m_powerAdPending;
    if (pending) {
        return;
    }
    data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const std::optional<bool> affordable = Affordable(upgrade);
    if (!affordable) {
        return;
    }
    if (*affordable) {
        // A false result means nothing was raised, so the labels stay and no effect plays.
        if (rate ? progress.RateUp() : progress.PowerUp()) {
            Upgraded(upgrade);
        }
        return;
    }
    platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance();
    // Leaving before the flag is set keeps the button usable for a later tap.
    if (sdk == nullptr) {
        return;
    }
    // Set before the request, so that a result delivered during the call itself clears the flag
    // for good. Set afterwards, it would stay true and block this upgrade's button.
    pending = true;
    sdk->PlayRewardAd(rate ? core::Callback<bool>(this, &QxMainWindow::OnRateAd)
                           : core::Callback<bool>(this, &QxMainWindow::OnPowerAd));
}

void QxMainWindow::OnRateAd(bool success) {
    AfterAd(Upgrade::Rate, success);
}

void QxMainWindow::OnPowerAd(bool success) {
    AfterAd(Upgrade::Power, success);
}

// Ends the wait for either outcome: the flag is cleared before the first return, so a failed
// advertisement can be asked for again.
void QxMainWindow::AfterAd(Upgrade upgrade, bool success) {
    const bool rate = upgrade == Upgrade::Rate;
    (rate ? m_rateAdPending : m_powerAdPending) = false;
    if (!success) {
        return;
    }
    data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    // Checked again, not remembered from the tap, because gems and level can change while the
    // advertisement runs. With a price of 100, 80 gems lead to the request, but 120 gems on return
    // mean the level is bought.
    const std::optional<bool> affordable = Affordable(upgrade);
    if (!affordable) {
        return;
    }
    // Paid with gems when they now suffice (price and level in one save), else free.
    if (*affordable) {
        // A refused purchase ends here and does not fall back to the free raise.
        if (!(rate ? progress.RateUp() : progress.PowerUp())) {
            return;
        }
    } else if (rate) {
        progress.SetRateUp();
    } else {
        progress.SetPowerUp();
    }
    Upgraded(upgrade);
}

// Common end of the bought and the free raise. The redraw picks up the new level's price, which
// may turn the widgets from gold to free.
void QxMainWindow::Upgraded(Upgrade upgrade) {
    const bool rate = upgrade == Upgrade::Rate;
    RefreshUpgrade(upgrade);
    Restart((rate ? RateClickEff : PowerClickEff).Get());
}

void QxMainWindow::OnClickTouch(engine::SceneObject*) {
    // A tap has no movement, so it sends a zero delta through the event that drags use.
    Messenger::Broadcast<QxMacro::DRAG_MOVE>(glm::vec2(0.0f, 0.0f));
}

void QxMainWindow::OnDragTouch(engine::SceneObject&, glm::vec2 delta) {
    Messenger::Broadcast<QxMacro::DRAG_MOVE>(delta);
}

void QxMainWindow::OnClickShop(engine::SceneObject*) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_SHOP_WINDOW);
}

void QxMainWindow::OnClickSetting(engine::SceneObject*) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_SETTING_WINDOW);
}

void QxMainWindow::OnClickInvite(engine::SceneObject*) {
    OpenAfterAccount(core::QxWindowID::E_WINDOW_ID_INVITE_WINDOW);
}

void QxMainWindow::OnClickRedPacket(engine::SceneObject*) {
    OpenAfterAccount(core::QxWindowID::E_WINDOW_ID_REDEEM_LIST_WINDOW);
}

void QxMainWindow::FixedUpdate() {
    if (engine::SceneObject* finger = FingerGo.Get()) {
        glm::vec3 p = finger->transform().local_position();
        // Swings between -150 and 150 around x = 0, whatever the laid-out x was, while y and z are
        // kept. At clock time 0 x is 0, at about 0.79 s it is 150, and one full swing takes about
        // 3.14 s.
        p.x = kFingerSwing * std::sin(2.0f * static_cast<float>(scene().clock().time));
        finger->transform().SetLocalPosition(p);
    }
}

void QxMainWindow::OnDisable() {
    // Switched off with the window, so an effect left active does not reappear when the window is
    // shown again.
    SetShown(PowerClickEff.Get(), false);
    SetShown(RateClickEff.Get(), false);
}

}  // namespace screens
