#pragma once

#include <functional>
#include <string>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
class ProgressBar;
class TextureWidget;
}  // namespace engine::ui

namespace core {

// The full-screen scene-loading window (11001, high layer): loads a scene in the background,
// showing its progress on the bar ProgressBar and the label PercentLabel and a random tip on
// TipLabel over the picture Background, then broadcasts CST_SWITCH_SCENE_FINISH and closes
// itself 0.1 s later. Only one load runs at a time. Review builds show no picture, tip or bar.
// Main thread only.
class AsyncLoadingScene : public QxBaseWindow {
  public:
    // A running load's progress, 0..1.
    using LoadProgress = std::function<float()>;
    // Starts loading a scene by name and returns its progress; set by whoever owns scene
    // loading. Without it nothing loads and the bar waits at 1 %.
    static inline std::function<LoadProgress(const std::string&)> m_staSceneLoader;

    static inline std::string m_staSceneName;
    static inline engine::Handle<AsyncLoadingScene> m_instance;
    static inline bool mStaIsLoadingNow = false;
    static inline bool m_isLoadingTileMapScene = false;

    LoadProgress m_async;
    float m_percent = 0;
    float m_startTime = 0;
    float m_loadTimeThd = 60;
    bool m_isFail = false;
    engine::Handle<engine::ui::Label> mTipLabel;
    engine::Handle<engine::ui::ProgressBar> m_loadingPercent;
    engine::Handle<engine::ui::Label> m_percentLabel;
    engine::Handle<engine::ui::TextureWidget> m_bgTex;

    // Opens window 11001 to load `name`; returns its object, or nullptr while a load runs or
    // when the window cannot be made.
    static engine::SceneObject* LoadingScene(const std::string& name, bool isLoadTileMap);

  private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { mStaIsLoadingNow = false; }
    void OnDestroy() override { m_instance = {}; }
    void Start() override;
    void Update() override;
    void ShowPercent();
    void HideTipAndBar();
    void Finish();

    int m_frames = 0;
    bool m_finished = false;
    bool m_closed = false;
    float m_closeIn = 0;
};

}  // namespace core
