#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
}
}  // namespace engine

namespace screens {

class LevelShow;

// The screen between levels (window 250): the level label, the strip of levels around the
// current one, the rate and power upgrades (paid with gems when they suffice, else by a
// rewarded advertisement), the shop and settings buttons, and the full-screen touch area whose
// tap or drag is broadcast as DRAG_MOVE and starts the run. The cash-out and invitation buttons
// are hidden. Widgets are found by name below the window when it wakes. Main thread only.
//
// An upgrade waiting for its advertisement takes no second tap, so one advertisement raises a
// level once.
class QxMainWindow : public core::QxBaseWindow {
  public:
    static constexpr float kFingerSwing = 150.0f;

    engine::Handle<engine::SceneObject> SettingBtn, TouchBtn, ShopBtn, InviteBtn, RedPacketBtn,
        PowerUpBtn, RateUpBtn;
    engine::Handle<engine::SceneObject> PowerUpIcon, RateUpIcon, PowerGold, RateGold, PowerFree,
        RateFree, PowerClickEff, RateClickEff;
    engine::Handle<engine::SceneObject> FingerGo;
    engine::Handle<engine::ui::Label> LevelLabel, RateLabel, RateCostLabel, PowerLabel,
        PowerCostLabel;
    engine::Handle<LevelShow> LevelShowCtrl;

    void Open(const core::QxWindowArgs& args) override;
    void SetRateLabelInfo();
    void SetPowerLabelInfo();
    void OnAddLevel(int32_t level);
    void OnAddGem(int32_t gem);

    // True while the upgrade waits for its rewarded advertisement.
    bool RateAdPending() const { return m_rateAdPending; }
    bool PowerAdPending() const { return m_powerAdPending; }

  private:
    enum class Upgrade { Rate, Power };

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnClickTouch(engine::SceneObject* go);
    void OnDragTouch(engine::SceneObject& go, glm::vec2 delta);
    void OnClickShop(engine::SceneObject* go);
    void OnClickSetting(engine::SceneObject* go);
    void OnClickRateUp(engine::SceneObject* go);
    void OnClickPowerUp(engine::SceneObject* go);
    void OnClickInvite(engine::SceneObject* go);
    void OnClickRedPacket(engine::SceneObject* go);
    void OnRateAd(bool success);
    void OnPowerAd(bool success);
    // Whether the gems pay the next level of `upgrade`; nothing without an upgrade row.
    std::optional<bool> Affordable(Upgrade upgrade) const;
    void ClickUpgrade(Upgrade upgrade);
    void AfterAd(Upgrade upgrade, bool success);
    void RefreshUpgrade(Upgrade upgrade);
    void Upgraded(Upgrade upgrade);

    bool m_rateAdPending = false;
    bool m_powerAdPending = false;
};

}  // namespace screens
