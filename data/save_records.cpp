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
        nlohmann::json holder = {{"v", e}};
        if (!e.is_number_integer() || !Field(holder, "v", v)) {
            return false;
        }
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

}  // namespace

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
    return {{"Index", r.Index}};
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

}  // namespace data
