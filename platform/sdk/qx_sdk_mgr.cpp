/*
 * Runs each advertisement request as a claim on one of two callback slots, followed by a
 * settlement that empties the slot. On the device the settlement comes from the host's report,
 * from a failed or refused host call, or from the time-out in Update; off the device it follows
 * the configured mode, at once or in a later frame. Vibration requests go straight to the host and
 * share no state with the advertisements.
 */
#include "platform/sdk/qx_sdk_mgr.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <utility>

#include "core/files/qx_settings.h"
#include "engine/host/host_bridge.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace platform {
namespace {

// Gives null off the device, so callers make one test both to choose the path and to get the host.
engine::host::HostBridge* OnDevice() {
    engine::host::HostBridge& host = engine::host::Current();
    return host.IsOnDevice() ? &host : nullptr;
}

}  // namespace

void QxSdkMgr::OnAwake() {
    engine::host::Current().SetAdResultHandler([](const std::string& result) {
        // The manager is looked up when the report arrives instead of being captured, so a report
        // that finds no manager is dropped.
        if (QxSdkMgr* mgr = Instance()) {
            mgr->HandleRewardedAdClosed(result);
        }
    });
}

void QxSdkMgr::OnDestroy() {
    // An object that is not the current instance must not remove the handler the current one
    // relies on.
    if (Instance() == this) {
        engine::host::Current().SetAdResultHandler({});
    }
}

double QxSdkMgr::AdTimeout() {
    // Zero or less means not yet known, so the setting is read on first use and then kept. "30"
    // gives 30, while "30s" leaves text unread and gives 60.
    if (s_adTimeout <= 0) {
        const std::string text = core::QxSettings::Get("RewardedAdTimeoutSeconds");
        double seconds = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        s_adTimeout =
            ec == std::errc() && end == text.data() + text.size() && seconds > 0 ? seconds : 60.0;
    }
    return s_adTimeout;
}

double& QxSdkMgr::ClaimedAt(AdKind kind) {
    return kind == AdKind::Rewarded ? m_rewardedSince : m_interstitialSince;
}

void QxSdkMgr::Update() {
    // A request made in this frame, even before this update, is answered in a later one.
    const int64_t frame = scene().clock().frame_count;
    // Moves the due entries to the front and keeps their request order. In frame 10, a request of
    // frame 9 is due and one of frame 10 stays.
    const auto later = std::stable_partition(
        m_late.begin(), m_late.end(), [frame](const auto& late) { return late.second < frame; });
    // Settled from a copy, since a callback may append to m_late and invalidate iterators into it.
    const std::vector<std::pair<AdKind, int64_t>> due(m_late.begin(), later);
    m_late.erase(m_late.begin(), later);  // before the results, which may ask again
    for (const auto& [kind, requested] : due) {
        Settle(kind, true);
    }
    const double now = scene().clock().real_time_since_startup;
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        // With a limit of 60, a slot claimed at 100 s is settled in the first update after 160 s.
        if (SlotOf(kind).IsAlive() && now - ClaimedAt(kind) > AdTimeout()) {
            engine::log::Warning(
                std::string(kind == AdKind::Rewarded ? "rewarded" : "interstitial") +
                " advertisement: no result after " + std::to_string(AdTimeout()) +
                " s; taken as not shown");
            Settle(kind, false);
        }
    }
}

core::Callback<bool>& QxSdkMgr::SlotOf(AdKind kind) {
    return kind == AdKind::Rewarded ? m_onRewardedClose : m_onInterstitialClose;
}

bool QxSdkMgr::Claim(AdKind kind, core::Callback<bool> callback) {
    core::Callback<bool>& slot = SlotOf(kind);
    // The newcomer is refused, so the pending request keeps both its callback and its start time.
    if (slot.IsAlive()) {
        callback(false);
        return false;
    }
    slot = callback;
    ClaimedAt(kind) = scene().clock().real_time_since_startup;
    return true;
}

void QxSdkMgr::Settle(AdKind kind, bool value) {
    // The slot is emptied before the call so that a callback asking for another advertisement can
    // claim it at once.
    core::Callback<bool> callback = std::exchange(SlotOf(kind), {});
    callback(value);
}

