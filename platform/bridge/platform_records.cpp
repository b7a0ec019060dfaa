/*
 * Builds JSON texts by copying a record's fields, in declared order, into an ordered object and
 * dumping it. The event record lists its fields by hand, and its shorter Create overloads lead to
 * the four-argument one. The other records expand the same field lists as their struct
 * declarations, which keeps members, order and JSON keys in step; their Create functions serialise
 * a default-constructed record.
 */
#include "platform/bridge/platform_records.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// An unset field becomes an explicit null, so its key is still present in the output.
nlohmann::ordered_json Text(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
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
    // These values repeat the member defaults declared in the struct; change both together.
    return Create(std::move(eventName), "l", "4", std::move(eventParam));
}

PlatformSubmitEventInfo PlatformSubmitEventInfo::Create(std::string eventName) {
    // The parameter is set here, so it is written as a text, not as null.
    return Create(std::move(eventName), "");
}

std::string PlatformSubmitEventInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["eventName"] = Text(eventName);
    json["eventType"] = Text(eventType);
    json["eventLevel"] = Text(eventLevel);
    json["eventParam"] = Text(eventParam);
    // dump throws a type_error when a text is not valid UTF-8.
    return json.dump();
}

// Expands X(userId) to json["userId"] = Text(userId); so renaming a field in the list also renames
// the key the host receives. It expects a local variable called json.
#define QX_RECORD_JSON(name) json[#name] = Text(name);

std::string PlatformCreateRoleInfo::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    QX_CREATE_ROLE_FIELDS(QX_RECORD_JSON)
    return json.dump();
}

std::string PlatformCreateRoleInfo::Create() {
    return PlatformCreateRoleInfo{}.ToJson();
}

std::string PlatformCreateRoleInfo::Create(int /*gender*/) {
    return Create();
}

std::string PlatformRoleLvUpInfo::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    QX_ROLE_LV_UP_FIELDS(QX_RECORD_JSON)
    return json.dump();
}

std::string PlatformRoleLvUpInfo::Create() {
    return PlatformRoleLvUpInfo{}.ToJson();
}

std::string PlatformSubmitDataInfo::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    QX_SUBMIT_DATA_FIELDS(QX_RECORD_JSON)
    return json.dump();
}

std::string PlatformSubmitDataInfo::Create() {
    return PlatformSubmitDataInfo{}.ToJson();
}

std::string PlatformPurchaseParamInfo::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The flag stands outside the list because it is a plain bool, which Text does not take; it is
    // written last, as declared.
    QX_PURCHASE_PARAM_FIELDS(QX_RECORD_JSON)
    json["isFirstPurchase"] = isFirstPurchase;
    return json.dump();
}

std::string PlatformPurchaseParamInfo::Create(
    const std::string& /*goodId*/, const std::string& /*goodName*/, const std::string& /*orderId*/,
    const std::string& /*price*/, const std::string& /*extraData*/, bool /*isFirstPurchase*/,
    bool /*isOtherPPP*/, int /*amount*/) {
    return PlatformPurchaseParamInfo{}.ToJson();
}

#undef QX_RECORD_JSON

}  // namespace platform
