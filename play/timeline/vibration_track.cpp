/*
 * Turns a timeline's vibration clip into one device vibration: Vibrate fills an asset for the
 * clip, the asset makes a behaviour, and the behaviour calls the SDK manager.
 */
#include "play/timeline/vibration_track.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/sdk/qx_sdk_mgr.h"

namespace play {

void VibrationBehaviour::OnBehaviourPlay(int64_t milliseconds) const {
    if (platform::QxSdkMgr* mgr = platform::QxSdkMgr::Instance()) {
        // Narrowed to 32 bits without wrapping: -5 becomes 0 and 3,000,000,000 becomes
        // 2,147,483,647.
        mgr->Shake(static_cast<int32_t>(
                       std::clamp<int64_t>(milliseconds, 0, std::numeric_limits<int32_t>::max())),
                   VibrationAmplitude);
    }
}

VibrationBehaviour VibrationAsset::CreatePlayable() const {
    VibrationBehaviour playable = m_vibrationBehaviour;
    playable.VibrationAmplitude = VibrationAmplitude;
    return playable;
}

void VibrationTrack::Vibrate(int64_t milliseconds, int amplitude) {
    VibrationAsset clip;
    clip.VibrationAmplitude = amplitude;
    clip.CreatePlayable().OnBehaviourPlay(milliseconds);
}

// May be called repeatedly: a VibrationTrack already in place is kept, while a missing or
// different sink is replaced.
void VibrationTrack::Install() {
    if (dynamic_cast<const VibrationTrack*>(engine::CurrentVibrationSink().get()) == nullptr) {
        engine::SetVibrationSink(std::make_shared<VibrationTrack>());
    }
}

}  // namespace play
