#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "data/qx_game_const.h"
#include "data_fixture.h"
#include "engine/log.h"

namespace data_test {
namespace {

using core::Messenger;
using core::QxMacro;

// Records the progress events.
struct Ear {
    std::vector<int32_t> gems, levels, purchases;
    std::vector<std::pair<ldp::ItemType, int32_t>> facades;
    int power_ups = 0, rate_ups = 0;
    // What the store held for "BaseData" while each ADD_GEM was broadcast.
    engine::StorageDb* store = nullptr;
    std::vector<nlohmann::json> stored_at_gem;
    void OnGem(int32_t v) {
        gems.push_back(v);
        if (store != nullptr) {
            stored_at_gem.push_back(store->ReadRecord("BaseData").value);
        }
    }
    void OnLevel(int32_t v) { levels.push_back(v); }
    void OnPurchase(int32_t v) { purchases.push_back(v); }
    void OnFacade(ldp::ItemType t, int32_t id) { facades.emplace_back(t, id); }
    void OnPower() { ++power_ups; }
    void OnRate() { ++rate_ups; }
    size_t Heard() const {
        return gems.size() + levels.size() + purchases.size() + facades.size() +
               static_cast<size_t>(power_ups + rate_ups);
    }
    Ear() {
        Messenger::AddListener<QxMacro::ADD_GEM>(this, &Ear::OnGem);
        Messenger::AddListener<QxMacro::ADD_Level>(this, &Ear::OnLevel);
        Messenger::AddListener<QxMacro::PURCHASE_ITEM>(this, &Ear::OnPurchase);
        Messenger::AddListener<QxMacro::FACADE_CHANGE>(this, &Ear::OnFacade);
        Messenger::AddListener<QxMacro::POWER_UP>(this, &Ear::OnPower);
        Messenger::AddListener<QxMacro::RATE_UP>(this, &Ear::OnRate);
    }
    ~Ear() {
        Messenger::RemoveListener<QxMacro::ADD_GEM>(this, &Ear::OnGem);
        Messenger::RemoveListener<QxMacro::ADD_Level>(this, &Ear::OnLevel);
        Messenger::RemoveListener<QxMacro::PURCHASE_ITEM>(this, &Ear::OnPurchase);
        Messenger::RemoveListener<QxMacro::FACADE_CHANGE>(this, &Ear::OnFacade);
        Messenger::RemoveListener<QxMacro::POWER_UP>(this, &Ear::OnPower);
        Messenger::RemoveListener<QxMacro::RATE_UP>(this, &Ear::OnRate);
    }
};

class Progress : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        AddShopItem(1001, ldp::ItemType::Skin);
        AddShopItem(2001, ldp::ItemType::Weapon);
        AddShopItem(3001, ldp::ItemType::Cap);
        AddShopItem(1002, ldp::ItemType::Skin, 1);
        AddShopItem(1003, ldp::ItemType::Skin, 1);
        AddSetting("InitItemId", "1001;2001;3001");
        AddSetting("InitPowerLv", "2");
        AddSetting("InitDistanceLv", "3");
        AddSetting("BonusCoinMaxNum", "50;80;0;120");
        auto range = std::make_unique<ldp::QxLocalLevelItemInfo>();
        range->set_mItemId(1002);
        range->set_mMinLevel(2);
        range->set_mMaxLevel(4);
        info_->mLevelItemInfoList().push_back(std::move(range));
    }
    nlohmann::json Stored(std::string_view key) {
        auto read = store_->ReadRecord(key);
        EXPECT_EQ(read.status, engine::StorageDb::ReadStatus::Ok) << key;
        return read.value;
    }
    Ear ear_;
};

