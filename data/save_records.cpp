/*
 * Turns the save records into JSON objects and back with one written-out field list per record and
 * direction. Reading rests on the Field overloads, chosen by the member's C++ type: a missing key
 * counts as success and leaves the member alone, while a value of the wrong type fails. FromJson
 * chains them with &&, so it stops at the first failure. Lists of records go through List and
 * Records, which call ToJson and FromJson for each element.
 */
#include "data/save_records.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace data {

namespace {

bool Field(const nlohmann::json& j, const char* name, int32_t& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    // The value must be stored as an integer: 5.0, "5" and true are all refused.
    if (!it->is_number_integer()) {
        return false;
    }
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

bool Field(const nlohmann::json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    // Only true and false pass; the numbers 0 and 1 are not converted.
    if (!it->is_boolean()) {
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool Field(const nlohmann::json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Field(const nlohmann::json& j, const char* name, int64_t& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_number_integer()) {
        return false;
    }
    // nlohmann::json holds large positive integers as unsigned, and get<int64_t> would wrap them:
    // 9223372036854775808 would turn into the lowest negative value. The comparison is therefore
    // made in uint64_t before the conversion.
    if (it->is_number_unsigned() &&
        it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return false;
    }
    out = it->get<int64_t>();
    return true;
}

// This overload, its InviteUser twin and the two FromJson functions below must stay above List and
// Records. Those templates find them by ordinary lookup at the point of definition, as
// argument-dependent lookup does not look into an unnamed namespace.
nlohmann::json ToJson(const RedeemNotes& r) {
    return {{"TimeStamp", r.TimeStamp},
            {"MallGoodsId", r.MallGoodsId},
            {"RedeemCode", r.RedeemCode},
            {"RedeemState", r.RedeemState}};
}
nlohmann::json ToJson(const InviteUser& r) {
    return {{"UserId", r.UserId}, {"IsActive", r.IsActive}};
}
// Fields are assigned as they are read, so on failure those before the faulty one have already
// been changed in `r`.
bool FromJson(const nlohmann::json& j, RedeemNotes& r) {
    return Field(j, "TimeStamp", r.TimeStamp) && Field(j, "MallGoodsId", r.MallGoodsId) &&
           Field(j, "RedeemCode", r.RedeemCode) && Field(j, "RedeemState", r.RedeemState);
}
bool FromJson(const nlohmann::json& j, InviteUser& r) {
    return Field(j, "UserId", r.UserId) && Field(j, "IsActive", r.IsActive);
}

// A list of records, each read with FromJson; a wrong element fails the whole list.
template <class R>
bool Records(const nlohmann::json& j, const char* name, std::vector<R>& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_array()) {
        return false;
    }
    // Collected aside and moved over at the end, so a bad element leaves `out` as it was and a
    // good list replaces it instead of extending it.
    std::vector<R> values;
    for (const auto& e : *it) {
        // Each element starts from the record's defaults, so a RedeemNotes entry without
        // RedeemState reads as "Succeed".
        R r;
        // Field looks keys up with find(), which finds nothing in a value that is not an object.
        // Without the is_object test, a stray 5 in the list would pass as a record full of
        // defaults.
        if (!e.is_object() || !FromJson(e, r)) {
            return false;
        }
        values.push_back(std::move(r));
    }
    out = std::move(values);
    return true;
}

bool Field(const nlohmann::json& j, const char* name, std::vector<int32_t>& out) {
    auto it = j.find(name);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_array()) {
        return false;
    }
    std::vector<int32_t> values;
    for (const auto& e : *it) {
        int32_t v = 0;
        // Wraps the element in a small object so that the int32_t overload, which looks up a value
        // by key, can convert it as well.
        nlohmann::json holder = {{"v", e}};
        if (!e.is_number_integer() || !Field(holder, "v", v)) {
            return false;
        }
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

template <class R>
nlohmann::json List(const std::vector<R>& records) {
    // Starting from array() makes an empty vector come out as [] and not as null, which Records
    // would refuse.
    nlohmann::json list = nlohmann::json::array();
    for (const R& r : records) {
        list.push_back(ToJson(r));
    }
    return list;
}

}  // namespace

// The key texts are the saved format and must match those in FromJson. A renamed key would be
// treated as missing in existing saves, and the member would silently keep its default.
nlohmann::json ToJson(const BaseData& r) {
    return {
        {"Gem", r.Gem}, {"Lv", r.Lv}, {"PowerLv", r.PowerLv}, {"RateLv", r.RateLv}, {"Key", r.Key}};
}
nlohmann::json ToJson(const SettingData& r) {
    return {{"Music", r.Music}, {"Shake", r.Shake}};
}
nlohmann::json ToJson(const CharacterFacadeData& r) {
    return {{"Skin", r.Skin}, {"Weapon", r.Weapon}, {"Cap", r.Cap}};
}
nlohmann::json ToJson(const ShopItemData& r) {
    return {{"UnLockItem", r.UnLockItem}, {"PurchaseItem", r.PurchaseItem}};
}
nlohmann::json ToJson(const ItemUnLockData& r) {
    return {{"ItemId", r.ItemId},
            {"StartLv", r.StartLv},
            {"EndLv", r.EndLv},
            {"CurrentProgress", r.CurrentProgress},
            {"MaxProgress", r.MaxProgress}};
}
nlohmann::json ToJson(const ChestDrawData& r) {
    // The double braces make an object with one key; with a single pair of braces the result would
    // be the two-element list of "Index" and the number.
    return {{"Index", r.Index}};
}

nlohmann::json ToJson(const RedPacketData& r) {
    return {{"InviteCode", r.InviteCode},
            {"RemainingSum", r.RemainingSum},
            {"Uid", r.Uid},
            {"BoundInvCode", r.BoundInvCode},
            {"RedeemNotesList", List(r.RedeemNotesList)},
            {"InviteUserList", List(r.InviteUserList)}};
}
// FinishQuestList holds plain integers, which nlohmann::json converts to an array itself, so List
// is not needed.
nlohmann::json ToJson(const QuestData& r) {
    return {{"TotalPerson", r.TotalPerson},
            {"TotalGold", r.TotalGold},
            {"TotalValidInvite", r.TotalValidInvite},
            {"TimeStamp", r.TimeStamp},
            {"PlayDay", r.PlayDay},
            {"AdsAmount", r.AdsAmount},
            {"FinishQuestList", r.FinishQuestList}};
}

// Step is saved as its number, 1 for Claim and 2 for Claimed, so changing the enumerators' values
// would change the meaning of existing saves.
nlohmann::json ToJson(const SettlementData& r) {
    return {{"Lv", r.Lv},   {"Step", r.Step},         {"Gem", r.Gem},
            {"Key", r.Key}, {"ChestGem", r.ChestGem}, {"ChestItem", r.ChestItem}};
}

bool FromJson(const nlohmann::json& j, BaseData& r) {
    return Field(j, "Gem", r.Gem) && Field(j, "Lv", r.Lv) && Field(j, "PowerLv", r.PowerLv) &&
           Field(j, "RateLv", r.RateLv) && Field(j, "Key", r.Key);
}
bool FromJson(const nlohmann::json& j, SettingData& r) {
    return Field(j, "Music", r.Music) && Field(j, "Shake", r.Shake);
}
bool FromJson(const nlohmann::json& j, CharacterFacadeData& r) {
    return Field(j, "Skin", r.Skin) && Field(j, "Weapon", r.Weapon) && Field(j, "Cap", r.Cap);
}
bool FromJson(const nlohmann::json& j, ShopItemData& r) {
    return Field(j, "UnLockItem", r.UnLockItem) && Field(j, "PurchaseItem", r.PurchaseItem);
}
bool FromJson(const nlohmann::json& j, ItemUnLockData& r) {
    return Field(j, "ItemId", r.ItemId) && Field(j, "StartLv", r.StartLv) &&
           Field(j, "EndLv", r.EndLv) && Field(j, "CurrentProgress", r.CurrentProgress) &&
           Field(j, "MaxProgress", r.MaxProgress);
}
bool FromJson(const nlohmann::json& j, ChestDrawData& r) {
    return Field(j, "Index", r.Index);
}
// The two record lists go through Records. If InviteUserList is faulty, RedeemNotesList has
// already been replaced by then.
bool FromJson(const nlohmann::json& j, RedPacketData& r) {
    return Field(j, "InviteCode", r.InviteCode) && Field(j, "RemainingSum", r.RemainingSum) &&
           Field(j, "Uid", r.Uid) && Field(j, "BoundInvCode", r.BoundInvCode) &&
           Records(j, "RedeemNotesList", r.RedeemNotesList) &&
           Records(j, "InviteUserList", r.InviteUserList);
}
// TimeStamp selects the int64_t overload, so values above 2147483647 are accepted. FinishQuestList
// selects the integer-vector overload, since Records takes only objects as elements.
bool FromJson(const nlohmann::json& j, QuestData& r) {
    return Field(j, "TotalPerson", r.TotalPerson) && Field(j, "TotalGold", r.TotalGold) &&
           Field(j, "TotalValidInvite", r.TotalValidInvite) && Field(j, "TimeStamp", r.TimeStamp) &&
           Field(j, "PlayDay", r.PlayDay) && Field(j, "AdsAmount", r.AdsAmount) &&
           Field(j, "FinishQuestList", r.FinishQuestList);
}

// Read into a new record, an empty object succeeds and leaves Lv at 0 and Step at Claim.
bool FromJson(const nlohmann::json& j, SettlementData& r) {
    return Field(j, "Lv", r.Lv) && Field(j, "Step", r.Step) && Field(j, "Gem", r.Gem) &&
           Field(j, "Key", r.Key) && Field(j, "ChestGem", r.ChestGem) &&
           Field(j, "ChestItem", r.ChestItem);
}

}  // namespace data
