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

// The records whose fields the game never fills: each is written with every member null
// (and the purchase record's `isFirstPurchase` false).
enum class PlatformRecordKind { CreateRole, RoleLvUp, SubmitData, PurchaseParam };
// The JSON text of a new, unfilled record of `kind`.
std::string UnfilledRecordJson(PlatformRecordKind kind);

}  // namespace platform