TEST_F(Progress, FirstStartBuildsTheNewSaveFromTheConfiguration) {
    auto& mgr = Start();
    EXPECT_EQ(Stored("BaseData"),
              nlohmann::json({{"Gem", 0}, {"Lv", 1}, {"PowerLv", 2}, {"RateLv", 3}, {"Key", 0}}));
    EXPECT_EQ(Stored("ShopItemData")["UnLockItem"], nlohmann::json({1001, 2001, 3001}));
    EXPECT_EQ(Stored("ShopItemData")["PurchaseItem"], nlohmann::json({1001, 2001, 3001}));
    EXPECT_EQ(Stored("FacadeData"),
              nlohmann::json({{"Skin", "1001"}, {"Weapon", "2001"}, {"Cap", "3001"}}));
    EXPECT_EQ(Stored("SettingData"), nlohmann::json({{"Music", true}, {"Shake", true}}));
    EXPECT_TRUE(mgr.IsEquipFacade(ldp::ItemType::Weapon, 2001));
    EXPECT_FALSE(store_->HasRecord("ItemUnlock"));
}

// The new save's records land together: a write failing among them (a full disk, a kill) leaves
// none, and the next start makes them all.
TEST_F(Progress, ANewSaveIsWrittenWholeOrNotAtAll) {
    const std::vector<std::string> records{"BaseData", "SettingData", "FacadeData", "ShopItemData"};
    store_->FailWritesAfter(2);
    Start();
    store_->FailWritesAfter(-1);
    for (const std::string& key : records) {
        EXPECT_FALSE(store_->HasRecord(key)) << key;
    }
    Restart();
    for (const std::string& key : records) {
        EXPECT_TRUE(store_->HasRecord(key)) << key;
    }
    EXPECT_EQ(Stored("BaseData")["PowerLv"], 2);
}

TEST_F(Progress, ProgressSurvivesARestartOfTheStore) {
    auto& mgr = Start();
    mgr.AddGem(40);
    mgr.AddKey(2);
    mgr.LevelUp();
    mgr.PurchaseItem(1002);
    mgr.ChangeFacade(ldp::ItemType::Skin, 1002);
    mgr.SetMusic();
    auto& again = Restart();
    EXPECT_EQ(again.GetGem(), 40);
    EXPECT_EQ(again.KeyAmount(), 2);
    EXPECT_EQ(again.GetLevel(), 2);
    EXPECT_TRUE(again.IsPurchaseItem(1002));
    EXPECT_TRUE(again.IsEquipFacade(ldp::ItemType::Skin, 1002));
    EXPECT_FALSE(again.IsPlayMusic());
    EXPECT_TRUE(again.IsShake());
}

TEST_F(Progress, GemsAreSavedBeforeTheyAreBroadcast) {
    auto& mgr = Start();
    ear_.store = store_.get();  // each broadcast reads what the store holds at that moment
    EXPECT_FALSE(mgr.CostGem(10));
    EXPECT_TRUE(ear_.gems.empty());
    mgr.AddGem(10);
    EXPECT_TRUE(mgr.CostGem(10));
    mgr.AddGem(-5);
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{10, 0, -5}));
    ASSERT_EQ(ear_.stored_at_gem.size(), 3u);
    for (size_t i = 0; i < ear_.gems.size(); ++i) {
        EXPECT_EQ(ear_.stored_at_gem[i]["Gem"], ear_.gems[i]) << "broadcast " << i;
    }
    EXPECT_EQ(mgr.GetGem(), -5);
}

