#pragma once

#include <cstdint>

#include "core/windows/qx_base_window.h"
#include "engine/callback.h"
#include "engine/handle.h"
#include "screens/common/reward_ad_gate.h"

namespace engine::ui {
class Sprite;
}

namespace screens {

// The item-unlock window (window 256, normal layer): shows an item just earned and offers to
// take it for free after a rewarded advertisement ("GetBtn": the item becomes bought) or to
// leave it ("LooseBtn": it stays unlocked, for sale in the shop). Either choice then calls the
// opener's callback. One choice per opening: while the advertisement is pending, and once a
// choice is made, the buttons do nothing until the window is opened again. The window does not
// close itself; the next normal window covers it. Main thread only.
class QxGetItemWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> GetBtn;
    engine::Handle<engine::SceneObject> LooseBtn;
    engine::Handle<engine::ui::Sprite> ItemIcon;
    int32_t m_itemId = 0;
    engine::Callback<> m_closeCallback;

    // Arguments: the item id (int32_t) and, when present, the callback (engine::Callback<>).
    void Open(const core::QxWindowArgs& args) override;
    void OnClickGet(engine::SceneObject* go);
    void OnClickLoose(engine::SceneObject* go);

  private:
    void Awake() override;
    void OnDisable() override;
    void OnGetAdFinish(bool isSuccess);
    bool CanChoose() const { return !m_chosen && !m_ad.Pending(); }
    void Chosen();

    RewardAdGate m_ad;
    bool m_chosen = false;
};

}  // namespace screens
