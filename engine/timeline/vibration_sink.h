#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Where the timeline's vibration clips go: the game connects the device (through the host
// bridge) by setting a sink. Called on the main thread.
class VibrationSink {
  public:
    virtual ~VibrationSink() = default;
    // Vibrates the device for `milliseconds` (>= 0) at `amplitude`.
    virtual void Vibrate(int64_t milliseconds, int amplitude) = 0;
};

// Sets the process's sink (nullptr: vibration clips do nothing). Main thread only.
void SetVibrationSink(std::shared_ptr<VibrationSink> sink);
std::shared_ptr<VibrationSink> CurrentVibrationSink();

// A clip length in whole milliseconds, truncated toward zero and computed in single
// precision (0.35 s is 350 ms, 0.0005 s is 0). Negative and non-finite lengths give 0.
int64_t VibrationMilliseconds(double seconds);

}  // namespace engine
