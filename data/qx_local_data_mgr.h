#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/events/qx_macro.h"
#include "core/framework/singleton.h"
#include "data/save_records.h"
#include "local_data.h"

namespace engine {
class StorageDb;
}

namespace data {

// The player's progress and the two game switches, six records kept whole in the save-data
// store, loaded when the manager is made and written back at every change before the change
// is broadcast. Changes of several records are one transaction. A change whose save fails is
// taken back: the records stay as they were, nothing is broadcast, and the engine log says
// what was not saved. A stored record that does not parse is kept aside under another key,
// reported, and the record starts as for a new save. Main thread only.
class QxLocalDataMgr : public core::Singleton<QxLocalDataMgr> {
  public:
    // The store the next instance loads from and saves to; null (the default) takes
    // engine::SharedStorage(). The store must outlive the instance.
    static void UseStore(engine::StorageDb* store) { s_store = store; }
    // True when the store the next instance uses can be opened; otherwise false with `error`
    // saying why.
    static bool StoreAvailable(std::string* error = nullptr);

    int32_t GetGem() const { return m_baseData.Gem; }
    // Adds gems (a negative amount lowers the balance), saves, broadcasts ADD_GEM.
    void AddGem(int32_t gem);
    // False, changing nothing, when the balance would go below 0 or the save fails; else
    // AddGem(-count), true.
    bool CostGem(int32_t count);
    void AddKey(int32_t amount);
    int32_t KeyAmount() const { return m_baseData.Key; }
    int32_t GetLevel() const { return m_baseData.Lv; }
    // The next level (and the item-unlock progress) in one transaction, then ADD_Level.
    void LevelUp();
    void UpUnLockItemProgress();
    int32_t GetPower() const { return m_baseData.PowerLv; }
    void SetPowerUp();
    // The whole power upgrade (the price and the level saved together, then ADD_GEM and
    // POWER_UP): false without an upgrade row, without enough gems or when the save fails.
    bool PowerUp();
    int32_t GetRateLv() const { return m_baseData.RateLv; }
    void SetRateUp();
    // The whole rate upgrade (the price and the level saved together, then ADD_GEM and
    // RATE_UP): false without an upgrade row, without enough gems or when the save fails.
    bool RateUp();

    bool IsUnLockItem(int32_t itemId) const;
    bool IsPurchaseItem(int32_t itemId) const;
    void UnLockItem(int32_t itemId);
    // Unlocks and buys the item (no gems taken), saves, then broadcasts PURCHASE_ITEM.
    void PurchaseItem(int32_t itemId);
    // Buys the item for `price` gems: the gems and the item are saved together, so the one is
    // never kept without the other; then ADD_GEM and PURCHASE_ITEM are broadcast. False,
    // changing nothing, when the item is already bought, the gems do not reach the price or
    // the save fails.
    bool BuyItem(int32_t itemId, int32_t price);
    // The position in the unlock-price table of the next unlock of that kind.
    int32_t GetEquipAmount(LocalDataProto::ItemType itemType) const;
    const CharacterFacadeData& GetFacade() const { return m_facadeData; }
    bool IsEquipFacade(LocalDataProto::ItemType faceType, int32_t itemId) const;
    void ChangeFacade(LocalDataProto::ItemType faceType, int32_t itemId);

    // The item unlock under way at the current level, made from the level-range table when a
    // range starts here; nothing otherwise. A record whose range the level has passed is
    // dropped first, so it never blocks a later range. The pointer stays valid until the record
    // changes.
    ItemUnLockData* GetItemUnLockData();
    void ClearItemUnLockData();

    int32_t GetChestDrawGold();
    void ChestDrawUp();