void QxSdkMgr::SettleOffDevice(AdKind kind) {
    switch (s_offDeviceAds) {
        case OffDeviceAds::Succeed:
            Settle(kind, true);
            break;
        case OffDeviceAds::Fail:
            Settle(kind, false);
            break;
        case OffDeviceAds::Late:
            // The slot stays claimed while the result waits, so a second request of this kind is
            // refused until Update settles it.
            m_late.emplace_back(kind, scene().clock().frame_count);
            break;
    }
}

void QxSdkMgr::PlayRewardAd(core::Callback<bool> finishCallback) {
    // The slot is claimed before the host is asked to play, so a report has a callback to settle
    // as soon as the call is made.
    if (!Claim(AdKind::Rewarded, finishCallback)) {
        return;
    }
    engine::host::HostBridge* host = OnDevice();
    if (host == nullptr) {
        SettleOffDevice(AdKind::Rewarded);
        return;
    }
    if (!IsReadyRewardAd()) {
        // The notice runs while the slot is still claimed; a rewarded request made from inside it
        // is refused.
        if (s_notReady) {
            s_notReady();
        }
        Settle(AdKind::Rewarded, false);
        return;
    }
    // A call that succeeds settles nothing here: the slot waits for HandleRewardedAdClosed or the
    // time-out.
    if (!host->Call("PlayRewardAd")) {
        Settle(AdKind::Rewarded, false);
    }
}

void QxSdkMgr::PlayInterstitialAd(core::Callback<bool> finishCallback) {
    if (!Claim(AdKind::Interstitial, finishCallback)) {
        return;
    }
    engine::host::HostBridge* host = OnDevice();
    if (host == nullptr) {
        SettleOffDevice(AdKind::Interstitial);
        return;
    }
    // Asked directly because IsReadyInterstitialAd turns a failed call into false. Here the two
    // differ: no answer ends in false, but "not ready" ends in true, so the caller goes on as if
    // the advertisement had closed.
    const std::optional<bool> ready = host->CallBool("IsReadyInterstitialAd");
    if (!ready) {
        Settle(AdKind::Interstitial, false);
        return;
    }
    if (!*ready) {
        Settle(AdKind::Interstitial, true);
        return;
    }
    if (!host->Call("PlayInterstitialAd")) {
        Settle(AdKind::Interstitial, false);
    }
}

void QxSdkMgr::PlayBannerAd() {
    if (engine::host::HostBridge* host = OnDevice()) {
        host->Call("PlayBannerAd");
    }
}

bool QxSdkMgr::IsReadyRewardAd() {
    engine::host::HostBridge* host = OnDevice();
    return host == nullptr || host->CallBool("IsReadyRewardAd").value_or(false);
}

bool QxSdkMgr::IsReadyInterstitialAd() {
    engine::host::HostBridge* host = OnDevice();
    return host == nullptr || host->CallBool("IsReadyInterstitialAd").value_or(false);
}

void QxSdkMgr::HandleRewardedAdClosed(const std::string& result) {
    if (result == "RewardedSuccessful") {
        Settle(AdKind::Rewarded, true);
    } else if (result == "RewardedFail") {
        Settle(AdKind::Rewarded, false);
    } else if (result == "InterstitialClose") {
        Settle(AdKind::Interstitial, true);
    }
}

void QxSdkMgr::Shake(ShakeType shakeType) {
    switch (shakeType) {
        case ShakeType::Long:
            Shake(200, 20);
            return;
        case ShakeType::Short:
            Shake(30, 8);
            return;
    }
    // Reached with a value outside the two kinds, which is passed on as a zero-length vibration.
    Shake(0, 0);
}

void QxSdkMgr::Shake(int32_t milliseconds, int32_t amplitude) {
    // An unset switch counts as on; a set one is asked on each call, so a changed setting takes
    // effect at once.
    if (!s_isShake || s_isShake()) {
        engine::host::Current().VibrateOnce(milliseconds, amplitude);
    }
}

void QxSdkMgr::ShakeWaveform(const std::vector<int64_t>& timings) {
    if (!s_isShake || s_isShake()) {
        engine::host::Current().VibrateWaveform(timings);
    }
}

}  // namespace platform
