/*
 * Lets one advertisement run at a time and passes on its result only to the opening that asked for
 * it.
 */
#include "screens/common/reward_ad_gate.h"

#include <utility>

#include "core/windows/qx_base_window.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace screens {

bool RewardAdGate::Play(core::QxBaseWindow& window, engine::Callback<bool> onResult) {
    platform::QxSdkMgr* ads = platform::QxSdkMgr::Instance();
    if (m_pending || ads == nullptr) {
        return false;
    }
    // Set before the request, because the result may arrive before PlayRewardAd returns.
    m_pending = true;
    const uint64_t opening = m_opening;
    // Bound to the window: a window destroyed meanwhile never hears the result.
    ads->PlayRewardAd(engine::Callback<bool>(
        &window, [this, &window, opening, onResult = std::move(onResult)](bool earned) {
            // A result asked for at opening 3 is dropped once Drop has made it 4, and leaves
            // m_pending alone, as a newer request may own it.
            if (opening != m_opening) {
                return;
            }
            m_pending = false;
            if (window.IsActiveAndEnabled()) {
                onResult(earned);
            }
        }));
    return true;
}

void RewardAdGate::Drop() {
    m_pending = false;
    ++m_opening;
}

}  // namespace screens
