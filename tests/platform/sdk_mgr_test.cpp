/*
 * Checks how QxSdkMgr turns advertisement requests into callback results and vibration requests
 * into host calls. Off the device SetOffDeviceAds picks the outcome. With the scripted host a
 * shown advertisement stays pending until a delivered report or the time-out settles it. Rewarded
 * and interstitial requests wait separately, and listeners record their results in order, so a
 * missing or repeated callback shows up. The modes, hooks and time-out are static and must be
 * restored after a change.
 */
#include <gtest/gtest.h>

#include "core/events/callback.h"
#include "engine/scene.h"
#include "host_fixture.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace {

using platform::OffDeviceAds;
using platform::QxSdkMgr;
using platform::ShakeType;

// Records every advertisement result it is called with; can request another advertisement
// from inside its callback.
class AdListener : public engine::Component {
  public:
    std::vector<bool> results;
    bool request_again = false;
    void OnResult(bool value) {
        results.push_back(value);
        // The flag is cleared before the nested request. Off the device that request can call
        // OnResult again before it returns, so a flag still set would recurse without end.
        if (std::exchange(request_again, false)) {
            QxSdkMgr::Instance()->PlayRewardAd({this, &AdListener::OnResult});
        }
    }
    core::Callback<bool> callback() { return {this, &AdListener::OnResult}; }
};

class SdkMgrTest : public testing::Test {
  protected:
    // The manager must exist before a listener asks again, because AdListener reaches it through
    // QxSdkMgr::Instance().
    SdkMgrTest() {
        sdk = scene.CreateObject("QxSdkMgr")->AddComponent<QxSdkMgr>();
        first = scene.CreateObject("first")->AddComponent<AdListener>();
        second = scene.CreateObject("second")->AddComponent<AdListener>();
    }
    // These settings outlive the scene, and a test's notice may refer to its local variables, so
    // they are reset even when a test fails. The time-out is not reset here; a test that changes
    // it has to do so itself.
    ~SdkMgrTest() override {
        QxSdkMgr::SetOffDeviceAds(OffDeviceAds::Succeed);
        QxSdkMgr::SetNotReadyNotice({});
        QxSdkMgr::SetVibrationSwitch({});
    }
    // Advances the clock by 0.02 s and passes on both the step and the new total, so 50 calls make
    // one second.
    void Frame() { scene.RunFrame(0.02, time += 0.02); }

    engine::Scene scene;
    double time = 0;
    QxSdkMgr* sdk;
    AdListener* first;
    AdListener* second;
};

TEST_F(SdkMgrTest, OffDeviceAdsSucceedAtOnce) {
    sdk->PlayRewardAd(first->callback());
    sdk->PlayInterstitialAd(second->callback());
    // No frame has run yet, so the callback was made inside the request itself.
    EXPECT_EQ(first->results, std::vector<bool>{true});
    EXPECT_EQ(second->results, std::vector<bool>{true});
    EXPECT_TRUE(sdk->IsReadyRewardAd());
}

TEST_F(SdkMgrTest, OffDeviceFailureSetting) {
    QxSdkMgr::SetOffDeviceAds(OffDeviceAds::Fail);
    sdk->PlayRewardAd(first->callback());
    EXPECT_EQ(first->results, std::vector<bool>{false});
}

TEST_F(SdkMgrTest, LateAnswerOverlappingRequestKeepsThePendingCallback) {
    // In this mode the answer comes in a later frame, which leaves a span in which a second
    // request can collide with the first.
    QxSdkMgr::SetOffDeviceAds(OffDeviceAds::Late);
    sdk->PlayRewardAd(first->callback());
    sdk->PlayRewardAd(second->callback());
    EXPECT_TRUE(first->results.empty());
    EXPECT_EQ(second->results, std::vector<bool>{false});  // refused, the first keeps its slot
    Frame();
    // One more frame would reveal an answer that is delivered twice.
    Frame();
    EXPECT_EQ(first->results, std::vector<bool>{true});  // exactly once
    EXPECT_EQ(second->results, std::vector<bool>{false});
}

TEST_F(SdkMgrTest, CallbackMayRequestAgain) {
    first->request_again = true;
    sdk->PlayRewardAd(first->callback());
    // The second true belongs to the request made inside the first callback. The slot must be free
    // before the callback runs; otherwise the nested request would be refused with false, as in
    // the overlapping case above.
    EXPECT_EQ(first->results, (std::vector<bool>{true, true}));
}

// The base fixture is built first and destroyed last, so the host is installed after the manager
// was created and goes away before the scene does.
class SdkMgrOnDevice : public SdkMgrTest {
  protected:
    platform_test::ScriptedHostInstalled installed;
    engine::host::ScriptedHost& host = installed.host();
};

TEST_F(SdkMgrOnDevice, HostReportsSettleTheirOwnKind) {
    host.bool_answers = {{"IsReadyRewardAd", true}, {"IsReadyInterstitialAd", true}};
    host.void_methods = {"PlayRewardAd", "PlayInterstitialAd"};
    sdk->PlayRewardAd(first->callback());
    sdk->PlayInterstitialAd(second->callback());
    EXPECT_TRUE(first->results.empty());
    EXPECT_TRUE(second->results.empty());
    host.DeliverAdResult("rewardedsuccessful");  // letter case matters: ignored
    // Closing an interstitial counts as success and settles only that kind; the rewarded request
    // stays pending.
    host.DeliverAdResult("InterstitialClose");
    EXPECT_TRUE(first->results.empty());
    EXPECT_EQ(second->results, std::vector<bool>{true});
    host.DeliverAdResult("RewardedFail");
    host.DeliverAdResult("RewardedSuccessful");  // nothing pending any more
    EXPECT_EQ(first->results, std::vector<bool>{false});
    // Readiness is asked before each play call, and the reports delivered in between add no calls.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"IsReadyRewardAd", "PlayRewardAd", "IsReadyInterstitialAd",
                                        "PlayInterstitialAd"}));
}

