#include "app/first_scene.h"

#include "core/framework/qx_app_manager.h"
#include "core/timers/qx_timer_mgr.h"
#include "data/data_bootstrap.h"
#include "engine/scene.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/qx_platform_data_mgr.h"
#include "platform/http/http_mgr.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace app {

std::vector<core::QxStartupStep> StartupManagers() {
    // QxResourceMgr and QxObjectPoolMgr go first, each as its library joins.
    return {core::StartupStepOf<core::QxTimerMgr>(),
            core::StartupStepOf<platform::QxPlatformFuncWrapMgr>(),
            core::StartupStepOf<platform::HttpMgr>()};
}

bool LoadStartupData(std::string* error) {
    return data::LoadGameData(error);
}

void BuildFirstScene(engine::Scene& scene, const AppContext& context) {
    // The sprite widgets ask the platform settings for their review suffix as they wake.
    platform::QxPlatformDataMgr::SharedInstance();
    engine::SceneObject* app_object = scene.CreateObject("QxAppManager");
    app_object->AddComponent<core::QxAppManager>(StartupManagers(), context.data_dir.string());
    scene.CreateObject("QxSdkMgr")->AddComponent<platform::QxSdkMgr>();
    scene.CreateObject("QxAdMobMgr")->AddComponent<platform::QxAdMobMgr>();
    // The other scene-shape managers (window manager, sound, level manager, camera rig) are
    // placed here as their libraries join.
}

}  // namespace app
