#include "platform/bridge/platform_records.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

nlohmann::ordered_json Text(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

const std::vector<const char*>& FieldsOf(PlatformRecordKind kind) {
    static const std::vector<const char*> create_role{
        "userId",   "userName", "roleId",     "roleName",       "zoneId",
        "zoneName", "serverId", "serverName", "roleCreateTime", "gender"};
    static const std::vector<const char*> role_lv_up{
        "userId",   "userName",    "roleId",         "roleName", "zoneId",
        "zoneName", "serverId",    "serverName",     "roleLv",   "guildName",
        "goldLeft", "crystalLeft", "roleCreateTime", "vipLv"};
    static const std::vector<const char*> submit_data{
        "userId",         "userName",      "roleId",          "roleName", "roleLv",
        "vipLv",          "vipExpPercent", "vipExpVal",       "zoneId",   "zoneName",
        "serverId",       "serverName",    "guildName",       "goldLeft", "crystalLeft",
        "roleCreateTime", "powerVal",      "chargingCrystal", "playTime"};
    static const std::vector<const char*> purchase{
        "orderId",   "goodId",         "price",    "balance",    "userId",        "userName",
        "roleId",    "roleName",       "roleLv",   "vipLv",      "vipExpPercent", "vipExpVal",
        "zoneId",    "zoneName",       "serverId", "serverName", "guildName",     "gameVer",
        "extraData", "roleCreateTime", "goodName", "isAppstore", "crystalLeft",   "goldLeft"};
    switch (kind) {
        case PlatformRecordKind::CreateRole:
            return create_role;
        case PlatformRecordKind::RoleLvUp:
            return role_lv_up;
        case PlatformRecordKind::SubmitData:
            return submit_data;
        case PlatformRecordKind::PurchaseParam:
            break;
    }
    return purchase;
}

}  // namespace

PlatformSubmitEventInfo PlatformSubmitEventInfo::Create(std::string eventName,
                                                        std::string eventType,
                                                        std::string eventLevel,
                                                        std::string eventParam) {
    PlatformSubmitEventInfo info;
    info.eventName = std::move(eventName);
    info.eventType = std::move(eventType);
    info.eventLevel = std::move(eventLevel);
    info.eventParam = std::move(eventParam);
    return info;
}

PlatformSubmitEventInfo PlatformSubmitEventInfo::Create(std::string eventName,
                                                        std::string eventParam) {
    return Create(std::move(eventName), "l", "4", std::move(eventParam));
}

PlatformSubmitEventInfo PlatformSubmitEventInfo::Create(std::string eventName) {
    return Create(std::move(eventName), "");
}

std::string PlatformSubmitEventInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["eventName"] = Text(eventName);
    json["eventType"] = Text(eventType);
    json["eventLevel"] = Text(eventLevel);
    json["eventParam"] = Text(eventParam);
    return json.dump();
}

std::string UnfilledRecordJson(PlatformRecordKind kind) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const char* field : FieldsOf(kind)) {
        json[field] = nullptr;
    }
    if (kind == PlatformRecordKind::PurchaseParam) {
        json["isFirstPurchase"] = false;
    }
    return json.dump();
}

}  // namespace platform
