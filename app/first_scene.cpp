#include "app/first_scene.h"

#include "core/debug/scene_template_loader.h"
#include "core/dialogs/qx_popup_window.h"
#include "core/dialogs/qx_waiting_window.h"
#include "core/files/qx_settings.h"
#include "core/framework/core_components.h"
#include "core/framework/qx_app_manager.h"
#include "core/pool/qx_object_pool_mgr.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/sound/qx_sound_mgr.h"
#include "core/timers/qx_fixed_step_mgr.h"
#include "core/timers/qx_timer_mgr.h"
#include "core/ui/qx_localization.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/data_bootstrap.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_user_data_mgr.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/system_language.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/atlas_file.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "net/bus_descriptions.h"
#include "net/framing/http_framing.h"
#include "net/framing/qx_protocol.h"
#include "net/net_components.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/qx_platform_data_mgr.h"
#include "platform/http/http_mgr.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/play_components.h"
#include "screens/screen_components.h"

namespace app {

void RegisterComponents(engine::ComponentRegistry& registry) {
    // Engine after core: its registrations of the widgets are the complete ones.
    core::RegisterCoreComponents(registry);
    net::RegisterNetComponents(registry);
    engine::RegisterEngineComponents(registry);
    play::RegisterPlayComponents(registry);
    screens::RegisterScreenComponents(registry);
    // The managers the first scene's template places.
    registry.Register<platform::QxSdkMgr>("QxSdkMgr");
    registry.Register<platform::QxAdMobMgr>("QxAdMobMgr");
    registry.Register<core::QxSoundMgr>("QxSoundMgr");
    registry.Register<core::QxFixedStepMgr>("QxFixedStepMgr");
}

std::vector<core::QxStartupStep> StartupManagers() {
    return {
        // Before any manager: sprites name these atlases (the template components are
        // registered before the scene template is placed, so before this object wakes).
        [] {
            engine::ui::LoadAtlasFolder(engine::Resources::Global(), kAtlasFolder,
                                        engine::ui::AtlasLibrary::Global());
        },
        core::StartupStepOf<core::QxResourceMgr>(),
        core::StartupStepOf<core::QxObjectPoolMgr>(),
        core::StartupStepOf<core::QxTimerMgr>(),
        core::StartupStepOf<platform::QxPlatformFuncWrapMgr>(),
        core::StartupStepOf<platform::HttpMgr>(),
    };
}

bool LoadStartupData(std::string* error) {
    // Without a usable constant every ciphered body would travel in the clear.
    if (const std::optional<std::string> fault = net::QxProtocol::SessionKeyConstantFault()) {
        if (error != nullptr) {
            *error = *fault;
        }
        return false;
    }
    // A broken override would send the login road to the shipped servers without a word.
    return core::QxSettings::CheckDataFolderSettings(error) && data::LoadGameData(error);
}

namespace {

// The UI's language table: the system language's when it is shipped, else English.
void PlaceLocalization(engine::Scene& scene) {
    auto* localization = scene.CreateObject("QxLocalization")->AddComponent<core::QxLocalization>();
    localization->SetLanguagePaths(core::QxLocalization::ShippedLanguagePaths());
    std::vector<std::string> names;
    for (const core::QxTextAsset& table : localization->m_languages) {
        names.push_back(table.name);
    }
    localization->m_currLanguage =
        core::QxLocalization::ChooseLanguage(names, engine::SystemLanguage());
}

// What the core reads of the platform, and what sprites ask as they wake: the review suffix
// and the language code of their names.
void ConnectPlatformQueries() {
    core::QxAppManager::SetPlatformQueries({
        [] { return platform::QxPlatformDataMgr::SharedInstance().IsFakeModel(); },
        [] { return platform::QxPlatformDataMgr::SharedInstance().GetReviewUiType(); },
        [] { return platform::QxPlatformFuncWrapMgr::GetLoadingFileName(); },
    });
    engine::ui::SpriteEnvironment& sprites = engine::ui::Sprite::Environment();
    sprites.variant_mode = [] {
        return core::QxAppManager::m_staIsForApCheck || core::QxAppManager::IsFakeModel();
    };
    sprites.variant_suffix = [] { return core::QxAppManager::GetPrefabReviewAffix(); };
    sprites.language_code = [] { return data::QxGameConst::GetMultiingual(); };
}

// The level's objects as the scene template lays them out: the level manager with everything it
// refers to, the player, and the camera rig, each part a root of the scene.
void PlaceSceneTemplate(engine::Scene& scene) {
    // The template's component types must be known before it is read, and before the start-up
    // object wakes and makes the managers.
    RegisterComponents(engine::ComponentRegistry::Global());
    core::PlaceSceneParts(scene, engine::Resources::Global(), kSceneTemplate);
}

}  // namespace

void BuildFirstScene(engine::Scene& scene, const AppContext& context) {
    // The sprite widgets ask the platform settings for their review suffix as they wake.
    platform::QxPlatformDataMgr::SharedInstance();
    ConnectPlatformQueries();
    engine::SceneObject* app_object = scene.CreateObject("QxAppManager");
    app_object->AddComponent<core::QxAppManager>(StartupManagers(), context.data_dir.string());
    PlaceLocalization(scene);
    // The platform layer reaches the dialogs and the saved switches through these hooks.
    platform::HttpMgr::SetUidSource([] { return data::QxLocalDataMgr::GetInstance().GetUid(); });
    platform::HttpMgr::SetWaitingWindow([] { core::QxWaitingWindow::ShowWaitingWindow(0); },
                                        [] { core::QxWaitingWindow::HideWaitingWindow(); });
    // Protocol messages travel in the frames of the server connection.
    net::HttpFraming::Install();
    net::InstallBusDescriptions();
    platform::QxSdkMgr::SetNotReadyNotice([] {
        core::QxPopupWindow::ShowPopupWindow(engine::ui::Localization::Get("AD_NOT_READY"));
    });
    platform::QxSdkMgr::SetVibrationSwitch(
        [] { return data::QxLocalDataMgr::GetInstance().IsShake(); });
    // Sound effects follow the saved music switch; the music fades aim at the stored volume.
    core::QxSoundMgr::SetMusicSwitchSource(
        [] { return data::QxLocalDataMgr::GetInstance().IsPlayMusic(); });
    core::QxSoundMgr::SetMusicVolumeSource(
        [] { return data::QxUserDataMgr::GetInstance().GetMusicVolumeSize(); });
    // The managers of the scene: the advertisement managers, the window manager's UI root with
    // its layer roots and camera, the sound manager, the fixed step that ticks the timers until
    // the level manager takes the tick over with a chain of its own, and the level's objects.
    PlaceSceneTemplate(scene);
    // The scene-loading window loads the scenes of the resources' scene templates.
    core::AsyncLoadingScene::m_staSceneLoader =
        core::SceneTemplateLoader(scene, engine::Resources::Global());
}

}  // namespace app
