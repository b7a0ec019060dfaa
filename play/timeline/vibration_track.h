#pragma once

#include <cstdint>

#include "engine/timeline/vibration_sink.h"

namespace play {

// The timelines' vibration clips as device vibrations: each clip that starts playing vibrates
// the phone for the clip's length at the clip's amplitude through the vibration manager
// (which drops it while the vibration setting is off), and does nothing without one.
class VibrationBehaviour final : public engine::VibrationSink {
  public:
    void Vibrate(int64_t milliseconds, int amplitude) override;
};

// Makes VibrationBehaviour the process's vibration sink. At start-up; main thread only.
void InstallVibrationTrack();

}  // namespace play
