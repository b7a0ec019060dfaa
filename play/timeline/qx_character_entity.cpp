/*
 * Stages a timeline on its object. Waking installs the vibration sink, takes the director and
 * binds its tracks; PlayTimeline runs it; the timeline's signals come back by name through
 * OnTimelineSignal to the hooks. The director is held by handle and fetched again at each use, so
 * a missing one makes the step a no-op.
 */
#include "play/timeline/qx_character_entity.h"

#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/timeline/vibration_track.h"

namespace play {

void QxCharacterEntity::Awake() {
    VibrationTrack::Install();
    m_playableDir = engine::HandleOf(object().GetComponent<engine::TimelineDirector>());
    if (engine::TimelineDirector* director = m_playableDir.Get()) {
        BindTracks(*director);
    }
}

void QxCharacterEntity::BindTracks(engine::TimelineDirector& director) {
    const engine::TimelineAsset* asset = director.asset();
    if (asset == nullptr) {
        return;
    }
    QxCameraController* cameras = QxCameraController::Instance();
    if (!asset->shots.empty() && cameras != nullptr) {
        director.BindBrain(cameras->CameraBrain.Get());
    }
    // Names are checked even without a camera controller, so a bad one is logged either way. The
    // shot is bound by its index in the asset, so skipping one does not shift those after it.
    for (size_t i = 0; i < asset->shots.size(); ++i) {
        const std::string& name = asset->shots[i].camera;
        if (!core::QxStringUtils::StringToEnum<GameCameraType>(name)) {
            engine::log::Error("QxCharacterEntity on '" + object().name() + "': camera shot '" +
                               name + "' is named after no camera kind");
            continue;
        }
        if (cameras != nullptr) {
            director.BindShot(i, cameras->GetVirtualCamera(name));
        }
    }
    for (const auto& track : asset->animation_tracks) {
        // A track that already has an animator keeps it; only unbound tracks are looked up in the
        // scene by name.
        if (director.BoundAnimator(track.name) != nullptr) {
            continue;
        }
        if (engine::SceneObject* target = scene().Find(track.name)) {
            if (auto* animator = target->GetComponent<engine::Animator>()) {
                director.BindAnimator(track.name, animator);
            }
        }
    }
}

void QxCharacterEntity::PlayTimeline(const core::Callback<>& callback) {
    engine::TimelineDirector* director = m_playableDir.Get();
    if (director == nullptr) {
        return;
    }
    director->Play();
    if (!callback.IsEmpty()) {
        // The wait counts real seconds and does not watch the director, so nothing here ends it
        // when OnFly stops the timeline.
        StartRoutine(CallAfter(director->duration(), callback));
    }
}

// Takes the callback by value because the coroutine outlives the PlayTimeline call, whose
// reference may be bound to a temporary.
engine::Routine QxCharacterEntity::CallAfter(double seconds, core::Callback<> callback) {
    co_await engine::WaitRealSeconds(seconds);
    callback();
}

// Names are compared exactly, case included; one that matches no hook only leaves a warning.
void QxCharacterEntity::OnTimelineSignal(std::string_view name) {
    if (name == "OnFly") {
        OnFly();
    } else if (name == "OnVibrate") {
        OnVibrate();
    } else if (name == "OnContinueHurtEff") {
        OnContinueHurtEff();
    } else {
        engine::log::Warning("QxCharacterEntity on '" + object().name() + "': no hook for '" +
                             std::string(name) + "'");
    }
}

void QxCharacterEntity::OnFly() {
    if (engine::TimelineDirector* director = m_playableDir.Get()) {
        // Stopped before the callback, so FlyCallback runs with the timeline already halted.
        director->Stop();
    }
    FlyCallback();
}

void QxCharacterEntity::OnVibrate() {
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(platform::ShakeType::Long);
    }
}

void QxCharacterEntity::OnContinueHurtEff() {
    if (engine::SceneObject* effect = m_hurtEffGo.Get()) {
        for (engine::ParticleSystem* particles :
             effect->GetComponentsInChildren<engine::ParticleSystem>()) {
            particles->Play();
        }
    }
    // Outside the check above, so HurtCallback does not depend on an effect object being set.
    HurtCallback();
}

}  // namespace play
