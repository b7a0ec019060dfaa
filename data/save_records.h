#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace data {

// The saved records of the player's progress, each stored whole under its key as a JSON object
// with these field names. Plain values; not thread-safe.
struct BaseData {
    int32_t Gem = 0;
    int32_t Lv = 1;
    int32_t PowerLv = 0;
    int32_t RateLv = 0;
    int32_t Key = 0;
};
struct SettingData {
    bool Music = true;
    bool Shake = true;
};
struct CharacterFacadeData {
    std::string Skin;
    std::string Weapon;
    std::string Cap;
};
struct ShopItemData {
    std::vector<int32_t> UnLockItem;
    std::vector<int32_t> PurchaseItem;
};
struct ItemUnLockData {
    int32_t ItemId = 0;
    int32_t StartLv = 0;
    int32_t EndLv = 0;
    int32_t CurrentProgress = 0;
    int32_t MaxProgress = 0;
};
struct ChestDrawData {
    int32_t Index = 0;
};
// Where the reward chain of a finished level stands, saved in the same transaction as what
// each of its steps credits or spends, so that a restart finishes the chain without paying
// twice or losing what was won. Lv is the level being settled (0: a chest draw outside a
// level's settlement); at Claim, Gem and Key are the shown result not yet claimed; from
// Claimed on, ChestGem and ChestItem are what the chests opened so far hold, not yet claimed.
struct SettlementData {
    enum Step : int32_t { Claim = 1, Claimed = 2 };
    int32_t Lv = 0;
    int32_t Step = Claim;
    int32_t Gem = 0;
    int32_t Key = 0;
    int32_t ChestGem = 0;
    int32_t ChestItem = 0;
};

// The records of the cash-out and invitation feature.
// One exchange of cash-out goods for a gift-card code.
struct RedeemNotes {
    int64_t TimeStamp = 0;  // whole seconds since 1970-01-01
    int32_t MallGoodsId = 0;
    std::string RedeemCode;
    std::string RedeemState = "Succeed";
};
// A user who took the player's invitation.
struct InviteUser {
    std::string UserId;
    bool IsActive = false;
};
// The player's web-API account: the user id sent with every request and the exchange history.
struct RedPacketData {
    std::string InviteCode;
    int32_t RemainingSum = 0;
    std::string Uid;
    std::string BoundInvCode;
    std::vector<RedeemNotes> RedeemNotesList;
    std::vector<InviteUser> InviteUserList;
};
// Progress of the invitation quests; FinishQuestList holds the quests whose reward was taken.
struct QuestData {
    int32_t TotalPerson = 0;
    int32_t TotalGold = 0;
    int32_t TotalValidInvite = 0;
    int64_t TimeStamp = 0;
    int32_t PlayDay = 1;
    int32_t AdsAmount = 0;
    std::vector<int32_t> FinishQuestList;
};

// The kinds of saved record.
enum class LocalDataType {
    Base = 0,
    Facade = 1,
    Shop = 2,
    Setting = 3,
    ItemUnLock = 4,
    ChestDraw = 5,
    RedPacket = 6,
    Quest = 7,
    Settlement = 8
};

// The store keys of the records.
struct LocalDataName {
    static constexpr std::string_view BASE_DATA = "BaseData";
    static constexpr std::string_view SHOP_ITEM_DATA = "ShopItemData";
    static constexpr std::string_view FACADE_DATA = "FacadeData";
    static constexpr std::string_view SETTING_DATA = "SettingData";
    static constexpr std::string_view ITEM_UNLOCK_DATA = "ItemUnlock";
    static constexpr std::string_view CHEST_DRAW_DATA = "ChestDrawData";
    static constexpr std::string_view RED_PACKET_DATA = "RedPacketData";
    static constexpr std::string_view QUEST_DATA = "QuestData";
    static constexpr std::string_view SETTLEMENT_DATA = "Settlement";
};

// JSON forms. FromJson gives nothing when a field is present with the wrong type (a missing
// field keeps its new-record value).
nlohmann::json ToJson(const BaseData& r);
nlohmann::json ToJson(const SettingData& r);
nlohmann::json ToJson(const CharacterFacadeData& r);
nlohmann::json ToJson(const ShopItemData& r);
nlohmann::json ToJson(const ItemUnLockData& r);
nlohmann::json ToJson(const ChestDrawData& r);
nlohmann::json ToJson(const RedPacketData& r);
nlohmann::json ToJson(const QuestData& r);
nlohmann::json ToJson(const SettlementData& r);
bool FromJson(const nlohmann::json& j, BaseData& r);
bool FromJson(const nlohmann::json& j, SettingData& r);
bool FromJson(const nlohmann::json& j, CharacterFacadeData& r);
bool FromJson(const nlohmann::json& j, ShopItemData& r);
bool FromJson(const nlohmann::json& j, ItemUnLockData& r);
bool FromJson(const nlohmann::json& j, ChestDrawData& r);
bool FromJson(const nlohmann::json& j, RedPacketData& r);
bool FromJson(const nlohmann::json& j, QuestData& r);
bool FromJson(const nlohmann::json& j, SettlementData& r);

}  // namespace data