// Every change whose save fails leaves the progress in memory and in the store as it was and
// broadcasts nothing.
TEST_F(Progress, AChangeWhoseSaveFailsChangesNothingAndIsNotBroadcast) {
    auto upgrade = std::make_unique<ldp::QxLocalLevelDistance>();
    upgrade->set_mUnLockNum(4);
    info_->mLevelDistanceList().push_back(std::move(upgrade));
    struct Case {
        const char* name;
        std::function<void(data::QxLocalDataMgr&)> run;
    };
    const std::vector<Case> cases = {
        {"AddGem", [](auto& m) { m.AddGem(5); }},
        {"CostGem", [](auto& m) { EXPECT_FALSE(m.CostGem(5)); }},
        {"AddKey", [](auto& m) { m.AddKey(1); }},
        {"LevelUp", [](auto& m) { m.LevelUp(); }},
        {"SetPowerUp", [](auto& m) { m.SetPowerUp(); }},
        {"SetRateUp", [](auto& m) { m.SetRateUp(); }},
        {"RateUp", [](auto& m) { EXPECT_FALSE(m.RateUp()); }},
        {"UnLockItem", [](auto& m) { m.UnLockItem(1003); }},
        {"PurchaseItem", [](auto& m) { m.PurchaseItem(1003); }},
        {"BuyItem", [](auto& m) { EXPECT_FALSE(m.BuyItem(1003, 5)); }},
        {"ChangeFacade", [](auto& m) { m.ChangeFacade(ldp::ItemType::Skin, 1003); }},
        {"ChestDrawUp", [](auto& m) { m.ChestDrawUp(); }},
        {"SetMusic", [](auto& m) { EXPECT_TRUE(m.SetMusic()); }},
        {"SetShake", [](auto& m) { EXPECT_TRUE(m.SetShake()); }},
        {"UpUnLockItemProgress", [](auto& m) { m.UpUnLockItemProgress(); }},
        {"ClearItemUnLockData", [](auto& m) { m.ClearItemUnLockData(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new save for every case.
        ReleaseManagers();
        store_.reset();
        std::filesystem::remove(folder_ / "save.db");
        OpenStore();
        auto& mgr = Start();
        mgr.AddGem(10);
        mgr.LevelUp();
        ASSERT_NE(mgr.GetItemUnLockData(), nullptr);  // level 2 starts a range
        const int32_t prize = mgr.GetChestDrawGold();
        std::vector<std::optional<std::string>> stored;
        for (const char* key : {"BaseData", "ShopItemData", "FacadeData", "SettingData",
                                "ItemUnlock", "ChestDrawData"}) {
            stored.push_back(store_->ReadText(key));
        }
        const nlohmann::json memory = {data::ToJson(mgr.baseData()), data::ToJson(mgr.shopData()),
                                       data::ToJson(mgr.GetFacade()),
                                       data::ToJson(mgr.GetLocalSetting())};
        const data::ItemUnLockData unlock = *mgr.GetItemUnLockData();
        const size_t heard = ear_.Heard();

        store_->FailWritesAfter(0);
        c.run(mgr);
        store_->FailWritesAfter(-1);

        EXPECT_EQ(ear_.Heard(), heard);
        EXPECT_EQ(
            (nlohmann::json{data::ToJson(mgr.baseData()), data::ToJson(mgr.shopData()),
                            data::ToJson(mgr.GetFacade()), data::ToJson(mgr.GetLocalSetting())}),
            memory);
        ASSERT_NE(mgr.GetItemUnLockData(), nullptr);
        EXPECT_EQ(data::ToJson(*mgr.GetItemUnLockData()), data::ToJson(unlock));
        EXPECT_EQ(mgr.GetChestDrawGold(), prize);
        size_t i = 0;
        for (const char* key : {"BaseData", "ShopItemData", "FacadeData", "SettingData",
                                "ItemUnlock", "ChestDrawData"}) {
            EXPECT_EQ(store_->ReadText(key), stored[i++]) << key;
        }
    }
}

// A new range's record is made only when it can be saved.
TEST_F(Progress, ANewItemUnlockThatCannotBeSavedIsNotMade) {
    auto& mgr = Start();
    mgr.LevelUp();
    store_->FailWritesAfter(0);
    EXPECT_EQ(mgr.GetItemUnLockData(), nullptr);
    store_->FailWritesAfter(-1);
    EXPECT_FALSE(store_->HasRecord("ItemUnlock"));
    ASSERT_NE(mgr.GetItemUnLockData(), nullptr);  // made once the store takes it
    EXPECT_EQ(Stored("ItemUnlock")["ItemId"], 1002);
}

// An unlock left unfinished when its range passed (a level skipped past it) gives way to the
// next range instead of blocking every unlock after it.
TEST_F(Progress, AStaleItemUnlockDoesNotBlockTheNextRange) {
    auto next = std::make_unique<ldp::QxLocalLevelItemInfo>();
    next->set_mItemId(1003);
    next->set_mMinLevel(6);
    next->set_mMaxLevel(8);
    info_->mLevelItemInfoList().push_back(std::move(next));
    auto& mgr = Start();
    mgr.LevelUp();  // level 2: the range 2..4 starts
    ASSERT_NE(mgr.GetItemUnLockData(), nullptr);
    for (int i = 0; i < 4; ++i) {
        mgr.LevelUp();  // to level 6, the unlock never completed
    }
    data::ItemUnLockData* unlock = mgr.GetItemUnLockData();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->ItemId, 1003);
    EXPECT_EQ(unlock->StartLv, 6);
    EXPECT_EQ(unlock->CurrentProgress, 0);
    EXPECT_EQ(Stored("ItemUnlock")["ItemId"], 1003);
    // At a level past the range with no range of its own, the stale record is dropped.
    for (int i = 0; i < 4; ++i) {
        mgr.LevelUp();
    }
    EXPECT_EQ(mgr.GetItemUnLockData(), nullptr);
    EXPECT_EQ(store_->ReadText("ItemUnlock"), "");
}

TEST_F(Progress, PurchaseAndFacadeChange) {
    auto& mgr = Start();
    mgr.PurchaseItem(1003);
    mgr.PurchaseItem(1003);
    EXPECT_EQ(ear_.purchases, (std::vector<int32_t>{1003}));
    EXPECT_EQ(Stored("ShopItemData")["UnLockItem"].back(), 1003);
    EXPECT_EQ(mgr.GetEquipAmount(ldp::ItemType::Skin), 1);  // two skins unlocked
    EXPECT_EQ(mgr.GetEquipAmount(ldp::ItemType::Cap), 0);
    EXPECT_EQ(mgr.GetEquipAmount(ldp::ItemType::None), 1);  // four unlocked minus three
    mgr.ChangeFacade(ldp::ItemType::None, 7);
    ASSERT_EQ(ear_.facades.size(), 1u);
    EXPECT_EQ(ear_.facades[0], std::make_pair(ldp::ItemType::None, 7));
    EXPECT_EQ(Stored("FacadeData")["Skin"], "1001");
}

// Buying takes the price and records the item in one save; the gems go before the item is
// announced, as the screens count on.
TEST_F(Progress, BuyingTakesThePriceAndTheItemTogether) {
    auto& mgr = Start();
    mgr.AddGem(100);
    std::vector<std::string> order;
    struct Tape {
        std::vector<std::string>* order;
        void OnGem(int32_t v) { order->push_back("gem " + std::to_string(v)); }
        void OnPurchase(int32_t v) { order->push_back("item " + std::to_string(v)); }
    } tape{&order};
    Messenger::AddListener<QxMacro::ADD_GEM>(&tape, &Tape::OnGem);
    Messenger::AddListener<QxMacro::PURCHASE_ITEM>(&tape, &Tape::OnPurchase);

    EXPECT_FALSE(mgr.BuyItem(1003, 101));  // one gem short
    EXPECT_TRUE(mgr.BuyItem(1003, 100));
    EXPECT_FALSE(mgr.BuyItem(1003, 0));  // bought already
    Messenger::RemoveListener<QxMacro::ADD_GEM>(&tape, &Tape::OnGem);
    Messenger::RemoveListener<QxMacro::PURCHASE_ITEM>(&tape, &Tape::OnPurchase);

    EXPECT_EQ(order, (std::vector<std::string>{"gem 0", "item 1003"}));
    auto& again = Restart();
    EXPECT_EQ(again.GetGem(), 0);
    EXPECT_TRUE(again.IsPurchaseItem(1003));
    EXPECT_TRUE(again.IsUnLockItem(1003));
}

// A crash between the two records of a purchase keeps neither: no gems lost, no item free.
TEST_F(Progress, CrashBetweenTheWritesOfAPurchaseLeavesBothRecordsAsTheyWere) {
    auto& mgr = Start();
    mgr.AddGem(100);
    const nlohmann::json base = Stored("BaseData");
    const nlohmann::json shop = Stored("ShopItemData");
    store_->FailWritesAfter(1);
    EXPECT_FALSE(mgr.BuyItem(1003, 60));
    store_->FailWritesAfter(-1);
    EXPECT_EQ(mgr.GetGem(), 100);
    EXPECT_FALSE(mgr.IsPurchaseItem(1003));
    EXPECT_EQ(ear_.purchases, std::vector<int32_t>{});
    auto& again = Restart();
    EXPECT_EQ(again.GetGem(), 100);
    EXPECT_EQ(Stored("BaseData"), base);
    EXPECT_EQ(Stored("ShopItemData"), shop);
}

TEST_F(Progress, LevelRangeUnlockIsMadeProgressedAndCleared) {
    auto& mgr = Start();
    EXPECT_EQ(mgr.GetItemUnLockData(), nullptr);  // level 1 starts no range
    mgr.LevelUp();
    auto* unlock = mgr.GetItemUnLockData();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->MaxProgress, 3);
    mgr.LevelUp();
    EXPECT_EQ(Stored("ItemUnlock")["CurrentProgress"], 1);
    EXPECT_EQ(ear_.levels, (std::vector<int32_t>{2, 3}));
    mgr.ClearItemUnLockData();
    EXPECT_EQ(store_->ReadText("ItemUnlock"), "");
    auto& again = Restart();
    EXPECT_EQ(again.GetItemUnLockData(), nullptr);  // level 3 starts no range either
}

TEST_F(Progress, ChestDrawPrizeFollowsTheListThenStaysAtTheLast) {
    auto& mgr = Start();
    std::vector<int32_t> prizes;
    for (int i = 0; i < 5; ++i) {
        prizes.push_back(mgr.GetChestDrawGold());
        mgr.ChestDrawUp();
    }
    EXPECT_EQ(prizes, (std::vector<int32_t>{50, 80, 120, 120, 120}));
    EXPECT_EQ(Stored("ChestDrawData")["Index"], 5);
}

TEST_F(Progress, CrashBetweenTheWritesOfLevelUpLeavesTheOldStateWhole) {
    auto& mgr = Start();
    mgr.LevelUp();
    ASSERT_NE(mgr.GetItemUnLockData(), nullptr);
    const nlohmann::json base = Stored("BaseData");
    const nlohmann::json unlock = Stored("ItemUnlock");
    // The first write of the change lands, the second fails.
    store_->FailWritesAfter(1);
    mgr.LevelUp();
    store_->FailWritesAfter(-1);
    EXPECT_EQ(mgr.GetLevel(), 2);
    EXPECT_EQ(ear_.levels, (std::vector<int32_t>{2}));
    auto& again = Restart();
    EXPECT_EQ(again.GetLevel(), 2);
    EXPECT_EQ(Stored("BaseData"), base);
    EXPECT_EQ(Stored("ItemUnlock"), unlock);
}

// Balances stop at the largest int instead of wrapping to a negative one.
TEST_F(Progress, BalancesSaturateInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    auto& mgr = Start();
    mgr.AddGem(2147483640);
    mgr.AddGem(26);
    EXPECT_EQ(mgr.GetGem(), kMax);
    EXPECT_TRUE(mgr.TakeQuestReward(7, 26));
    EXPECT_EQ(mgr.GetGem(), kMax);
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{2147483640, kMax, kMax}));
    mgr.AddKey(kMax);
    mgr.AddKey(3);
    EXPECT_EQ(mgr.KeyAmount(), kMax);
    EXPECT_EQ(Restart().GetGem(), kMax);
    EXPECT_EQ(Stored("BaseData")["Key"], kMax);
}

