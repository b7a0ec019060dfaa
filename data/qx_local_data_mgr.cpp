/*
 * Holds the player's progress in memory and keeps it in step with the save store. OnCreate loads
 * the records or makes defaults, clamps damaged numbers and finishes a reward chain the last run
 * left open. Later saved changes go through Commit, which alters memory, writes the named records
 * in one transaction and restores memory if that fails; listeners are told only after a successful
 * save. A level's reward runs through BeginSettlement, ClaimSettlement, the chest calls and
 * LevelUp, while the settlement mark records what is still owed.
 */
#include "data/qx_local_data_mgr.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "core/framework/qx_debugger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/log.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"

namespace data {

namespace {

using core::Messenger;
using core::QxMacro;
using LocalDataProto::ItemType;

// Splits at every ";", empty pieces kept.
std::vector<std::string> SplitList(const std::string& text) {
    // The result holds at least one piece, even for an empty text, so callers may use back(). For
    // example "5;10;" gives "5", "10" and an empty piece.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(';', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

bool Contains(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// a + b held within int32_t: a balance saturates instead of wrapping to a negative one.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The sum is widened before adding, so it cannot overflow itself: 2147483647 + 1 is held at
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// No upgrade table comes near it; a saved level past it is damage, not progress.
constexpr int32_t kMaxUpgradeLevel = 1000000;

// Clamps `value` into [low, high], with a log line naming the field when it was outside.
bool ClampField(const char* name, int32_t& value, int32_t low, int32_t high) {
    if (value >= low && value <= high) {
        return false;
    }
    const int32_t clamped = std::clamp(value, low, high);
    engine::log::Warning("QxLocalDataMgr: the saved " + std::string(name) + " " +
                         std::to_string(value) + " is out of range; taken as " +
                         std::to_string(clamped));
    value = clamped;
    return true;
}

}  // namespace

// A store set in s_store takes precedence and counts as available without opening the shared one;
// `error` is then left as it was.
bool QxLocalDataMgr::StoreAvailable(std::string* error) {
    return s_store != nullptr || engine::OpenSharedStorage(error);
}

// May return null, so each caller has to check before using the store.
engine::StorageDb* QxLocalDataMgr::Store() const {
    engine::StorageDb* store = s_store ? s_store : engine::SharedStorage();
    if (store == nullptr) {
        engine::log::Error("QxLocalDataMgr: no save store; progress is not saved");
    }
    return store;
}

// Returns true only when the record was read and parsed; otherwise `record` keeps its old content,
// so a live member can be passed. m_lastReadFailed separates a record that exists but cannot be
// read from one that is absent or malformed.
template <class R>
bool QxLocalDataMgr::Load(std::string_view key, R& record) {
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return false;
    }
    engine::StorageDb::ReadResult read = store->ReadRecord(key);
    m_lastReadFailed = read.status == engine::StorageDb::ReadStatus::Unreadable;
    if (m_lastReadFailed) {
        engine::log::Error("QxLocalDataMgr: the saved record '" + std::string(key) +
                           "' cannot be read; it is used as new and not written over");
        return false;
    }
    if (read.status == engine::StorageDb::ReadStatus::Ok) {
        // Parsing goes into a local first, so a record that fails halfway leaves no half-filled
        // fields in the caller's object.
        R loaded;
        if (FromJson(read.value, loaded)) {
            record = loaded;
            return true;
        }
        // The malformed record is set aside before returning, because the caller may go on to
        // write defaults under the same key.
        const std::string aside = store->SetAside(key);
        engine::log::Error("QxLocalDataMgr: the saved record '" + std::string(key) +
                           "' has fields of the wrong type; kept as '" + aside + "'");
    }
    return false;
}

void QxLocalDataMgr::OnCreate() {
    QxLocalGameDataMgr& config = QxLocalGameDataMgr::GetInstance();
    // The records a fresh save lacks get their defaults, written below in one transaction.
    std::vector<LocalDataType> fresh;
    // Each Load must be followed by its own QueueNew with no other Load between them, since
    // QueueNew looks at the flag left by the latest read.
    if (!Load(LocalDataName::BASE_DATA, m_baseData)) {
        m_baseData = BaseData{};
        m_baseData.PowerLv = core::QxUtils::ParseInt(config.GetConfig("InitPowerLv"));
        m_baseData.RateLv = core::QxUtils::ParseInt(config.GetConfig("InitDistanceLv"));
        QueueNew(fresh, LocalDataType::Base);
    }
    if (!Load(LocalDataName::SETTING_DATA, m_settingData)) {
        m_settingData = SettingData{};
        QueueNew(fresh, LocalDataType::Setting);
    }
    const std::vector<std::string> initItems = SplitList(config.GetConfig("InitItemId"));
    if (!Load(LocalDataName::FACADE_DATA, m_facadeData)) {
        m_facadeData = CharacterFacadeData{};
        for (const std::string& piece : initItems) {
            auto row = config.GetShopItemInfo(core::QxUtils::ParseInt(piece));
            if (!row) {
                engine::log::Warning("QxLocalDataMgr: InitItemId names no shop item: " + piece);
            } else if (row->mItemType() == ItemType::Cap) {
                // The id is stored as text, the form IsEquipFacade compares. If InitItemId names
                // several items of one type, the last one is worn.
                m_facadeData.Cap = piece;
            } else if (row->mItemType() == ItemType::Skin) {
                m_facadeData.Skin = piece;
            } else if (row->mItemType() == ItemType::Weapon) {
                m_facadeData.Weapon = piece;
            }
        }
        QueueNew(fresh, LocalDataType::Facade);
    }
    if (!Load(LocalDataName::SHOP_ITEM_DATA, m_shopData)) {
        m_shopData = ShopItemData{};
        for (const std::string& piece : initItems) {
            const int32_t id = core::QxUtils::ParseInt(piece);
            // Starting items are entered as both bought and unlocked, the same pair of lists that
            // PurchaseItem and BuyItem fill.
            m_shopData.PurchaseItem.push_back(id);
            m_shopData.UnLockItem.push_back(id);
        }
        QueueNew(fresh, LocalDataType::Shop);
    }
    engine::StorageDb* store = Store();
    // This uses SaveTogether and not Commit because a failed write must leave the defaults in
    // memory; the game can then still run on them.
    if (!fresh.empty() && !SaveTogether(fresh)) {
        engine::log::Error(
            "QxLocalDataMgr: the new save's records not saved; the next start makes them again");
    }
    ItemUnLockData unlock;
    std::optional<std::string> unlockText =
        store ? store->ReadText(LocalDataName::ITEM_UNLOCK_DATA) : std::nullopt;
    // SaveData calls WriteEmpty when there is no unlock, so an empty text means none. It is kept
    // away from Load, which would treat it as a record to parse.
    if (unlockText && !unlockText->empty() && Load(LocalDataName::ITEM_UNLOCK_DATA, unlock)) {
        m_itemUnLockData = unlock;
    }
    ChestDrawData chest;
    if (Load(LocalDataName::CHEST_DRAW_DATA, chest)) {
        m_chestDrawData = chest;
    }
    // Written at their first change; until then they are new records.
    Load(LocalDataName::RED_PACKET_DATA, m_redPacketData);
    Load(LocalDataName::QUEST_DATA, m_questData);
    SettlementData mark;
    std::optional<std::string> markText =
        store ? store->ReadText(LocalDataName::SETTLEMENT_DATA) : std::nullopt;
    if (markText && !markText->empty() && Load(LocalDataName::SETTLEMENT_DATA, mark)) {
        m_settlement = mark;
    }
    // Clamping has to come first: the settlement compares its level with Lv and adds to the
    // balances, so both must already be in range.
    ClampLoaded();
    ResumeSettlement();
}

// A record that could not be read is left out, so that the defaults used in its place do not
// replace it in the store at start-up.
void QxLocalDataMgr::QueueNew(std::vector<LocalDataType>& fresh, LocalDataType kind) const {
    if (!m_lastReadFailed) {
        fresh.push_back(kind);
    }
}

void QxLocalDataMgr::ClampLoaded() {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The |= operator does not short-circuit, so the later fields are still checked after one has
    // been corrected. The record is then written once for all corrections.
    bool changed = ClampField("level (Lv)", m_baseData.Lv, 1, kMax);
    changed |= ClampField("gem balance (Gem)", m_baseData.Gem, 0, kMax);
    changed |= ClampField("key balance (Key)", m_baseData.Key, 0, kMax);
    changed |= ClampField("power level (PowerLv)", m_baseData.PowerLv, 0, kMaxUpgradeLevel);
    changed |= ClampField("rate level (RateLv)", m_baseData.RateLv, 0, kMaxUpgradeLevel);
    if (changed) {
        SaveData(LocalDataType::Base);
    }
}

void QxLocalDataMgr::ResumeSettlement() {
    if (!m_settlement) {
        return;
    }
    // A copy is needed because the changes below reset m_settlement while the mark's values are
    // still being read, including after the commit.
    const SettlementData mark = *m_settlement;
    // A mark with Lv 0 belongs to no level: it is not dropped here and raises no level below. A
    // mark for level 7 in a save at level 8 is dropped, since its reward and level raise do not
    // fit the current state.
    if (mark.Lv != 0 && mark.Lv != m_baseData.Lv) {
        engine::log::Warning("QxLocalDataMgr: the saved settlement of level " +
                             std::to_string(mark.Lv) + " does not belong to level " +
                             std::to_string(m_baseData.Lv) + "; dropped");
        Commit("the dropped settlement", [&] { m_settlement.reset(); },
               {LocalDataType::Settlement});
        return;
    }
    // Called for its effect: it creates or renews the unlock that CompleteItemUnLock examines. It
    // commits on its own, so it must stay outside the change below; a rollback there would
    // otherwise undo in memory what was already stored.
    GetItemUnLockData();
    const bool saved = Commit("the interrupted settlement",
                              [&] {
                                  // Step Claim means the reward is still unpaid. With Claimed, the
                                  // gems and keys are already in the balance, and only the chests'
                                  // contents and the level raise remain.
                                  if (mark.Step == SettlementData::Claim) {
                                      m_baseData.Gem = SaturatingAdd(m_baseData.Gem, mark.Gem);
                                      m_baseData.Key = SaturatingAdd(m_baseData.Key, mark.Key);
                                      CompleteItemUnLock();
                                  }
                                  m_baseData.Gem = SaturatingAdd(m_baseData.Gem, mark.ChestGem);
                                  if (mark.ChestItem != 0 && !IsUnLockItem(mark.ChestItem)) {
                                      m_shopData.UnLockItem.push_back(mark.ChestItem);
                                  }
                                  if (mark.Lv != 0) {
                                      // The level goes up last because CompleteItemUnLock must see
                                      // the level that was just played.
                                      RaiseLevel();
                                  }
                                  // RaiseLevel clears the mark too, but it does not run for a mark
                                  // with Lv 0, which has to end here.
                                  m_settlement.reset();
                              },
                              {LocalDataType::Base, LocalDataType::Shop, LocalDataType::ItemUnLock,
                               LocalDataType::Settlement});
    if (saved) {
        engine::log::Info("QxLocalDataMgr: the settlement cut short by the last run is finished" +
                          (mark.Lv != 0 ? "; level " + std::to_string(m_baseData.Lv) + " is next"
                                        : std::string()));
    }
}

// Unlocks the item when the current level completes its range, returning the item's id or 0. It
// changes memory only, so it must run inside a Commit that saves the Shop and ItemUnLock records.
int32_t QxLocalDataMgr::CompleteItemUnLock() {
    const int32_t level = m_baseData.Lv;
    // The level being settled counts as one more step, because its progress is added only later by
    // RaiseLevel. For levels 3 to 5 MaxProgress is 3; starting from 0, progress is 2 at level 5,
    // and 2 + 1 completes it.
    if (!m_itemUnLockData || level < m_itemUnLockData->StartLv || level > m_itemUnLockData->EndLv ||
        m_itemUnLockData->CurrentProgress + 1 < m_itemUnLockData->MaxProgress) {
        return 0;
    }
    const int32_t itemId = m_itemUnLockData->ItemId;
    if (!IsUnLockItem(itemId)) {
        m_shopData.UnLockItem.push_back(itemId);
    }
    m_itemUnLockData.reset();
    return itemId;
}

// Changes memory only: the caller's Commit must save Base, and also ItemUnLock and Settlement when
// those records exist.
void QxLocalDataMgr::RaiseLevel() {
    m_baseData.Lv = SaturatingAdd(m_baseData.Lv, 1);
    if (m_itemUnLockData) {
        m_itemUnLockData->CurrentProgress += 1;
    }
    m_settlement.reset();
}

// Notes the reward before it is paid and leaves the balances alone. If the run stops here, the
// next start finds Step Claim and pays it. A second call at the same level replaces the noted gems
// and keys, it does not add to them.
void QxLocalDataMgr::BeginSettlement(int32_t gems, int32_t keys) {
    Commit("the settlement",
           [&] {
               SettlementData mark;
               if (m_settlement && m_settlement->Lv == m_baseData.Lv) {
                   mark = *m_settlement;  // what its chests hold stays owed
               }
               mark.Lv = m_baseData.Lv;
               mark.Step = SettlementData::Claim;
               mark.Gem = gems;
               mark.Key = keys;
               m_settlement = mark;
           },
           {LocalDataType::Settlement});
}

// Pays the amounts passed in, not those noted in the mark. The balance and the mark change in one
// transaction, so after a stop the reward is either still owed or already paid, not both. The
// result is 0 both when no item was completed and when the save failed.
int32_t QxLocalDataMgr::ClaimSettlement(int32_t gems, int32_t keys) {
    GetItemUnLockData();
    int32_t itemId = 0;
    const bool saved = Commit("the claimed reward",
                              [&] {
                                  m_baseData.Gem = SaturatingAdd(m_baseData.Gem, gems);
                                  m_baseData.Key = SaturatingAdd(m_baseData.Key, keys);
                                  itemId = CompleteItemUnLock();
                                  // Without an earlier BeginSettlement a mark is made now, so that
                                  // the level raise is still remembered if the run ends before
                                  // LevelUp.
                                  if (!m_settlement) {
                                      m_settlement = SettlementData{};
                                      m_settlement->Lv = m_baseData.Lv;
                                  }
                                  m_settlement->Step = SettlementData::Claimed;
                                  m_settlement->Gem = 0;
                                  m_settlement->Key = 0;
                              },
                              {LocalDataType::Base, LocalDataType::Shop, LocalDataType::ItemUnLock,
                               LocalDataType::Settlement});
    if (!saved) {
        return 0;
    }
    // ADD_GEM carries the new balance, not the amount added.
    Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    return itemId;
}

// Spends a key and notes the contents as owed without paying them out. ClaimChests pays later, or
// ResumeSettlement does at the next start if the run ends first.
void QxLocalDataMgr::OpenChest(int32_t itemId, int32_t gems, bool isTarget) {
    // Only the target gold chest moves the prize index on, so the ChestDraw record is saved just
    // in that case.
    const bool prize = itemId == QxGameConst::GoldId && isTarget;
    std::vector<LocalDataType> kinds{LocalDataType::Base, LocalDataType::Settlement};
    if (prize) {
        kinds.push_back(LocalDataType::ChestDraw);
    }
    Commit(
        "the opened chest",
        [&] {
            m_baseData.Key = SaturatingAdd(m_baseData.Key, -1);
            if (!m_settlement) {
                m_settlement = SettlementData{};
                m_settlement->Step = SettlementData::Claimed;
            }
            if (itemId == QxGameConst::GoldId) {
                // Gems from several chests add up: chests of 100 and 200 leave 300 owed.
                m_settlement->ChestGem = SaturatingAdd(m_settlement->ChestGem, gems);
            } else {
                m_settlement->ChestItem = itemId;
            }
            if (prize) {
                if (!m_chestDrawData) {
                    m_chestDrawData = ChestDrawData{};
                }
                m_chestDrawData->Index += 1;
            }
        },
        kinds);
}

// Pays the given gems and unlocks the noted item, then clears both from the mark so that a resumed
// settlement does not pay them again. The gems are paid even when there is no mark.
void QxLocalDataMgr::ClaimChests(int32_t gems) {
    const bool saved =
        Commit("the chests' gems",
               [&] {
                   m_baseData.Gem = SaturatingAdd(m_baseData.Gem, gems);
                   if (!m_settlement) {
                       return;
                   }
                   const int32_t item = m_settlement->ChestItem;
                   if (item != 0 && !IsUnLockItem(item)) {
                       m_shopData.UnLockItem.push_back(item);
                   }
                   m_settlement->ChestGem = 0;
                   m_settlement->ChestItem = 0;
                   // A mark tied to a level has to stay until LevelUp, because the raise is still
                   // due. Without a level nothing more is owed.
                   if (m_settlement->Lv == 0) {
                       m_settlement.reset();
                   }
               },
               {LocalDataType::Base, LocalDataType::Shop, LocalDataType::Settlement});
    if (saved) {
        Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    }
}

// Writes one record from its current state in memory and returns false when there is no store, the
// write fails or the kind is unknown. Inside SaveTogether a false result fails the whole group.
bool QxLocalDataMgr::SaveData(LocalDataType dataType) {
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return false;
    }
    switch (dataType) {
        case LocalDataType::Base:
            return store->WriteRecord(LocalDataName::BASE_DATA, ToJson(m_baseData));
        case LocalDataType::Facade:
            return store->WriteRecord(LocalDataName::FACADE_DATA, ToJson(m_facadeData));
        case LocalDataType::Shop:
            return store->WriteRecord(LocalDataName::SHOP_ITEM_DATA, ToJson(m_shopData));
        case LocalDataType::Setting:
            return store->WriteRecord(LocalDataName::SETTING_DATA, ToJson(m_settingData));
        case LocalDataType::ItemUnLock:
            // An absent unlock is written as an empty record, which replaces the old one;
            // otherwise the next start would load an unlock that has already ended.
            return m_itemUnLockData ? store->WriteRecord(LocalDataName::ITEM_UNLOCK_DATA,
                                                         ToJson(*m_itemUnLockData))
                                    : store->WriteEmpty(LocalDataName::ITEM_UNLOCK_DATA);
        case LocalDataType::ChestDraw:
            // An absent chest record counts as a failed save, so a change that lists ChestDraw
            // must create the record first, as OpenChest and ChestDrawUp do.
            return m_chestDrawData &&
                   store->WriteRecord(LocalDataName::CHEST_DRAW_DATA, ToJson(*m_chestDrawData));
        case LocalDataType::RedPacket:
            return store->WriteRecord(LocalDataName::RED_PACKET_DATA, ToJson(m_redPacketData));
        case LocalDataType::Quest:
            return store->WriteRecord(LocalDataName::QUEST_DATA, ToJson(m_questData));
        case LocalDataType::Settlement:
            return m_settlement
                       ? store->WriteRecord(LocalDataName::SETTLEMENT_DATA, ToJson(*m_settlement))
                       : store->WriteEmpty(LocalDataName::SETTLEMENT_DATA);
        default:
            return false;
    }
}

bool QxLocalDataMgr::SaveTogether(std::span<const LocalDataType> kinds) {
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return false;
    }
    try {
        return store->InTransaction([&] {
            for (LocalDataType kind : kinds) {
                if (!SaveData(kind)) {
                    // The exception carries the failure out of the callback at the first record
                    // that cannot be written; the catch below turns it into a plain false.
                    throw std::runtime_error("save failed");
                }
            }
        });
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Applies `change` in memory and saves `kinds` together. The kinds must cover each record the
// change touches, or the rest stays changed in memory but unsaved. The change itself should
// neither save nor broadcast, as it may still be undone.
bool QxLocalDataMgr::Commit(const char* what, const std::function<void()>& change,
                            const std::vector<LocalDataType>& kinds) {
    // The records are small; a copy of all of them is the simplest way back.
    const BaseData base = m_baseData;
    const SettingData setting = m_settingData;
    const CharacterFacadeData facade = m_facadeData;
    const ShopItemData shop = m_shopData;
    const std::optional<ItemUnLockData> unlock = m_itemUnLockData;
    const std::optional<ChestDrawData> chest = m_chestDrawData;
    const RedPacketData redPacket = m_redPacketData;
    const QuestData quest = m_questData;
    const std::optional<SettlementData> settlement = m_settlement;
    change();
    const bool saved = SaveTogether(kinds);
    // With 100 gems and a price of 30, the change leaves 70; if the save fails, the copy brings
    // back 100. All records are restored, whichever kinds were listed.
    if (!saved) {
        m_baseData = base;
        m_settingData = setting;
        m_facadeData = facade;
        m_shopData = shop;
        m_itemUnLockData = unlock;
        m_chestDrawData = chest;
        m_redPacketData = redPacket;
        m_questData = quest;
        m_settlement = settlement;
        engine::log::Error(std::string("QxLocalDataMgr: ") + what +
                           " not saved; the progress stays as it was");
    }
    return saved;
}

// Takes a negative amount too, which is how CostGem spends. Listeners hear of the new balance only
// once it is stored.
bool QxLocalDataMgr::AddGemSaved(int32_t gem) {
    if (!Commit("the gems", [&] { m_baseData.Gem = SaturatingAdd(m_baseData.Gem, gem); },
                {LocalDataType::Base})) {
        return false;
    }
    Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    return true;
}

void QxLocalDataMgr::AddGem(int32_t gem) {
    AddGemSaved(gem);
}

bool QxLocalDataMgr::CostGem(int32_t count) {
    // The difference is taken in 64 bits so that it cannot overflow. With 30 gems a cost of 30
    // passes and leaves 0, while 31 is refused.
    if (static_cast<int64_t>(m_baseData.Gem) - count < 0) {
        return false;
    }
    return AddGemSaved(-count);
}

void QxLocalDataMgr::AddKey(int32_t amount) {
    Commit("the keys", [&] { m_baseData.Key = SaturatingAdd(m_baseData.Key, amount); },
           {LocalDataType::Base});
}

void QxLocalDataMgr::LevelUp() {
    // The level raise ends the reward chain: its mark goes in the same transaction.
    std::vector<LocalDataType> kinds{LocalDataType::Base};
    // The kinds are collected before the change runs, because RaiseLevel resets m_settlement;
    // checked afterwards, the ended mark would not be written out.
    if (m_itemUnLockData) {
        kinds.push_back(LocalDataType::ItemUnLock);
    }
    if (m_settlement) {
        kinds.push_back(LocalDataType::Settlement);
    }
    const bool saved = Commit(
        "the level", [&] { RaiseLevel(); }, kinds);
    if (saved) {
        Messenger::Broadcast<QxMacro::ADD_Level>(m_baseData.Lv);
    }
}

// Adds a step without raising the level. LevelUp already counts one through RaiseLevel, so calling
// both for the same level counts it twice.
void QxLocalDataMgr::UpUnLockItemProgress() {
    if (m_itemUnLockData) {
        Commit("the item-unlock progress", [&] { m_itemUnLockData->CurrentProgress += 1; },
               {LocalDataType::ItemUnLock});
    }
}

// Raises the level without charging gems; PowerUp is the paid way. SetRateUp and RateUp are paired
// likewise.
void QxLocalDataMgr::SetPowerUp() {
    if (Commit("the power level",
               [&] { m_baseData.PowerLv = SaturatingAdd(m_baseData.PowerLv, 1); },
               {LocalDataType::Base})) {
        Messenger::Broadcast<QxMacro::POWER_UP>();
    }
}

void QxLocalDataMgr::SetRateUp() {
    if (Commit("the rate level", [&] { m_baseData.RateLv = SaturatingAdd(m_baseData.RateLv, 1); },
               {LocalDataType::Base})) {
        Messenger::Broadcast<QxMacro::RATE_UP>();
    }
}

bool QxLocalDataMgr::RateUp() {
    return PaidUpgrade(m_baseData.RateLv, "the rate upgrade", QxMacro::RATE_UP);
}

bool QxLocalDataMgr::PowerUp() {
    return PaidUpgrade(m_baseData.PowerLv, "the power upgrade", QxMacro::POWER_UP);
}

// Both upgrades take their price from the GetDistanceInfo row of the current level, and a missing
// row refuses the upgrade. `level` must refer to a field of m_baseData, since only that record is
// saved here. With 120 gems and a price of 50, 70 remain and the level rises by one.
bool QxLocalDataMgr::PaidUpgrade(int32_t& level, const char* what, QxMacro done) {
    auto row = QxLocalGameDataMgr::GetInstance().GetDistanceInfo(level);
    if (!row || m_baseData.Gem < row->mUnLockNum()) {
        return false;
    }
    const int32_t price = row->mUnLockNum();
    const bool saved = Commit(what,
                              [&] {
                                  m_baseData.Gem -= price;
                                  level = SaturatingAdd(level, 1);
                              },
                              {LocalDataType::Base});
    if (!saved) {
        return false;
    }
    Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    // Broadcast takes the event as a template argument, so the value in `done` has to be turned
    // into a constant by a branch.
    if (done == QxMacro::RATE_UP) {
        Messenger::Broadcast<QxMacro::RATE_UP>();
    } else {
        Messenger::Broadcast<QxMacro::POWER_UP>();
    }
    return true;
}

bool QxLocalDataMgr::IsUnLockItem(int32_t itemId) const {
    return Contains(m_shopData.UnLockItem, itemId);
}

bool QxLocalDataMgr::IsPurchaseItem(int32_t itemId) const {
    return Contains(m_shopData.PurchaseItem, itemId);
}

void QxLocalDataMgr::UnLockItem(int32_t itemId) {
    // Leaving early keeps the list free of duplicates and avoids a needless write.
    if (IsUnLockItem(itemId)) {
        return;
    }
    Commit("the unlocked item", [&] { m_shopData.UnLockItem.push_back(itemId); },
           {LocalDataType::Shop});
}

void QxLocalDataMgr::PurchaseItem(int32_t itemId) {
    if (IsPurchaseItem(itemId)) {
        return;
    }
    const bool saved = Commit("the bought item",
                              [&] {
                                  // A bought item must also be unlocked; the check prevents a
                                  // second entry when it was unlocked earlier. No gems are taken
                                  // here, unlike in BuyItem.
                                  if (!IsUnLockItem(itemId)) {
                                      m_shopData.UnLockItem.push_back(itemId);
                                  }
                                  m_shopData.PurchaseItem.push_back(itemId);
                              },
                              {LocalDataType::Shop});
    if (saved) {
        Messenger::Broadcast<QxMacro::PURCHASE_ITEM>(itemId);
    }
}

// Takes the price and hands over the item in one transaction, so neither can be saved without the
// other. False means already bought, too few gems or a failed save.
bool QxLocalDataMgr::BuyItem(int32_t itemId, int32_t price) {
    if (IsPurchaseItem(itemId) || static_cast<int64_t>(m_baseData.Gem) - price < 0) {
        return false;
    }
    const bool saved = Commit("the bought item and its price",
                              [&] {
                                  m_baseData.Gem -= price;
                                  if (!IsUnLockItem(itemId)) {
                                      m_shopData.UnLockItem.push_back(itemId);
                                  }
                                  m_shopData.PurchaseItem.push_back(itemId);
                              },
                              {LocalDataType::Base, LocalDataType::Shop});
    if (!saved) {
        return false;
    }
    Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    Messenger::Broadcast<QxMacro::PURCHASE_ITEM>(itemId);
    return true;
}

int32_t QxLocalDataMgr::GetEquipAmount(ItemType itemType) const {
    if (itemType == ItemType::None) {
        return static_cast<int32_t>(m_shopData.UnLockItem.size()) - 3;
    }
    if (itemType != ItemType::Weapon && itemType != ItemType::Skin && itemType != ItemType::Cap) {
        return 0;
    }
    int32_t n = 0;
    for (const auto& row : QxLocalGameDataMgr::GetInstance().GetShopItemInfoByType(itemType)) {
        // Counting goes through the shop table's rows, so an unlocked id with no row of this type
        // is not counted.
        n += IsUnLockItem(row->mItemId()) ? 1 : 0;
    }
    // One item is left out of the count: four unlocked caps give 3, and one or none gives 0.
    return n >= 1 ? n - 1 : 0;
}

bool QxLocalDataMgr::IsEquipFacade(ItemType faceType, int32_t itemId) const {
    const std::string id = std::to_string(itemId);
    switch (faceType) {
        case ItemType::Weapon:
            return m_facadeData.Weapon == id;
        case ItemType::Skin:
            return m_facadeData.Skin == id;
        case ItemType::Cap:
            return m_facadeData.Cap == id;
        default:
            return false;
    }
}

void QxLocalDataMgr::ChangeFacade(ItemType faceType, int32_t itemId) {
    const std::string id = std::to_string(itemId);
    const bool saved = Commit("the equipment",
                              [&] {
                                  if (faceType == ItemType::Weapon) {
                                      m_facadeData.Weapon = id;
                                  } else if (faceType == ItemType::Skin) {
                                      m_facadeData.Skin = id;
                                  } else if (faceType == ItemType::Cap) {
                                      m_facadeData.Cap = id;
                                  }
                              },
                              {LocalDataType::Facade});
    if (saved) {
        Messenger::Broadcast<QxMacro::FACADE_CHANGE>(faceType, itemId);
    }
}

// Returns the unlock whose range holds the current level, creating it from the table if needed.
// Null means that the range is still ahead, no row covers the level or a save failed. The pointer
// leads into m_itemUnLockData, so it must not be kept across calls that reset that record.
ItemUnLockData* QxLocalDataMgr::GetItemUnLockData() {
    const int32_t level = m_baseData.Lv;
    if (m_itemUnLockData) {
        if (m_itemUnLockData->StartLv <= level && level <= m_itemUnLockData->EndLv) {
            return &*m_itemUnLockData;
        }
        if (level < m_itemUnLockData->StartLv) {
            return nullptr;  // its range is still to come
        }
        // The level has passed its range (the unlock was never completed): it must not block
        // the ranges after it.
        if (!Commit("the end of a passed item unlock", [&] { m_itemUnLockData.reset(); },
                    {LocalDataType::ItemUnLock})) {
            return nullptr;
        }
    }
    auto row = QxLocalGameDataMgr::GetInstance().GetLevelGetItemInfo(level);
    if (!row) {
        return nullptr;
    }
    ItemUnLockData made;
    made.ItemId = row->mItemId();
    made.StartLv = row->mMinLevel();
    made.EndLv = row->mMaxLevel();
    // Both ends of the range count: levels 3 to 5 make 3 steps.
    made.MaxProgress = made.EndLv - made.StartLv + 1;
    if (!Commit("the new item unlock", [&] { m_itemUnLockData = made; },
                {LocalDataType::ItemUnLock})) {
        return nullptr;
    }
    return &*m_itemUnLockData;
}

// If the table still has a row for the current level, the next GetItemUnLockData makes a new
// unlock for it, with its progress begun afresh.
void QxLocalDataMgr::ClearItemUnLockData() {
    Commit("the cleared item unlock", [&] { m_itemUnLockData.reset(); },
           {LocalDataType::ItemUnLock});
}

int32_t QxLocalDataMgr::GetChestDrawGold() {
    // Created in memory only; it reaches the store when the index first moves on.
    if (!m_chestDrawData) {
        m_chestDrawData = ChestDrawData{};
    }
    const std::vector<std::string> pieces =
        SplitList(QxLocalGameDataMgr::GetInstance().GetConfig("BonusCoinMaxNum"));
    const int32_t index = m_chestDrawData->Index;
    if (index >= 0 && static_cast<size_t>(index) < pieces.size()) {
        const int32_t prize = core::QxUtils::ParseInt(pieces[static_cast<size_t>(index)]);
        // A piece that parses to 0 is no prize and falls through to the last one, as does an index
        // past the end. With "100;200;300", index 1 gives 200 and index 7 gives 300.
        if (prize != 0) {
            return prize;
        }
    }
    return core::QxUtils::ParseInt(pieces.back());
}

// OpenChest moves the same index itself for the target gold chest, so calling this for that chest
// as well would skip a prize.
void QxLocalDataMgr::ChestDrawUp() {
    Commit("the chest draw",
           [&] {
               if (!m_chestDrawData) {
                   m_chestDrawData = ChestDrawData{};
               }
               m_chestDrawData->Index += 1;
           },
           {LocalDataType::ChestDraw});
}

bool QxLocalDataMgr::SetMusic() {
    Commit("the music switch", [&] { m_settingData.Music = !m_settingData.Music; },
           {LocalDataType::Setting});
    // This is the switch's state after the attempt, not a success flag: when the save fails,
    // Commit has put the old value back. SetShake answers in the same way.
    return m_settingData.Music;
}

bool QxLocalDataMgr::SetShake() {
    Commit("the vibration switch", [&] { m_settingData.Shake = !m_settingData.Shake; },
           {LocalDataType::Setting});
    return m_settingData.Shake;
}

// A false result means the earlier id is in place again. AddRedeemNotes likewise drops its new
// entry when the save fails.
bool QxLocalDataMgr::SetUid(std::string uid) {
    return Commit("the user id", [&] { m_redPacketData.Uid = std::move(uid); },
                  {LocalDataType::RedPacket});
}

bool QxLocalDataMgr::AddRedeemNotes(RedeemNotes notes) {
    return Commit("the exchange",
                  [&] { m_redPacketData.RedeemNotesList.push_back(std::move(notes)); },
                  {LocalDataType::RedPacket});
}

bool QxLocalDataMgr::IsQuestRewardTaken(int32_t questId) const {
    return Contains(m_questData.FinishQuestList, questId);
}

// The taken mark and the gems are saved together, so a reward is not paid without being marked or
// marked without being paid. A quest already taken returns false before anything is changed.
bool QxLocalDataMgr::TakeQuestReward(int32_t questId, int32_t gems) {
    if (IsQuestRewardTaken(questId) || !Commit("the quest reward",
                                               [&] {
                                                   m_questData.FinishQuestList.push_back(questId);
                                                   m_baseData.Gem =
                                                       SaturatingAdd(m_baseData.Gem, gems);
                                               },
                                               {LocalDataType::Quest, LocalDataType::Base})) {
        return false;
    }
    // A reward of 0 gems leaves the balance as it was, so there is nothing to announce.
    if (gems != 0) {
        Messenger::Broadcast<QxMacro::ADD_GEM>(m_baseData.Gem);
    }
    return true;
}

}  // namespace data
