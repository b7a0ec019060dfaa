#pragma once

#include <cstdint>

#include "engine/timeline/vibration_sink.h"

namespace play {

// What one vibration clip plays: a single device vibration of the clip's length at its
// amplitude, handed to the vibration manager when one exists (it drops it while the
// vibration setting is off). Main thread only.
class VibrationBehaviour {
  public:
    int32_t VibrationAmplitude = 10;

    // When the clip starts playing, `milliseconds` being its length.
    void OnBehaviourPlay(int64_t milliseconds) const;
};

// One vibration clip on a timeline: its behaviour template and the clip's amplitude.
class VibrationAsset {
  public:
    VibrationBehaviour m_vibrationBehaviour;
    int32_t VibrationAmplitude = 20;

    // The clip's playable: the behaviour template with this asset's amplitude.
    VibrationBehaviour CreatePlayable() const;
};

// The timelines' vibration track: the engine's director hands it each vibration clip as the
// clip starts, and the track plays the clip's asset. Installed as the director's vibration
// sink when a character model binds its timeline's tracks. Main thread only.
class VibrationTrack final : public engine::VibrationSink {
  public:
    void Vibrate(int64_t milliseconds, int amplitude) override;

    // Makes the timelines' vibration clips play through a VibrationTrack.
    static void Install();
};

}  // namespace play
