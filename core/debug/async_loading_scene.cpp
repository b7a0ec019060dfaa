/*
 * Drives a scene load from its own window. LoadingScene stores the request in statics and opens
 * the window; Update then counts a few frames, calls the installed loader with the stored name and
 * polls the progress function it returns. When that reaches 1, Finish announces the switch and
 * Update only runs down the closing delay. OnEnable and OnDisable maintain the flag that refuses a
 * second request, so it also covers that delay.
 */
#include "core/debug/async_loading_scene.h"

#include <string_view>

#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "core/files/qx_file_utils.h"
#include "core/framework/qx_app_manager.h"
#include "core/utils/qx_random.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"

namespace core {

namespace {
constexpr float kMinPercent = 0.01f;
constexpr float kCloseDelay = 0.1f;
}  // namespace

engine::SceneObject* AsyncLoadingScene::LoadingScene(const std::string& name, bool isLoadTileMap) {
    // The flag is raised by OnEnable, not here, so a window that could not be made does not block
    // the next request.
    if (mStaIsLoadingNow) {
        return nullptr;
    }
    m_isLoadingTileMapScene = isLoadTileMap;
    m_staSceneName = name;
    QxBaseWindow* w =
        QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID::E_WINDOW_ID_ASYNC_LOADING_SCENE);
    return w != nullptr ? &w->object() : nullptr;
}

void AsyncLoadingScene::Awake() {
    QxAppManager::SetCameraViewportRect(object().GetComponentInChildren<engine::ui::UiCamera>(true),
                                        0);
    // The window has to outlive the objects of the scene being replaced, or nothing would be left
    // to poll the load and announce its end.
    scene().DontDestroyOnLoad(&object());
    mTipLabel = PartOf<engine::ui::Label>(object(), "TipLabel");
    m_percentLabel = PartOf<engine::ui::Label>(object(), "PercentLabel");
    m_loadingPercent = PartOf<engine::ui::ProgressBar>(object(), "ProgressBar");
    m_bgTex = PartOf<engine::ui::TextureWidget>(object(), "Background");
    if (engine::ui::TextureWidget* bg = m_bgTex.Get()) {
        // The packaged picture, or one downloaded beside the data; none leaves it empty.
        auto picture = QxFileUtils::CreateInnerTextureFromFile(
            QxAppManager::GetLoadingFileName() + ".jpg", true);
        bg->main_texture =
            picture ? std::make_shared<const engine::Texture>(std::move(*picture)) : nullptr;
    }
    if (QxAppManager::m_staIsForApCheck) {
        // Review builds show no picture, tip or bar.
        if (engine::SceneObject* bg = object().FindChild("Background")) {
            bg->SetActive(false);
        }
        HideTipAndBar();
    }
}

void AsyncLoadingScene::OnEnable() {
    mStaIsLoadingNow = true;
    if (!QxAppManager::IsFakeModel() && QxAppManager::m_staIsForApCheck) {
        HideTipAndBar();
    }
}

void AsyncLoadingScene::HideTipAndBar() {
    if (engine::ui::Label* tip = mTipLabel.Get()) {
        tip->SetEnabled(false);
    }
    if (engine::ui::ProgressBar* bar = m_loadingPercent.Get()) {
        bar->object().SetActive(false);
    }
}

void AsyncLoadingScene::Start() {
    m_loadTimeThd = 16;
    m_startTime = static_cast<float>(scene().clock().time);
    m_instance = engine::HandleOf(this);
    m_isFail = false;
    if (engine::ui::Label* tip = mTipLabel.Get()) {
        tip->SetText(engine::ui::Localization::Get("LOADING_SCENE_TIP_" +
                                                   std::to_string(QxRandom::Range(1, 4))));
    }
}

void AsyncLoadingScene::Update() {
    if (m_finished) {
        m_closeIn -= static_cast<float>(scene().clock().delta_time);
        // m_closed keeps CloseWindow to a single call even if more updates arrive before the
        // window is gone.
        if (m_closeIn <= 0 && !m_closed) {
            m_closed = true;
            CloseWindow();
        }
        return;
    }
    // One frame, release memory, one more frame, then the load starts.
    ++m_frames;
    // The counter passes 3 once, so the loader is called once per window. Until then m_async is
    // empty and the progress counts as 0.
    if (m_frames == 2) {
        QxAppManager::ReleaseUnusedMem();
    } else if (m_frames == 3 && m_staSceneLoader) {
        m_async = m_staSceneLoader(m_staSceneName);
    }
    const float progress = m_async ? m_async() : 0;
    // The floor makes a progress of 0 show as 1%.
    m_percent = progress < kMinPercent ? kMinPercent : progress;
    if (m_percent < 1) {
        ShowPercent();
        return;
    }
    Finish();
}

void AsyncLoadingScene::ShowPercent() {
    if (engine::ui::Label* label = m_percentLabel.Get()) {
        // The cast cuts off decimals, so 0.999 still reads 99%; Finish sets the percentage to
        // exactly 1 to show 100%.
        label->SetText(std::to_string(static_cast<int>(m_percent * 100)) + "%");
    }
    if (engine::ui::ProgressBar* bar = m_loadingPercent.Get()) {
        bar->SetValue(m_percent);
    }
}

void AsyncLoadingScene::Finish() {
    // Set first, this sends later updates to the closing countdown, so the work below runs once.
    m_finished = true;
    m_percent = 1;
    ShowPercent();
    engine::Resources::Global().UnloadUnusedAssets();
    // Cleared before the city window is requested and the broadcast goes out, so code run by
    // either already reads false.
    m_isLoadingTileMapScene = false;
    // The test is on the leading characters of the name: "1102" opens the city window, "2110" does
    // not.
    if (std::string_view(m_staSceneName).starts_with("11")) {
        QxUIWindowMgr::CreateLowPriorityWindow(QxWindowID::E_WINDOW_ID_CITY);
    }
    Messenger::Broadcast<QxMacro::CST_SWITCH_SCENE_FINISH>();
    m_closeIn = kCloseDelay;
}

}  // namespace core
