#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "engine/routine.h"

namespace platform {

// The bridge to the app's host side: each operation calls the host method of its name and,
// off the device (no host, as on Linux), returns its fixed fallback without calling it. Also
// the object by whose name the host addresses its notifications. Main thread only.
class QxPlatformFuncWrapMgr : public core::MonoSingleton<QxPlatformFuncWrapMgr> {
  public:
    static constexpr std::string_view kTypeName = "QxPlatformFuncWrapMgr";

    static constexpr std::string_view CST_EVENT_NAME_BROWSE_MALL = "EventBrowseMall";
    static constexpr std::string_view CST_EVENT_NAME_GET_ACHIVEMENT = "EventGetAchivement";
    static constexpr std::string_view CST_EVENT_NAME_COMPLETE_TUTORIAL = "EventCompleteTutorial";
    static constexpr std::string_view CST_EVENT_NAME_PASS_LEVEL = "EventPassLevel";

    static inline int32_t m_currPurchaseGoodsId = 0;
    static inline int32_t m_currPurchasePrice = 0;
    static inline std::string m_currGoodsName;
    static inline bool m_isFirstPurchase = false;
    static inline bool m_isOtherPurchase = false;
    static inline bool m_haveLogined = false;
    // Never written to a log.
    static inline std::optional<std::string> m_staAccessToken;

    static void PfInit();
    static void PfLogin(const std::string& paramJson);
    // Clears the login flag first, also off the device.
    static void PfLogout();
    // The host's texts; "null" off the device or when the host call fails.
    static std::string PfGetUid();
    static std::string PfGetToken();
    static std::string PfGetImei();
    static std::string PfGetUserName();
    static std::string PfGetMacAddress();
    static std::string PfGetSubChannelId();
    // "" off the device.
    static std::string PfGetPlatformData();
    // 0 off the device.
    static int32_t PfGetSplashType();
    // The host's name when it contains "login" ("loading"), else "login_bg" ("loading_bg").
    static std::string PfGetCoverFileName();
    static std::string PfGetLoadingFileName();
    // `defaultPriceText` off the device or when the host has no answer.
    static std::string PfGetProductPriceText(const std::string& productId,
                                             const std::string& defaultPriceText);
    // The bytes of an asset inside the package; std::nullopt off the device or when missing.
    static std::optional<std::vector<uint8_t>> PfGetInnerAssetFile(const std::string& fileName);
    static void PfSubmitEvent(const std::string& eventName, const std::string& eventParam);
    static void PfSubmitPlayerExtendData();
    static void PfRoleLevelUp();
    static void PfCreateRole();
    static void PfAsyncPurchase(const std::string& goodsId, const std::string& goodsName,
                                const std::string& orderId, const std::string& price,
                                const std::string& desc, bool isFirstPurchase);
    static void PfOnPurchaseSucc(const std::string& goodsId, const std::string& goodsName,
                                 const std::string& orderId, const std::string& price,
                                 const std::string& extraData, bool isFirstPurchase,
                                 bool isOtherPurchase, int32_t amount);
    static void PfEnterBBS();
    // Keeps the token; on the device with "setAccessToken" on, also hands it to the host.
    static void PfSetAccessToken(const std::string& accessToken);

    static bool PfHaveLogined() { return m_haveLogined; }
    static void PfSetLoginState(bool yes) { m_haveLogined = yes; }
    static void GetOrderId(int32_t goodId, int32_t price, const std::string& goodName,
                           bool isFirstPurchase);
    static void GetOrderIdNow(int32_t goodId, int32_t price, const std::string& goodName,
                              bool isFirstPurchase, bool isOtherPurchase);
    static std::string GetLoginBgFileName() { return "login_bg"; }
    static std::string GetLoadingFileName() { return "loading_bg"; }

    // Notifications from the host; they do nothing.
    void LoginNotify(const std::string&) {}
    void LogoutNotify(const std::string&) {}
    void ChargingNotify(const std::string&) {}
    void ResVersionNotify(const std::string&) {}
    // A routine that waits one frame after another and never ends; nothing starts it.
    engine::Routine LoginOtherPartySuccProc();
};

}  // namespace platform
