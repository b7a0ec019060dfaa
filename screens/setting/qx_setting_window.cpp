/*
 * Connects two toggle buttons to the progress store and keeps their icons in step with it. Awake
 * finds the widgets, binds the clicks and paints both icons from the stored values. After that,
 * each click calls a store setter and paints the state it returns, so the window keeps no copy of
 * either switch. Opening and closing only animate the panel.
 */
#include "screens/setting/qx_setting_window.h"

#include "data/qx_local_data_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/sprite.h"
#include "screens/common/body_tweens.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void QxSettingWindow::Awake() {
    const engine::SceneObject& root = object();
    MusicBtn = WidgetOf(root, "MusicBtn");
    ShakeBtn = WidgetOf(root, "ShakeBtn");
    CloseBtn = WidgetOf(root, "CloseBtn");
    BodyGo = WidgetOf(root, "BodyGo");
    MusicIcon = WidgetPartOf<engine::ui::Sprite>(root, "MusicIcon");
    ShakeIcon = WidgetPartOf<engine::ui::Sprite>(root, "ShakeIcon");
    OnClick(MusicBtn.Get(), this, &QxSettingWindow::OnClickMusic);
    OnClick(ShakeBtn.Get(), this, &QxSettingWindow::OnClickShake);
    OnClick(CloseBtn.Get(), this, &QxSettingWindow::OnClickClose);
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    SetMusic(progress.IsPlayMusic());
    SetShake(progress.IsShake());
}

void QxSettingWindow::SetMusic(bool music) {
    if (engine::ui::Sprite* icon = MusicIcon.Get()) {
        icon->SetSpriteName(music ? kMusicOn : kMusicOff);
    }
}

void QxSettingWindow::SetShake(bool shake) {
    if (engine::ui::Sprite* icon = ShakeIcon.Get()) {
        icon->SetSpriteName(shake ? kShakeOn : kShakeOff);
    }
}

void QxSettingWindow::Open(const core::QxWindowArgs&) {
    ScaleBodyIn(BodyGo.Get());
}

void QxSettingWindow::OnClickMusic(engine::SceneObject*) {
    // The store's SetMusic takes no value: the icon follows the state it returns, so nothing here
    // has to know the previous one.
    SetMusic(data::QxLocalDataMgr::GetInstance().SetMusic());
}

void QxSettingWindow::OnClickShake(engine::SceneObject*) {
    SetShake(data::QxLocalDataMgr::GetInstance().SetShake());
}

void QxSettingWindow::OnClickClose(engine::SceneObject*) {
    // CloseWindow is handed to the shrink tween as its callback rather than called by the click,
    // which leaves the window open for the animation.
    ScaleBodyOut(BodyGo.Get(), {this, [this] { CloseWindow(); }});
}

}  // namespace screens
