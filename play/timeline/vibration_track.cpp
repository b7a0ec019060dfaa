#include "play/timeline/vibration_track.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/sdk/qx_sdk_mgr.h"

namespace play {

void VibrationBehaviour::Vibrate(int64_t milliseconds, int amplitude) {
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        const int64_t capped = std::min<int64_t>(milliseconds, std::numeric_limits<int32_t>::max());
        sdk->Shake(static_cast<int32_t>(capped), amplitude);
    }
}

void InstallVibrationTrack() {
    engine::SetVibrationSink(std::make_shared<VibrationBehaviour>());
}

}  // namespace play