// A report that never comes back ends in a failure after the time-out; advertisements work
// again afterwards, and a report that comes too late is ignored.
TEST_F(SdkMgrOnDevice, AnAdvertisementThatNeverReportsTimesOut) {
    host.bool_answers = {{"IsReadyRewardAd", true}, {"IsReadyInterstitialAd", true}};
    host.void_methods = {"PlayRewardAd", "PlayInterstitialAd"};
    QxSdkMgr::SetAdTimeout(5);
    sdk->PlayRewardAd(first->callback());
    sdk->PlayInterstitialAd(second->callback());
    for (int i = 0; i < 245; ++i) {  // 4.9 s
        Frame();
    }
    EXPECT_TRUE(first->results.empty());
    EXPECT_TRUE(second->results.empty());
    // Ten more frames bring the total to 255 * 0.02 = 5.1 s. Stopping 0.1 s before and after the
    // limit keeps rounding in the summed time from deciding the result.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(first->results, std::vector<bool>{false});
    EXPECT_EQ(second->results, std::vector<bool>{false});
    host.DeliverAdResult("RewardedSuccessful");  // too late: nobody waits for it
    EXPECT_EQ(first->results, std::vector<bool>{false});

    // The slot is free again: the next advertisement is shown and reported.
    sdk->PlayRewardAd(second->callback());
    host.DeliverAdResult("RewardedSuccessful");
    // The false is this listener's earlier interstitial time-out; only the true comes from the new
    // request.
    EXPECT_EQ(second->results, (std::vector<bool>{false, true}));
    QxSdkMgr::SetAdTimeout(0);
}

TEST_F(SdkMgrTest, TheTimeOutComesFromTheSettings) {
    // Zero removes the override instead of making requests expire at once: the value then reads as
    // 60 seconds.
    QxSdkMgr::SetAdTimeout(0);
    EXPECT_DOUBLE_EQ(QxSdkMgr::AdTimeout(), 60);
}

TEST_F(SdkMgrOnDevice, NotReadyRewardedShowsNoticeThenFails) {
    host.bool_answers = {{"IsReadyRewardAd", false}, {"IsReadyInterstitialAd", false}};
    std::vector<std::string> order;
    QxSdkMgr::SetNotReadyNotice([&] { order.push_back("notice"); });
    sdk->PlayRewardAd(first->callback());
    EXPECT_EQ(order, std::vector<std::string>{"notice"});
    EXPECT_EQ(first->results, std::vector<bool>{false});
    // An interstitial that is not ready counts as closed.
    sdk->PlayInterstitialAd(second->callback());
    EXPECT_EQ(second->results, std::vector<bool>{true});
}

TEST_F(SdkMgrOnDevice, HostFailureStillCallsBackWithFailure) {
    host.bool_answers = {{"IsReadyRewardAd", true}, {"IsReadyInterstitialAd", true}};
    // The two requests fail at different points: the rewarded one is ready but its play call
    // fails, while for the interstitial the readiness question itself fails. That differs from an
    // answer of "not ready", which would give the interstitial true.
    host.failing = {"PlayRewardAd", "IsReadyInterstitialAd"};
    sdk->PlayRewardAd(first->callback());
    sdk->PlayInterstitialAd(second->callback());
    EXPECT_EQ(first->results, std::vector<bool>{false});
    EXPECT_EQ(second->results, std::vector<bool>{false});
}

struct ShakeCase {
    const char* name;
    ShakeType type;
    const char* call;
};

void PrintTo(const ShakeCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one inherited from SdkMgrOnDevice.
class SdkShake : public SdkMgrOnDevice, public testing::WithParamInterface<ShakeCase> {};

TEST_P(SdkShake, VibratesWithTheKindsLengthAndAmplitude) {
    sdk->Shake(GetParam().type);
    EXPECT_EQ(host.calls, std::vector<std::string>{GetParam().call});
}

// The cast value 5 matches neither Long nor Short. It still reaches the host, with both numbers 0,
// instead of being dropped.
INSTANTIATE_TEST_SUITE_P(Kinds, SdkShake,
                         testing::Values(ShakeCase{"Long", ShakeType::Long, "VibrateOnce(200,20)"},
                                         ShakeCase{"Short", ShakeType::Short, "VibrateOnce(30,8)"},
                                         ShakeCase{"Other", static_cast<ShakeType>(5),
                                                   "VibrateOnce(0,0)"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SdkMgrOnDevice, VibrationSwitchOffMakesNoCall) {
    // No switch function is installed yet, and the call goes through: vibration is on by default.
    // After the switch returns false, neither kind of call reaches the host, so only this one is
    // logged.
    sdk->ShakeWaveform({10, 20, 30, 40});
    QxSdkMgr::SetVibrationSwitch([] { return false; });
    sdk->Shake(ShakeType::Long);
    sdk->ShakeWaveform({1});
    EXPECT_EQ(host.calls, std::vector<std::string>{"VibrateWaveform(10,20,30,40)"});
}

}  // namespace
