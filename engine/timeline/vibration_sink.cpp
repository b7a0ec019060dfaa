#include "engine/timeline/vibration_sink.h"

#include <cmath>

namespace engine {
namespace {

std::shared_ptr<VibrationSink>& Sink() {
    static std::shared_ptr<VibrationSink> sink;
    return sink;
}

}  // namespace

void SetVibrationSink(std::shared_ptr<VibrationSink> sink) {
    Sink() = std::move(sink);
}

std::shared_ptr<VibrationSink> CurrentVibrationSink() {
    return Sink();
}

int64_t VibrationMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 1e9) {
        return 0;
    }
    // In single precision, as clip lengths are authored: 0.35 s then gives exactly 350.
    return static_cast<int64_t>(static_cast<float>(seconds) * 1000.0f);
}

}  // namespace engine
