#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Grid;
}

namespace screens {

// The cash-out list (window 260, high layer): one row per cash-out goods of the configuration,
// in configuration order, rebuilt at every opening; the body slides in on opening and out on
// closing. Widgets found when it wakes: BodyGo, and below it RedeemPrefab (the hidden row
// template), RedPacketGrid and CloseBtn. Main thread only.
class RedeemListWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> RedeemPrefab;
    engine::Handle<engine::ui::Grid> RedPacketGrid;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> BodyGo;

    void Open(const core::QxWindowArgs& args) override;
    // Slides the body out, then closes.
    void OnClickClose(engine::SceneObject* go);

  private:
    void Awake() override;
};

}  // namespace screens
