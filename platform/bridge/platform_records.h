#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The records handed to the host as compact JSON: one member per field in declared order, an
// unset text written as null. Plain values; not thread safe.
struct PlatformSubmitEventInfo {
    std::optional<std::string> eventName;
    std::optional<std::string> eventType = "l";
    std::optional<std::string> eventLevel = "4";
    std::optional<std::string> eventParam;

    static PlatformSubmitEventInfo Create(std::string eventName, std::string eventType,
                                          std::string eventLevel, std::string eventParam);
    static PlatformSubmitEventInfo Create(std::string eventName, std::string eventParam);
    static PlatformSubmitEventInfo Create(std::string eventName);
    std::string ToJson() const;
};

// An order record of an earlier payment service; nothing fills or reads it.
struct MsdkOrderInfo {
    std::string openId;
    std::string openKey;
    std::string purchaseToken;
    std::string pf;
    std::string pfKey;
    std::string order;
};

// The records whose fields the game never fills. Each Create writes a new record as JSON: every
// text null (and the purchase record's `isFirstPurchase` false); the arguments are not used.
// clang-format off
#define QX_CREATE_ROLE_FIELDS(X) \
    X(userId) X(userName) X(roleId) X(roleName) X(zoneId) X(zoneName) X(serverId) \
    X(serverName) X(roleCreateTime) X(gender)
#define QX_ROLE_LV_UP_FIELDS(X) \
    X(userId) X(userName) X(roleId) X(roleName) X(zoneId) X(zoneName) X(serverId) \
    X(serverName) X(roleLv) X(guildName) X(goldLeft) X(crystalLeft) X(roleCreateTime) X(vipLv)
#define QX_SUBMIT_DATA_FIELDS(X) \
    X(userId) X(userName) X(roleId) X(roleName) X(roleLv) X(vipLv) X(vipExpPercent) \
    X(vipExpVal) X(zoneId) X(zoneName) X(serverId) X(serverName) X(guildName) X(goldLeft) \
    X(crystalLeft) X(roleCreateTime) X(powerVal) X(chargingCrystal) X(playTime)
#define QX_PURCHASE_PARAM_FIELDS(X) \
    X(orderId) X(goodId) X(price) X(balance) X(userId) X(userName) X(roleId) X(roleName) \
    X(roleLv) X(vipLv) X(vipExpPercent) X(vipExpVal) X(zoneId) X(zoneName) X(serverId) \
    X(serverName) X(guildName) X(gameVer) X(extraData) X(roleCreateTime) X(goodName) \
    X(isAppstore) X(crystalLeft) X(goldLeft)
// clang-format on
#define QX_RECORD_TEXT(name) std::optional<std::string> name;

struct PlatformCreateRoleInfo {
    QX_CREATE_ROLE_FIELDS(QX_RECORD_TEXT)
    static std::string Create();
    static std::string Create(int gender);
    std::string ToJson() const;
};

struct PlatformRoleLvUpInfo {
    QX_ROLE_LV_UP_FIELDS(QX_RECORD_TEXT)
    static std::string Create();
    std::string ToJson() const;
};

struct PlatformSubmitDataInfo {
    QX_SUBMIT_DATA_FIELDS(QX_RECORD_TEXT)
    static std::string Create();
    std::string ToJson() const;
};

struct PlatformPurchaseParamInfo {
    QX_PURCHASE_PARAM_FIELDS(QX_RECORD_TEXT)
    bool isFirstPurchase = false;
    static std::string Create(const std::string& goodId, const std::string& goodName,
                              const std::string& orderId, const std::string& price,
                              const std::string& extraData, bool isFirstPurchase, bool isOtherPPP,
                              int amount);
    std::string ToJson() const;
};

#undef QX_RECORD_TEXT

}  // namespace platform
