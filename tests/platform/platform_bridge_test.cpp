#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"

namespace {

using platform::QxPlatformFuncWrapMgr;

TEST(PlatformBridgeOffDevice, EveryCallTakesItsFallback) {
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetUid(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetToken(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetSubChannelId(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetPlatformData(), "");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetSplashType(), 0);
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetProductPriceText("p1", "$0.99"), "$0.99");
    EXPECT_FALSE(QxPlatformFuncWrapMgr::PfGetInnerAssetFile("pic").has_value());
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetCoverFileName(), "login_bg");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetLoadingFileName(), "loading_bg");
}

TEST(PlatformBridgeOffDevice, LogoutClearsTheLoginFlag) {
    QxPlatformFuncWrapMgr::PfSetLoginState(true);
    QxPlatformFuncWrapMgr::PfLogout();
    EXPECT_FALSE(QxPlatformFuncWrapMgr::PfHaveLogined());
}

class PlatformBridgeOnDevice : public testing::Test {
  protected:
    platform_test::ScriptedHostInstalled installed;
    engine::host::ScriptedHost& host = installed.host();
};

TEST_F(PlatformBridgeOnDevice, TextsComeFromTheHost) {
    host.text_answers = {
        {"GetUid", "u-7"}, {"GetLoadingFileName", "my_loading_2"}, {"GetCoverFileName", "cover"}};
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetUid(), "u-7");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetLoadingFileName(), "my_loading_2");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetCoverFileName(), "login_bg");
    // A failing host call still gives the fallback.
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetImei(), "null");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetUid", "GetLoadingFileName",
                                                    "GetCoverFileName", "GetImei"}));
}

TEST_F(PlatformBridgeOnDevice, SubmitEventSendsItsRecord) {
    host.void_methods = {"SubmitEvent", "CreateRole"};
    QxPlatformFuncWrapMgr::PfSubmitEvent("EventPassLevel", "3");
    QxPlatformFuncWrapMgr::PfCreateRole();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(
        host.calls[0],
        R"(SubmitEvent({"eventName":"EventPassLevel","eventType":"l","eventLevel":"4","eventParam":"3"}))");
    const std::string role = host.calls[1].substr(std::string("CreateRole(").size());
    nlohmann::json json = nlohmann::json::parse(role.substr(0, role.size() - 1));
    EXPECT_EQ(json.size(), 10u);
    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(value.is_null()) << key;
    }
}

TEST_F(PlatformBridgeOnDevice, AccessTokenIsKeptAndOnlySentWhenConfigured) {
    QxPlatformFuncWrapMgr::PfSetAccessToken("secret-token");
    EXPECT_EQ(QxPlatformFuncWrapMgr::m_staAccessToken, "secret-token");
    // The shipped platform file leaves "setAccessToken" off.
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