    // The reward chain of a finished level, each step one transaction with the mark of where
    // the chain stands; the next start finishes a chain that a kill cut short (see OnCreate).
    // The settlement is shown: its result (`gems` of the plain claim, `keys`) is owed from now.
    void BeginSettlement(int32_t gems, int32_t keys);
    // The claim: `gems` (the plain or the doubled total) and `keys` credited, the item whose
    // unlock completes with this level unlocked and its record dropped; then ADD_GEM. Returns
    // that item's id, 0 when none completes.
    int32_t ClaimSettlement(int32_t gems, int32_t keys);
    // One chest of the draw opened: one key spent, its gems or its item owed until the claim;
    // a target gem chest raises the draw counter.
    void OpenChest(int32_t itemId, int32_t gems, bool isTarget);
    // The draw's claim: `gems` credited and the item found unlocked; then ADD_GEM.
    void ClaimChests(int32_t gems);
    // The chain's mark; nothing outside a settlement.
    const std::optional<SettlementData>& Settlement() const { return m_settlement; }

    const SettingData& GetLocalSetting() const { return m_settingData; }
    bool SetMusic();
    bool SetShake();
    bool IsPlayMusic() const { return m_settingData.Music; }
    bool IsShake() const { return m_settingData.Shake; }
    // The player's web-API user id, "" until an account sets one. The web API requests carry
    // it; the cash-out and invitation screens send nothing without one.
    std::string GetUid() const { return m_redPacketData.Uid; }
    // Sets and saves the user id; false, keeping the old id, when the save fails.
    bool SetUid(std::string uid);
    // The cash-out and invitation record: the user id and the exchange history.
    const RedPacketData& GetRedPacketData() const { return m_redPacketData; }
    // Appends one exchange to the history and saves it; false, the history unchanged, when the
    // save fails.
    bool AddRedeemNotes(RedeemNotes notes);
    // True once the reward of the invitation quest has been taken.
    bool IsQuestRewardTaken(int32_t questId) const;
    // Marks the quest's reward taken and adds `gems` to the balance, saved together, then
    // broadcasts ADD_GEM when gems were added. False, changing nothing, when the reward was
    // taken before or the save fails.
    bool TakeQuestReward(int32_t questId, int32_t gems);
    // Writes the record of that kind; other values write nothing. False when the write failed.
    bool SaveData(LocalDataType dataType);

    // The records, read by the screens.
    const BaseData& baseData() const { return m_baseData; }
    const ShopItemData& shopData() const { return m_shopData; }

  protected:
    void OnCreate() override;

  private:
    friend class core::Singleton<QxLocalDataMgr>;
    QxLocalDataMgr() = default;

    engine::StorageDb* Store() const;
    template <class R>
    bool Load(std::string_view key, R& record);
    // Applies `change` to the records and saves the records of `kinds` in one transaction;
    // when the save fails every record is put back as it was and false returned.
    bool Commit(const char* what, const std::function<void()>& change,
                const std::vector<LocalDataType>& kinds);
    // Saves the records of `kinds` in one transaction: all of them, or (false) none.
    bool SaveTogether(std::span<const LocalDataType> kinds);
    bool AddGemSaved(int32_t gem);
    // Adds a record made new at loading to `fresh` (saved together after loading), unless its
    // stored form failed to read (then it is not written over).
    void QueueNew(std::vector<LocalDataType>& fresh, LocalDataType kind) const;
    // Saved values out of range (a level below 1, negative balances, upgrade levels past any
    // table) are clamped, each with a log line.
    void ClampLoaded();
    // Finishes a chain that the last run left: what it owed credited, the level raised.
    void ResumeSettlement();
    // Unlocks the item whose level-range unlock completes at the current level and drops its
    // record; its id, or 0. Part of the caller's change.
    int32_t CompleteItemUnLock();
    // Lv + 1 and the item-unlock progress, the chain's mark dropped. Part of the caller's change.
    void RaiseLevel();
    // Takes the price of the upgrade row of `level` and raises `level` in one save.
    bool PaidUpgrade(int32_t& level, const char* what, core::QxMacro done);

    static inline engine::StorageDb* s_store = nullptr;

    BaseData m_baseData;
    SettingData m_settingData;
    CharacterFacadeData m_facadeData;
    ShopItemData m_shopData;
    std::optional<ItemUnLockData> m_itemUnLockData;
    std::optional<ChestDrawData> m_chestDrawData;
    RedPacketData m_redPacketData;
    QuestData m_questData;
    std::optional<SettlementData> m_settlement;
    bool m_lastReadFailed = false;
};

}  // namespace data
