#include <gtest/gtest.h>

#include "engine/host/host_bridge.h"
#include "engine/host/scripted_host.h"

namespace {

using engine::host::ScriptedHost;

TEST(HostBridge, OffDeviceHostHasNoMethods) {
    engine::host::HostBridge& host = engine::host::Current();
    EXPECT_FALSE(host.IsOnDevice());
    // An empty optional means the host gave no answer, which differs from an answer of false or an
    // empty text.
    EXPECT_FALSE(host.CallText("GetUid").has_value());
    EXPECT_FALSE(host.CallBool("IsReadyRewardAd").has_value());
    EXPECT_FALSE(host.Call("PlayBannerAd"));
    EXPECT_FALSE(host.VibrateOnce(30, 8));
}

TEST(HostBridge, InstalledHostInheritsTheAdvertisementHandler) {
    std::vector<std::string> reports;
    // Set before the scripted host exists: Install has to carry the handler over for the report to
    // arrive.
    engine::host::Current().SetAdResultHandler(
        [&](const std::string& result) { reports.push_back(result); });
    auto scripted = std::make_shared<ScriptedHost>();
    engine::host::Install(scripted);
    EXPECT_EQ(&engine::host::Current(), scripted.get());
    scripted->DeliverAdResult("RewardedSuccessful");
    engine::host::Install(nullptr);
    // The handler refers to the local vector, so it is cleared before that goes out of scope.
    engine::host::Current().SetAdResultHandler({});
    EXPECT_FALSE(engine::host::Current().IsOnDevice());
    EXPECT_EQ(reports, std::vector<std::string>{"RewardedSuccessful"});
}

TEST(HostBridge, ScriptedHostAnswersAndRecords) {
    ScriptedHost scripted;
    scripted.text_answers = {{"GetUid", "u1"}, {"GetToken", "t"}};
    scripted.int_answers = {{"GetSplashType", 3}};
    scripted.failing = {"GetToken"};
    engine::host::HostBridge& host = scripted;
    EXPECT_EQ(host.CallText("GetUid"), std::optional<std::string>("u1"));
    EXPECT_EQ(host.CallInt("GetSplashType"), std::optional<int32_t>(3));
    // A method listed as failing gives nothing even though it has an answer, and the call is still
    // recorded.
    EXPECT_FALSE(host.CallText("GetToken").has_value());
    EXPECT_FALSE(host.Call("Unknown", "x"));
    EXPECT_EQ(scripted.calls,
              (std::vector<std::string>{"GetUid", "GetSplashType", "GetToken", "Unknown(x)"}));
}

}  // namespace
