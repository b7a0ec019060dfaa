#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/framework/core_components.h"
#include "core/timers/qx_fixed_step_mgr.h"
#include "data/config_file.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_rig.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/host/host_bridge.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/timeline/vibration_sink.h"
#include "engine/virtual_clock_driver.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/camera_rig/game_camera_type.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/play_components.h"

namespace play_test {

// The game's registrations in the global registry, which the shipped templates are read with.
inline void RegisterGameComponents() {
    static const bool done = [] {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        core::RegisterCoreComponents(registry);
        engine::RegisterEngineComponents(registry);
        play::RegisterPlayComponents(registry);
        return true;
    }();
    (void)done;
}

// A file of the source tree, wherever the tests run from.
inline std::string SourcePath(const std::string& relative) {
    const char* root = std::getenv("QX_SOURCE_DIR");
    return std::string(root != nullptr && *root != '\0' ? root : QX_TEST_SOURCE_DIR) + "/" +
           relative;
}

// The shipped configuration file, decoded; fails the test when it does not decode.
inline std::shared_ptr<LocalDataProto::QxLocalGameInfo> ShippedConfiguration() {
    const std::string path = SourcePath("assets/StreamingAssets/Config/GameInfo.pb");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_FALSE(bytes.empty()) << "cannot read " << path;
    std::string error;
    auto info = data::config_file::DecodeScrambled(bytes, &error);
    EXPECT_NE(info, nullptr) << error;
    return info != nullptr ? info : std::make_shared<LocalDataProto::QxLocalGameInfo>();
}

// The error lines a capture holds, oldest first.
inline std::vector<std::string> Errors(const engine::log::Capture& log) {
    std::vector<std::string> errors;
    for (const auto& entry : log.Entries()) {
        if (entry.level == engine::log::Level::Error) {
            errors.push_back(entry.text);
        }
    }
    return errors;
}

// A level's surroundings on the virtual clock: the shipped configuration in the tables, the
// timers ticked in the fixed step, the vibration manager on a scripted device and the camera rig
// with one virtual camera per kind (priority 10) under the camera controller.
class LevelFixture : public ::testing::Test {
  protected:
    static constexpr int kBasePriority = 10;

    LevelFixture() {
        RegisterGameComponents();
        data::QxLocalGameDataMgr::GetInstance().Init(ShippedConfiguration());
        engine::host::Install(host);
        scene.CreateObject("QxFixedStepMgr")->AddComponent<core::QxFixedStepMgr>();
        scene.CreateObject("QxSdkMgr")->AddComponent<platform::QxSdkMgr>();
        BuildCameraRig();
    }
    ~LevelFixture() override {
        core::Messenger::Cleanup();
        engine::host::Install(nullptr);
        data::QxLocalGameDataMgr::Release();
    }

    void BuildCameraRig() {
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* eye = scene.CreateObject("Main Camera");
        main_camera = eye->AddComponent<engine::Camera>();
        brain = eye->AddComponent<engine::CameraBrain>();
        brain->default_blend.duration = 0;
        group = scene.CreateObject("TargetGroup")->AddComponent<engine::TargetGroup>();
        engine::SceneObject* rig = scene.CreateObject("CameraController");
        rig->AddComponent<engine::ImpulseSource>();
        cameras = rig->AddComponent<play::QxCameraController>();
        cameras->CameraBrain.Set(brain);
        cameras->TargetGroup.Set(group);
        for (const auto& [name, type] : core::QxEnumNames<play::GameCameraType>::kNames) {
            engine::SceneObject* o = scene.CreateObject(std::string(name), rig);
            o->AddComponent<engine::VirtualCamera>()->priority = kBasePriority;
        }
    }

    engine::VirtualCamera* Camera(play::GameCameraType type) const {
        return cameras->GetVirtualCamera(type);
    }
    int Impulses() { return engine::CameraRig::Of(scene)->impulse_count(); }

    // A shipped template instantiated under `parent` (nullptr: a root); fails the test when it
    // does not load.
    engine::SceneObject* Instantiate(const std::string& path,
                                     engine::SceneObject* parent = nullptr) {
        engine::SceneObject* made = engine::Resources::Global().Instantiate(path, scene, parent);
        EXPECT_NE(made, nullptr) << path;
        return made;
    }

    // The vibration calls the device received, oldest first ("VibrateOnce(ms,amp)").
    std::vector<std::string> Vibrations() const {
        std::vector<std::string> out;
        for (const std::string& call : host->calls) {
            if (call.rfind("Vibrate", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    double Now() const { return scene.clock().real_time_since_startup; }
    double Step() const { return scene.clock().fixed_delta_time; }
    // Runs frames for `seconds` of virtual time.
    void RunSeconds(double seconds) {
        driver.Run(static_cast<int64_t>(std::llround(seconds / Step())));
    }

    std::shared_ptr<engine::host::ScriptedHost> host =
        std::make_shared<engine::host::ScriptedHost>();
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    engine::Camera* main_camera = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::TargetGroup* group = nullptr;
    play::QxCameraController* cameras = nullptr;
};

}  // namespace play_test
