/*
 * Slides the terms in on opening and out on a click, closing the window when the slide ends.
 */
#include "screens/cashout/redeem_protocol_window.h"

#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemProtocolWindow::Awake() {
    BodyGo = ChildOf(object(), "BodyGo");
    OkBtn = ChildOf(object(), "BodyGo/OkBtn");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    // Both buttons run the same handler, so accepting and closing have the same effect and no
    // choice is recorded.
    OnClick(OkBtn.Get(), this, &RedeemProtocolWindow::OnClickOk);
    OnClick(CloseBtn.Get(), this, &RedeemProtocolWindow::OnClickOk);
}

void RedeemProtocolWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    SlideBodyIn(BodyGo.Get());
}

void RedeemProtocolWindow::OnClickOk(engine::SceneObject*) {
    SlideBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