// A saved value that no play can reach is clamped into range at loading, with a log line
// naming the field, and the clamped record is saved.
TEST_F(Progress, SavedValuesOutOfRangeAreClampedWithALogLine) {
    struct Case {
        const char* field;
        int32_t stored;
        int32_t loaded;
    };
    const Case cases[] = {
        {"Lv", 0, 1},       {"Lv", -4, 1},
        {"Gem", -30, 0},    {"Key", -2, 0},
        {"PowerLv", -1, 0}, {"RateLv", std::numeric_limits<int32_t>::max(), 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.stored));
        ReleaseManagers();
        nlohmann::json base = {{"Gem", 5}, {"Lv", 2}, {"PowerLv", 1}, {"RateLv", 1}, {"Key", 1}};
        base[c.field] = c.stored;
        ASSERT_TRUE(store_->WriteRecord("BaseData", base));
        engine::log::Capture log;
        Restart();
        EXPECT_EQ(Stored("BaseData")[c.field], c.loaded);
        EXPECT_TRUE(log.Contains(engine::log::Level::Warning, std::string("(") + c.field + ")"));
        base[c.field] = c.loaded;
        EXPECT_EQ(Stored("BaseData"), base);
    }
}

// The reward chain saves each step with its mark; a new start finishes a chain that a kill cut
// short: what it owed is credited once and the level is raised, never twice.
TEST_F(Progress, ASettlementCutShortIsFinishedOnceAtTheNextStart) {
    auto& mgr = Start();
    mgr.LevelUp();  // level 2 starts the item range 2..4
    ASSERT_NE(mgr.GetItemUnLockData(), nullptr);
    mgr.AddKey(2);

    // Killed with the settlement shown: its result is owed.
    mgr.BeginSettlement(26, 1);
    EXPECT_EQ(Stored("Settlement")["Step"], 1);
    auto& after_shown = Restart();
    EXPECT_EQ(after_shown.GetGem(), 26);
    EXPECT_EQ(after_shown.KeyAmount(), 3);
    EXPECT_EQ(after_shown.GetLevel(), 3);
    EXPECT_EQ(Stored("ItemUnlock")["CurrentProgress"], 1);
    EXPECT_FALSE(after_shown.Settlement().has_value());
    EXPECT_EQ(store_->ReadText("Settlement"), "");

    // Killed after the claim, in the chest draw, one chest of 40 gems opened: the claim is not
    // paid again, the chest's gems are, the key stays spent.
    after_shown.BeginSettlement(10, 0);
    EXPECT_EQ(after_shown.ClaimSettlement(20, 0), 0);
    after_shown.OpenChest(data::QxGameConst::GoldId, 40, false);
    EXPECT_EQ(after_shown.KeyAmount(), 2);
    auto& after_chest = Restart();
    EXPECT_EQ(after_chest.GetGem(), 26 + 20 + 40);
    EXPECT_EQ(after_chest.KeyAmount(), 2);
    EXPECT_EQ(after_chest.GetLevel(), 4);

    // The level's claim completes the unlock of item 1002: it is saved with the claim; killed
    // before the level raise, the next start raises the level alone.
    after_chest.BeginSettlement(5, 1);
    EXPECT_EQ(after_chest.ClaimSettlement(5, 1), 1002);
    EXPECT_TRUE(after_chest.IsUnLockItem(1002));
    auto& before_raise = Restart();
    EXPECT_EQ(before_raise.GetGem(), 26 + 20 + 40 + 5);
    EXPECT_EQ(before_raise.KeyAmount(), 3);
    EXPECT_EQ(before_raise.GetLevel(), 5);
    EXPECT_TRUE(before_raise.IsUnLockItem(1002));
    EXPECT_EQ(store_->ReadText("ItemUnlock"), "");

    // A chain run to its end leaves nothing to resume.
    before_raise.BeginSettlement(3, 0);
    before_raise.ClaimSettlement(3, 0);
    before_raise.LevelUp();
    auto& finished = Restart();
    EXPECT_EQ(finished.GetGem(), 26 + 20 + 40 + 5 + 3);
    EXPECT_EQ(finished.GetLevel(), 6);
}

