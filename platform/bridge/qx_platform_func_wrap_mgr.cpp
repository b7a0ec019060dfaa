/*
 * Passes platform operations such as login, purchases and event reports to the host by method
 * name, and replaces answers that do not come with fallbacks. The helpers in the unnamed namespace
 * look the host up again on each call, so no pointer to it is kept between operations. Text
 * queries without an argument go through TextOr and calls without a result through CallHost;
 * operations that build a record first test OnDevice themselves. Login, token and purchase state
 * sits in static members, which change even when no host is reached.
 */
#include "platform/bridge/qx_platform_func_wrap_mgr.h"

#include "core/framework/qx_app_manager.h"
#include "engine/host/host_bridge.h"
#include "platform/bridge/platform_records.h"
#include "platform/config/qx_platform_data_mgr.h"

namespace platform {
namespace {

// Folds "not on the device" into a null pointer, so callers need a single test. The host is
// borrowed: callers use the pointer at once and do not store it.
engine::host::HostBridge* OnDevice() {
    engine::host::HostBridge& host = engine::host::Current();
    return host.IsOnDevice() ? &host : nullptr;
}

// Leaving out `arg` hands the host std::nullopt, which is not the same as an empty text: PfLogout
// passes nothing, PfEnterBBS passes "". `arg` is only a view, so a temporary string from the
// caller lasts for this call and no longer.
void CallHost(std::string_view method, std::optional<std::string_view> arg = {}) {
    if (auto* host = OnDevice()) {
        host->Call(method, arg);
    }
}

// The test is on the optional, not on the text: an empty string that the host does return is
// passed on, and only a missing answer gives `fallback`.
std::string TextOr(std::string_view method, std::string fallback) {
    if (auto* host = OnDevice()) {
        if (auto text = host->CallText(method)) {
            return *text;
        }
    }
    return fallback;
}

// The inner fallback "" cannot contain `word`, so a failed call ends in `fallback` just like an
// unsuitable name. The search is case-sensitive and matches anywhere: for "login", "my_login_2" is
// kept while "Login_2" is replaced.
std::string NameContaining(std::string_view method, std::string_view word, std::string fallback) {
    std::string name = TextOr(method, "");
    return name.find(word) != std::string::npos ? name : fallback;
}

}  // namespace

void QxPlatformFuncWrapMgr::PfInit() {
    CallHost("Init", core::QxAppManager::CST_GAME_VERSION);
}

void QxPlatformFuncWrapMgr::PfLogin(const std::string& paramJson) {
    CallHost("Login", paramJson);
}

void QxPlatformFuncWrapMgr::PfLogout() {
    m_haveLogined = false;
    CallHost("Logout");
}

std::string QxPlatformFuncWrapMgr::PfGetUid() {
    // The fallback is the four-letter text "null", so testing the result with empty() does not
    // reveal a missing id.
    return TextOr("GetUid", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetToken() {
    return TextOr("GetToken", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetImei() {
    return TextOr("GetImei", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetUserName() {
    return TextOr("GetUserName", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetMacAddress() {
    return TextOr("GetMacAddress", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetSubChannelId() {
    // QxPlatformDataMgr::IsExistLogout compares this text with its channel list, so off the device
    // it looks for an entry spelled "null".
    return TextOr("GetSubChannelId", "null");
}
std::string QxPlatformFuncWrapMgr::PfGetPlatformData() {
    // A failed host call on the device also gives the empty text.
    return TextOr("GetPlatformData", "");
}

int32_t QxPlatformFuncWrapMgr::PfGetSplashType() {
    if (auto* host = OnDevice()) {
        // A failed call and a host that answers 0 look the same to the caller.
        return host->CallInt("GetSplashType").value_or(0);
    }
    return 0;
}

std::string QxPlatformFuncWrapMgr::PfGetCoverFileName() {
    return NameContaining("GetCoverFileName", "login", "login_bg");
}

std::string QxPlatformFuncWrapMgr::PfGetLoadingFileName() {
    return NameContaining("GetLoadingFileName", "loading", "loading_bg");
}

std::string QxPlatformFuncWrapMgr::PfGetProductPriceText(const std::string& productId,
                                                         const std::string& defaultPriceText) {
    if (auto* host = OnDevice()) {
        // TextOr has no way to pass an argument, so the product id needs this direct call.
        if (auto text = host->CallText("GetProductPriceText", productId)) {
            return *text;
        }
    }
    return defaultPriceText;
}

std::optional<std::vector<uint8_t>> QxPlatformFuncWrapMgr::PfGetInnerAssetFile(
    const std::string& fileName) {
    if (auto* host = OnDevice()) {
        return host->CallBytes("GetInnerAssetFile", fileName);
    }
    return std::nullopt;
}

void QxPlatformFuncWrapMgr::PfSubmitEvent(const std::string& eventName,
                                          const std::string& eventParam) {
    // Arguments are evaluated before CallHost makes its own device test; this outer test keeps the
    // record from being built and serialized when there is no host to receive it.
    if (OnDevice()) {
        CallHost("SubmitEvent",
                 PlatformSubmitEventInfo::Create(eventName, "l", "4", eventParam).ToJson());
    }
}

void QxPlatformFuncWrapMgr::PfSubmitPlayerExtendData() {
    if (OnDevice()) {
        CallHost("SubmitPlayerExtendData", PlatformSubmitDataInfo::Create());
    }
}

void QxPlatformFuncWrapMgr::PfRoleLevelUp() {
    if (OnDevice()) {
        CallHost("RoleLevelUp", PlatformRoleLvUpInfo::Create());
    }
}

void QxPlatformFuncWrapMgr::PfCreateRole() {
    if (OnDevice()) {
        CallHost("CreateRole", PlatformCreateRoleInfo::Create());
    }
}

void QxPlatformFuncWrapMgr::PfAsyncPurchase(const std::string& goodId, const std::string& goodName,
                                            const std::string& orderId, const std::string& price,
                                            const std::string& extraData, bool isFirstPurchase) {
    if (OnDevice()) {
        // Fills the same record as PfOnPurchaseSucc, with false and 0 in the places where that
        // method passes isOtherPPP and amount.
        CallHost("AsyncPurchase",
                 PlatformPurchaseParamInfo::Create(goodId, goodName, orderId, price, extraData,
                                                   isFirstPurchase, false, 0));
    }
}

void QxPlatformFuncWrapMgr::PfOnPurchaseSucc(const std::string& goodId, const std::string& goodName,
                                             const std::string& orderId, const std::string& price,
                                             const std::string& extraData, bool isFirstPurchase,
                                             bool isOtherPPP, int32_t amount) {
    if (OnDevice()) {
        CallHost("OnPurchaseSucc",
                 PlatformPurchaseParamInfo::Create(goodId, goodName, orderId, price, extraData,
                                                   isFirstPurchase, isOtherPPP, amount));
    }
}

void QxPlatformFuncWrapMgr::PfEnterBBS() {
    CallHost("EnterBBS", "");
}

void QxPlatformFuncWrapMgr::PfSetAccessToken(const std::string& accessToken) {
    m_staAccessToken = accessToken;
    // The order matters: off the device the test stops at OnDevice, so this call does not create
    // the settings holder or read the platform file.
    if (OnDevice() && QxPlatformDataMgr::SharedInstance().IsSetAccessToken()) {
        CallHost("AccessToken", accessToken);
    }
}

void QxPlatformFuncWrapMgr::GetOrderId(int32_t goodId, int32_t price, const std::string& goodName,
                                       bool isFirstPurchase) {
    m_currPurchaseGoodsId = goodId;
    m_currPurchasePrice = price;
    m_currGoodsName = goodName;
    // The final false clears m_isOtherPurchase, so a flag left by an earlier GetOrderIdNow call
    // does not carry over.
    GetOrderIdNow(goodId, price, goodName, isFirstPurchase, false);
}

// The static fields hold one purchase at a time; a second call overwrites the first, so read them
// before starting another.
void QxPlatformFuncWrapMgr::GetOrderIdNow(int32_t goodId, int32_t price,
                                          const std::string& goodName, bool isFirstPurchase,
                                          bool isOtherPurchase) {
    m_currPurchaseGoodsId = goodId;
    m_currPurchasePrice = price;
    m_currGoodsName = goodName;
    m_isFirstPurchase = isFirstPurchase;
    m_isOtherPurchase = isOtherPurchase;
}

engine::Routine QxPlatformFuncWrapMgr::LoginOtherPartySuccProc() {
    while (true) {
        // Gives control back on each pass; without it the loop would hold the main thread for
        // good.
        co_await engine::NextFrame();
    }
}

}  // namespace platform
