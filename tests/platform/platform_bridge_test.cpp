/*
 * Checks the static host-call wrappers and the JSON records that go with them. The off-device
 * tests run with no host installed and expect fixed fallbacks; the PlatformBridgeOnDevice tests
 * install a scripted host that answers from tables set by the test and logs calls as text in
 * host.calls. Comparing that log shows what was sent and in which order. The token test works on
 * the process-wide settings holder, so it must leave the token setting switched off when it ends.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "host_fixture.h"
#include "platform/bridge/platform_records.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/qx_platform_data_mgr.h"

namespace {

using platform::QxPlatformFuncWrapMgr;

TEST(PlatformBridgeOffDevice, EveryCallTakesItsFallback) {
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetUid(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetToken(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetSubChannelId(), "null");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetPlatformData(), "");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetSplashType(), 0);
    // The second argument is itself the fallback, so the caller's own price text comes back
    // unchanged.
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetProductPriceText("p1", "$0.99"), "$0.99");
    EXPECT_FALSE(QxPlatformFuncWrapMgr::PfGetInnerAssetFile("pic").has_value());
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetCoverFileName(), "login_bg");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetLoadingFileName(), "loading_bg");
}

TEST(PlatformBridgeOffDevice, TheThirdPartyLoginRoutineWaitsForever) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    auto* bridge =
        scene.CreateObject("QxPlatformFuncWrapMgr")->AddComponent<QxPlatformFuncWrapMgr>();
    // With no host nothing completes this routine, so it is still counted after the long run
    // below.
    bridge->StartRoutine(bridge->LoginOtherPartySuccProc());
    driver.Run(500);
    EXPECT_EQ(scene.routines().Count(), 1u);
    // Destroying the owning object is what ends the routine. The count is read after one more
    // step, so the removal may happen at once or during that step.
    scene.Destroy(&bridge->object());
    driver.Step();
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(PlatformBridgeOffDevice, LogoutClearsTheLoginFlag) {
    // The flag is raised first, since a false reading after the logout would otherwise prove
    // nothing.
    QxPlatformFuncWrapMgr::PfSetLoginState(true);
    QxPlatformFuncWrapMgr::PfLogout();
    EXPECT_FALSE(QxPlatformFuncWrapMgr::PfHaveLogined());
}

class PlatformBridgeOnDevice : public testing::Test {
  protected:
    // Must stay declared before host: members are initialised in declaration order, and host is a
    // reference obtained from this object.
    platform_test::ScriptedHostInstalled installed;
    engine::host::ScriptedHost& host = installed.host();
};

TEST_F(PlatformBridgeOnDevice, TextsComeFromTheHost) {
    // GetImei has no entry here, which is what makes its call fail further down.
    host.text_answers = {
        {"GetUid", "u-7"}, {"GetLoadingFileName", "my_loading_2"}, {"GetCoverFileName", "cover"}};
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetUid(), "u-7");
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetLoadingFileName(), "my_loading_2");
    // The host answered "cover", yet the fixed name is returned, while "my_loading_2" above was
    // passed on. A cover name from the host is therefore not taken over unconditionally.
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetCoverFileName(), "login_bg");
    // A failing host call still gives the fallback.
    EXPECT_EQ(QxPlatformFuncWrapMgr::PfGetImei(), "null");
    // The failed GetImei is logged too, and each wrapper asked the host exactly once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetUid", "GetLoadingFileName",
                                                    "GetCoverFileName", "GetImei"}));
}

TEST_F(PlatformBridgeOnDevice, SubmitEventSendsItsRecord) {
    host.void_methods = {"SubmitEvent", "CreateRole"};
    QxPlatformFuncWrapMgr::PfSubmitEvent("EventPassLevel", "3");
    QxPlatformFuncWrapMgr::PfCreateRole();
    ASSERT_EQ(host.calls.size(), 2u);
    // The parameter "3" is sent twice in different forms: unchanged as eventParam and one higher,
    // "4", as eventLevel.
    EXPECT_EQ(
        host.calls[0],
        R"(SubmitEvent({"eventName":"EventPassLevel","eventType":"l","eventLevel":"4","eventParam":"3"}))");
    // Cuts the log entry down to its JSON: "CreateRole({...})" loses its prefix here and the
    // closing bracket in the parse below.
    const std::string role = host.calls[1].substr(std::string("CreateRole(").size());
    nlohmann::json json = nlohmann::json::parse(role.substr(0, role.size() - 1));
    EXPECT_EQ(json.size(), 10u);
    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(value.is_null()) << key;
    }
}

// Each record class writes a new record: its fields in order, every text null, the purchase
// record's flag false; what is passed to Create is not used.
TEST(PlatformRecords, CreateWritesANewUnfilledRecord) {
    struct Case {
        std::string json;
        std::vector<std::string> first_and_last;
        size_t fields;
    };
    const Case cases[] = {
        {platform::PlatformCreateRoleInfo::Create(7), {"userId", "gender"}, 10},
        {platform::PlatformRoleLvUpInfo::Create(), {"userId", "vipLv"}, 14},
        {platform::PlatformSubmitDataInfo::Create(), {"userId", "playTime"}, 19},
        {platform::PlatformPurchaseParamInfo::Create("g", "gem", "o", "1", "x", true, true, 3),
         {"orderId", "isFirstPurchase"},
         25},
    };
    for (const Case& c : cases) {
        // The ordered variant keeps the keys as written. Plain nlohmann::json sorts them, so
        // "gender" would come before "userId" and the first and last checks would fail.
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(c.json);
        // Stops the test on a wrong count, because begin() and --end() below need a record that is
        // not empty.
        ASSERT_EQ(json.size(), c.fields) << c.json;
        EXPECT_EQ(json.begin().key(), c.first_and_last[0]);
        EXPECT_EQ((--json.end()).key(), c.first_and_last[1]);
        for (const auto& [key, value] : json.items()) {
            EXPECT_TRUE(value.is_null() || (key == "isFirstPurchase" && value == false)) << key;
        }
    }
    EXPECT_EQ(platform::PlatformCreateRoleInfo::Create(1),
              platform::PlatformCreateRoleInfo::Create());
}

// The platform settings with "setAccessToken" on or off, the other required keys as shipped.
std::string PlatformFile(bool setAccessToken) {
    return std::string(
               "name = Velmor\nid = 1501\n3rdUserSystem = false\nshowCustomServer = true\n") +
           "setAccessToken = " + (setAccessToken ? "true" : "false") +
           "\nsubmitDataWhenLogout = false\ndomain = http://login.velmor.example\n";
}

TEST_F(PlatformBridgeOnDevice, AccessTokenIsKeptAndOnlySentWhenConfigured) {
    host.void_methods = {"AccessToken"};
    platform::QxPlatformDataMgr& settings = platform::QxPlatformDataMgr::SharedInstance();
    struct Case {
        bool configured;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{false, {}}, Case{true, {"AccessToken(secret-token)"}}}) {
        host.calls.clear();
        settings.ParseConfig(PlatformFile(c.configured));
        ASSERT_EQ(settings.IsSetAccessToken(), c.configured);
        QxPlatformFuncWrapMgr::PfSetAccessToken("secret-token");
        // The token is stored in both rounds; the setting decides only whether the host is told.
        EXPECT_EQ(QxPlatformFuncWrapMgr::m_staAccessToken, "secret-token");
        EXPECT_EQ(host.calls, c.calls) << "setAccessToken " << c.configured;
    }
    // The shared holder outlives this test, so the setting is switched off again for whatever runs
    // next in the process.
    settings.ParseConfig(PlatformFile(false));
}

}  // namespace