// A draw opened outside a level's settlement owes its chests' gems and item but raises no
// level; a mark of another level than the saved one is dropped, paying nothing.
TEST_F(Progress, AChestDrawOutsideASettlementAndAStaleMarkRaiseNoLevel) {
    auto& mgr = Start();
    mgr.AddKey(3);
    mgr.OpenChest(data::QxGameConst::GoldId, 50, true);
    mgr.OpenChest(1003, 0, true);
    EXPECT_EQ(Stored("ChestDrawData")["Index"], 1);
    auto& again = Restart();
    EXPECT_EQ(again.GetGem(), 50);
    EXPECT_TRUE(again.IsUnLockItem(1003));
    EXPECT_EQ(again.KeyAmount(), 1);
    EXPECT_EQ(again.GetLevel(), 1);

    ASSERT_TRUE(store_->WriteRecord("Settlement", {{"Lv", 7}, {"Step", 1}, {"Gem", 99}}));
    auto& stale = Restart();
    EXPECT_EQ(stale.GetGem(), 50);
    EXPECT_EQ(stale.GetLevel(), 1);
    EXPECT_EQ(store_->ReadText("Settlement"), "");
}

// The draw's claim pays the chests once: nothing is owed after it.
TEST_F(Progress, TheChestClaimPaysWhatTheChestsHeldOnce) {
    auto& mgr = Start();
    mgr.BeginSettlement(0, 3);
    mgr.ClaimSettlement(0, 3);
    mgr.OpenChest(data::QxGameConst::GoldId, 15, false);
    mgr.OpenChest(1003, 0, true);
    mgr.ClaimChests(30);  // doubled after an advertisement
    EXPECT_EQ(mgr.GetGem(), 30);
    EXPECT_TRUE(mgr.IsUnLockItem(1003));
    EXPECT_EQ(Stored("Settlement")["ChestGem"], 0);
    auto& again = Restart();
    EXPECT_EQ(again.GetGem(), 30);
    EXPECT_EQ(again.KeyAmount(), 1);
    EXPECT_EQ(again.GetLevel(), 2);
}

