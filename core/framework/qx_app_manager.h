#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {
class SceneObject;
namespace ui {
class UiCamera;
}
}  // namespace engine

namespace core {

// Makes one process-wide manager; QxAppManager runs these in order when it wakes.
using QxStartupStep = std::function<void()>;

// The step that makes the component-shape manager T (a MonoSingleton) kept across scene loads.
template <class T>
QxStartupStep StartupStepOf() {
    return [] { T::GetInstance(nullptr); };
}

// What the core asks of the platform settings and bridge (set by the program at start-up;
// without them: no fake model, review UI type 0, loading picture "loading_bg").
struct QxPlatformQueries {
    std::function<bool()> is_fake_model;
    std::function<int32_t()> review_ui_type;
    std::function<std::string()> loading_file_name;
};

// The start-up object of the first scene: when it wakes it keeps its own object across scene
// loads and runs the start-up steps in the order given, each making one manager that wakes
// during its step. Also holds the class-wide values of the run and the screen and review
// helpers. Main thread only.
class QxAppManager : public engine::Component {
  public:
    // The client version that the login road sends and compares.
    static constexpr std::string_view CST_GAME_VERSION = "1.0.0";

    // Height fraction of the camera viewport for the screen-aspect class.
    static inline float m_staScrHeightScale = 1.0f;
    // The current resource version (the last downloaded pack); kept by the version check.
    static inline int32_t m_staResVersion = 0;
    // Review mode; nothing turns it on.
    static inline bool m_staIsForApCheck = false;
    // Used by nothing.
    static inline bool SuperPlayer = false;
    static inline bool m_staIsFirstBattle = false;
    static inline bool m_staHadLogined = false;
    // Set to make the next login window log in again by itself; it clears it.
    static inline bool m_needAutoRelogin = false;
    // Used by nothing.
    static inline bool m_isCheckingFunctionSwitch = false;
    // Seconds of real time since start-up at login; nothing sets it.
    static inline float PlayerLoginTime = 0;

    // `startup` is run in order when the component wakes; `data_path` is the data folder.
    QxAppManager(std::vector<QxStartupStep> startup, std::string data_path);

    // Where the core reads the platform settings.
    static void SetPlatformQueries(QxPlatformQueries queries);
    // The platform configuration's fake-model switch (false without queries).
    static bool IsFakeModel();
    // The base name of the loading window's picture ("loading_bg" without queries).
    static std::string GetLoadingFileName();

    // The suffix that sprites append to atlas and sprite names: outside review mode "_2" for a
    // fake model and "" otherwise; in review mode "_1" or "_2" for review UI type 1 or 2, else "".
    static std::string GetPrefabReviewAffix();
    static bool IsApCheck() { return m_staIsForApCheck; }
    static void SetForApCheck(bool yes) { m_staIsForApCheck = yes; }
    static std::string GetLoginWindowSceneName() { return "LoginWindow"; }
    static std::string GetReviewPortrait() { return "18"; }
    static void SetBallTexForReview(engine::SceneObject* /*go*/) {}
    // Whole seconds of real time since start-up minus PlayerLoginTime; 0 without a scene.
    static int32_t GetPlayGameTime();

    // Unloads the resources that nothing holds any more.
    static void ReleaseUnusedMem();
    // Classifies the screen's aspect (QxUtils::m_staScreenAspect and m_staScrHeightScale) and
    // sets the screen to the resolution of its size class, never full screen.
    static void SetScreenResolution();
    // Fits `camera` to the 16:9 view of the aspect class: nothing for a null camera or the
    // 16:9 class; otherwise aspect 16:9 and, for 4:3, 3:2 and 16:10, a viewport of height
    // m_staScrHeightScale at y = m_staScrHeightScale x `defaultY` plus the class's offset.
    static void SetCameraViewportRect(engine::ui::UiCamera* camera, float defaultY);
    // The same, with defaultY 0, for each camera of the list.
    static void SetCameraViewportRect(const std::vector<engine::ui::UiCamera*>& cameraArr);
    // The same for every camera below `cameraParentRoot` (inactive ones when `includeHiden`).
    static void SetCameraViewportRect(engine::SceneObject* cameraParentRoot, bool includeHiden);

  private:
    void Awake() override;
    void Start() override;

    std::vector<QxStartupStep> startup_;
    std::string data_path_;
};

}  // namespace core
