/*
 * Runs the opening screen on a clock, not on measured loading work. Waking caches the bar and the
 * pictures; opening resets the bar, picks pictures by language suffix and starts one tween, whose
 * completion hands over to the main window.
 */
#include "screens/main/loading_window.h"

#include <string>

#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "engine/scene.h"
#include "engine/tween/tweens.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/widget.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "screens/common/find_widget.h"

namespace screens {

void LoadingWindow::Awake() {
    LoadBar = WidgetPartOf<engine::ui::ProgressBar>(object(), "LoadBar");
    LinkBarFill(LoadBar.Get());
    if (engine::SceneObject* list = FindWidget(object(), "BgList")) {
        for (engine::SceneObject* picture : list->children()) {
            BgList.push_back(picture->handle());
        }
    }
}

void LoadingWindow::Open(const core::QxWindowArgs&) {
    SetBar(0.0f);
    const std::string suffix = data::QxGameConst::GetMultiingual();
    // An empty suffix leaves the pictures' laid-out states untouched.
    if (!suffix.empty()) {
        for (const auto& handle : BgList) {
            if (engine::SceneObject* picture = handle.Get()) {
                const std::string& name = picture->name();
                // The size test comes first because the subtraction would wrap around for a
                // shorter name. With suffix "CN", "Sky1CN" is compared from index 4 and shown,
                // while "B" is hidden.
                picture->SetActive(
                    name.size() >= suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
            }
        }
    }
    // Without a bar the tween still runs from 0, so the screen still moves on.
    const float from = LoadBar.Get() != nullptr ? LoadBar.Get()->value() : 0.0f;
    engine::tween::Value(scene(), from, 1.0f, kLoadTime, {this, &LoadingWindow::SetBar})
        .SetEase(engine::Ease::InSine)
        .OnComplete({this, &LoadingWindow::OnTimeOut});
}

void LoadingWindow::SetBar(float value) {
    if (engine::ui::ProgressBar* bar = LoadBar.Get()) {
        bar->SetValue(value);
    }
}

void LoadingWindow::OnTimeOut() {
    CloseWindow();
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_MAIN_WINDOW);
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->PlayBannerAd();
    }
    data::QxGameConst::IsLoadFinish = true;
}

}  // namespace screens
