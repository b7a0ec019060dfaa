#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace screens {

// The terms of the cash-out (window 10013, high layer), text of its layout; the body slides in
// on opening and out when the player accepts or closes. Widgets found when it wakes: BodyGo, and
// below it OkBtn and CloseBtn. Main thread only.
class RedeemProtocolWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> OkBtn;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> BodyGo;

    void Open(const core::QxWindowArgs& args) override;
    void OnClickOk(engine::SceneObject* go);

  private:
    void Awake() override;
};

}  // namespace screens