struct CorruptCase {
    const char* name;
    const char* text;
};

class CorruptRecord : public Progress, public ::testing::WithParamInterface<CorruptCase> {
  protected:
    // Damages the stored BaseData as a torn or foreign write would.
    void Damage(const char* text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / "save.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "UPDATE save_data SET value = ?1 WHERE key = 'BaseData'", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, text, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

TEST_P(CorruptRecord, IsKeptAsideAndReportedNotOverwritten) {
    Start().AddGem(7);
    ReleaseManagers();
    Damage(GetParam().text);
    auto& mgr = Restart();
    // The damaged text is kept under another key; the game goes on with a new base record.
    EXPECT_EQ(store_->ReadText("BaseData.corrupt.1"), GetParam().text);
    EXPECT_EQ(mgr.GetGem(), 0);
    EXPECT_EQ(Stored("BaseData")["Lv"], 1);
    // A second damage does not overwrite the first copy.
    ReleaseManagers();
    Damage(GetParam().text);
    Restart();
    EXPECT_EQ(store_->ReadText("BaseData.corrupt.1"), GetParam().text);
    EXPECT_EQ(store_->ReadText("BaseData.corrupt.2"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptRecord,
                         ::testing::Values(CorruptCase{"Truncated", "{\"Gem\":7,\"Lv"},
                                           CorruptCase{"NotAnObject", "[1,2]"},
                                           CorruptCase{"WrongFieldType", "{\"Gem\":\"seven\"}"},
                                           CorruptCase{"Overflow", "{\"Lv\":99999999999}"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_test
