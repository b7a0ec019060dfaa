#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/callback.h"
#include "core/framework/singleton_mono_mgr.h"

namespace platform {

// The two vibration kinds: Long is 200 ms at amplitude 20, Short 30 ms at amplitude 8.
enum class ShakeType : int32_t { Long = 0, Short = 1 };

// How advertisements end off the device, where no host shows them.
enum class OffDeviceAds {
    Succeed,  // at once, with success (the default)
    Fail,     // at once, with failure
    Late,     // with success, in the manager's frame update of a frame after the request's
};

// The one door to advertisements and the vibrator, placed in the first scene. Rewarded and
// interstitial advertisements each have their own pending callback, which is called exactly
// once with the result; one whose result has not come back after the advertisement time-out
// (real time) is called with false, so a lost report never blocks later advertisements. A
// report that arrives after that finds no callback and is ignored. While it exists, the
// timelines' vibration track hands it each clip (length and amplitude). Main thread only.
class QxSdkMgr : public core::SingletonMonoMgr<QxSdkMgr> {
  public:
    // Shows a rewarded advertisement; `finishCallback(true)` when the reward is earned, false
    // when not, when the host failed, or at once when a rewarded advertisement is still
    // pending (that one keeps its callback).
    void PlayRewardAd(core::Callback<bool> finishCallback);
    // Shows an interstitial advertisement; `finishCallback(true)` when it closed or was not
    // ready, false when the host failed or one is still pending (that one keeps its callback).
    void PlayInterstitialAd(core::Callback<bool> finishCallback);
    void PlayBannerAd();
    // True off the device; on it, the host's answer (false when the call failed).
    bool IsReadyRewardAd();
    bool IsReadyInterstitialAd();
    // The host's report: "RewardedSuccessful" / "RewardedFail" settle the rewarded callback,
    // "InterstitialClose" the interstitial one; any other text is ignored.
    void HandleRewardedAdClosed(const std::string& result);

    void Shake(ShakeType shakeType);
    void Shake(int32_t milliseconds, int32_t amplitude);
    void ShakeWaveform(const std::vector<int64_t>& timings);

    // Settings of the process (for tests and headless runs).
    static void SetOffDeviceAds(OffDeviceAds mode) { s_offDeviceAds = mode; }
    // Called before a rewarded advertisement that is not ready fails (the pop-up text
    // "AD_NOT_READY"); nothing by default.
    static void SetNotReadyNotice(std::function<void()> notice) { s_notReady = std::move(notice); }
    // Seconds of real time an advertisement may take to report its result (setting
    // "RewardedAdTimeoutSeconds", 60 when it is missing or not a positive number).
    static void SetAdTimeout(double seconds) { s_adTimeout = seconds; }
    static double AdTimeout();
    // The saved vibration switch; on by default.
    static void SetVibrationSwitch(std::function<bool()> isShake) {
        s_isShake = std::move(isShake);
    }

  protected:
    void OnAwake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class AdKind { Rewarded, Interstitial };
    core::Callback<bool>& SlotOf(AdKind kind);
    // Stores the callback; false (and the callback told false) when the slot is taken.
    bool Claim(AdKind kind, core::Callback<bool> callback);
    double& ClaimedAt(AdKind kind);
    // Empties the slot, then calls what it held.
    void Settle(AdKind kind, bool value);
    void SettleOffDevice(AdKind kind);

    core::Callback<bool> m_onRewardedClose;
    core::Callback<bool> m_onInterstitialClose;
    // Real time since start-up when each slot was filled.
    double m_rewardedSince = 0;
    double m_interstitialSince = 0;
    // Off-device results held back, with the frame of their request.
    std::vector<std::pair<AdKind, int64_t>> m_late;

    static inline OffDeviceAds s_offDeviceAds = OffDeviceAds::Succeed;
    static inline std::function<void()> s_notReady;
    static inline std::function<bool()> s_isShake;
    static inline double s_adTimeout = 0;  // 0: from the settings
};

// A manager of the scene shape with no behaviour.
class QxAdMobMgr : public core::SingletonMonoMgr<QxAdMobMgr> {};

}  // namespace platform
