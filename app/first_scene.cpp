#include "app/first_scene.h"

#include "core/framework/qx_app_manager.h"
#include "core/timers/qx_timer_mgr.h"
#include "engine/scene.h"

namespace app {

std::vector<core::QxStartupStep> StartupManagers() {
    // QxResourceMgr and QxObjectPoolMgr go first, QxPlatformFuncWrapMgr and HttpMgr after
    // QxTimerMgr, each as its library joins.
    return {core::StartupStepOf<core::QxTimerMgr>()};
}

void BuildFirstScene(engine::Scene& scene, const AppContext& context) {
    engine::SceneObject* app_object = scene.CreateObject("QxAppManager");
    app_object->AddComponent<core::QxAppManager>(StartupManagers(), context.data_dir.string());
    // The scene-shape managers (window manager, sound, level manager, advertisements, camera
    // rig) are placed here as their libraries join.
}

}  // namespace app
