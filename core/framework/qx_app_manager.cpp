/*
 * Runs the start-up steps when the manager wakes, answers platform questions through replaceable
 * callbacks, and fits the screen and cameras to a 16:9 picture. SetScreenResolution classifies the
 * screen and stores the aspect and height scale in statics that SetCameraViewportRect reads, so it
 * has to run before any camera is adjusted.
 */
#include "core/framework/qx_app_manager.h"

#include <cmath>
#include <utility>

#include "core/framework/qx_debugger.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/utils/qx_utils.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/ui_camera.h"

namespace core {

namespace {

// The one set of callbacks, built on first use, so a query made before SetPlatformQueries finds an
// empty set and its caller uses the fallback.
QxPlatformQueries& Queries() {
    static QxPlatformQueries queries;
    return queries;
}

int32_t ReviewUiType() {
    return Queries().review_ui_type ? Queries().review_ui_type() : 0;
}

// Collects a parent's cameras before those of its children. Without include_hidden, an inactive
// object ends the walk for its whole subtree.
void CollectCameras(engine::SceneObject& object, bool include_hidden,
                    std::vector<engine::ui::UiCamera*>& out) {
    if (!include_hidden && !object.active_in_hierarchy()) {
        return;
    }
    for (auto* camera : object.GetComponents<engine::ui::UiCamera>()) {
        out.push_back(camera);
    }
    for (engine::SceneObject* child : object.children()) {
        CollectCameras(*child, include_hidden, out);
    }
}

}  // namespace

QxAppManager::QxAppManager(std::vector<QxStartupStep> startup, std::string data_path)
    : startup_(std::move(startup)), data_path_(std::move(data_path)) {}

void QxAppManager::Awake() {
    scene().DontDestroyOnLoad(&object());
    // Steps run in list order, after the object has been marked to survive scene loads; empty ones
    // are skipped.
    for (const QxStartupStep& step : startup_) {
        if (step) {
            step();
        }
    }
}

void QxAppManager::Start() {
    // The data folder is also the persistent one on this platform.
    QxDebugger::Log("AppMananger, start, dataPath=" + data_path_);
    QxDebugger::Log("AppMananger, start, persistentDataPath=" + data_path_);
}

void QxAppManager::SetPlatformQueries(QxPlatformQueries queries) {
    // Replaces the whole set: a callback left empty in the new one returns to its fallback and
    // does not keep the earlier function.
    Queries() = std::move(queries);
}

bool QxAppManager::IsFakeModel() {
    return Queries().is_fake_model && Queries().is_fake_model();
}

std::string QxAppManager::GetLoadingFileName() {
    return Queries().loading_file_name ? Queries().loading_file_name() : "loading_bg";
}

std::string QxAppManager::GetPrefabReviewAffix() {
    if (!m_staIsForApCheck) {
        return IsFakeModel() ? "_2" : "";
    }
    // In this mode only the review type decides and IsFakeModel is not asked. Type 0, also the
    // result without a callback, gives no affix.
    switch (ReviewUiType()) {
        case 1:
            return "_1";
        case 2:
            return "_2";
        default:
            return "";
    }
}

int32_t QxAppManager::GetPlayGameTime() {
    const engine::Scene* scene = engine::Scene::Current();
    if (scene == nullptr) {
        return 0;
    }
    // The fraction is cut off, so a difference of 120.9 gives 120.
    return static_cast<int32_t>(scene->clock().real_time_since_startup - PlayerLoginTime);
}

void QxAppManager::ReleaseUnusedMem() {
    QxResourceMgr::ReleaseUnusedMem();
}

void QxAppManager::SetScreenResolution() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    const float a = static_cast<float>(width) / static_cast<float>(height);
    ScreenAspect aspect = ScreenAspect::E_16_9;
    // The size is read before SetResolution changes it below. A ratio that matches none of these
    // tests counts as 16:9 and leaves the height scale as it was.
    if (std::fabs(a - 1.777f) < 0.01f) {
        aspect = ScreenAspect::E_16_9;
    } else if (std::fabs(a - 1.333f) < 0.01f) {
        aspect = ScreenAspect::E_4_3;
        // The share of the height that a 16:9 picture fills at full width: 1.333 / 1.778 = 0.75.
        m_staScrHeightScale = 0.75f;
    } else if (std::fabs(a - 1.5f) < 0.1f) {
        // This range overlaps the 16:10 one, so the order of the tests decides: 1216x800 has ratio
        // 1.52, within 0.1 of both 1.5 and 1.6, and is taken as 3:2.
        aspect = ScreenAspect::E_3_2;
        m_staScrHeightScale = 0.846875f;
    } else if (std::fabs(a - 1.6f) < 0.1f) {
        aspect = ScreenAspect::E_16_10;
        m_staScrHeightScale = 0.9f;
    } else if (std::fabs(a - 2.165f) < 0.01f) {
        aspect = ScreenAspect::E_19_5__9;
        m_staScrHeightScale = 0.9f;
    }
    QxUtils::m_staScreenAspect = aspect;

    struct Size {
        int width, height;
    };
    // Used when no case below applies: a 1920x1080 screen is not higher than 1080, so it gets
    // 1280x720.
    Size size{1280, 720};
    if (height > 1080) {
        size = {1920, 1080};
    } else if (height < 640) {
        size = {848, 480};
    } else if (height == 640 && width == 960) {
        size = {960, 542};
    } else if (height == 640) {
        size = {1136, 640};
    } else if (width == 1024 && height == 768) {
        size = {1024, 576};
    } else if (width == 1216 && height == 800) {
        size = {1216, 684};
    }
    engine::Screen::SetResolution(size.width, size.height, false);
}

void QxAppManager::SetCameraViewportRect(engine::ui::UiCamera* camera, float defaultY) {
    const ScreenAspect aspect = QxUtils::m_staScreenAspect;
    if (camera == nullptr || aspect == ScreenAspect::E_16_9) {
        return;
    }
    camera->aspect = 1.777778f;
    float offset = 0;
    switch (aspect) {
        case ScreenAspect::E_4_3:
            offset = 0.125f;
            break;
        case ScreenAspect::E_3_2:
            offset = 0.0765625f;
            break;
        case ScreenAspect::E_16_10:
            offset = 0.05f;
            break;
        default:
            return;  // 19.5:9 only takes the aspect
    }
    // The offset is half of the height left over, which centres the picture when defaultY is 0:
    // for 4:3, (1 - 0.75) / 2 = 0.125, so the view runs from 0.125 to 0.875. A defaultY other than
    // 0 is scaled first, to stay in proportion to the reduced height.
    camera->rect.y = m_staScrHeightScale * defaultY + offset;
    camera->rect.w = m_staScrHeightScale;
}

void QxAppManager::SetCameraViewportRect(const std::vector<engine::ui::UiCamera*>& cameraArr) {
    for (engine::ui::UiCamera* camera : cameraArr) {
        SetCameraViewportRect(camera, 0);
    }
}

void QxAppManager::SetCameraViewportRect(engine::SceneObject* cameraParentRoot, bool includeHiden) {
    if (cameraParentRoot == nullptr) {
        return;
    }
    std::vector<engine::ui::UiCamera*> cameras;
    CollectCameras(*cameraParentRoot, includeHiden, cameras);
    SetCameraViewportRect(cameras);
}

}  // namespace core
