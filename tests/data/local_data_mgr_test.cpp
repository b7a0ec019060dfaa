#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "data_fixture.h"

namespace data_test {
namespace {

using core::Messenger;
using core::QxMacro;

// Records the progress events.
struct Ear {
    std::vector<int32_t> gems, levels, purchases;
    std::vector<std::pair<ldp::ItemType, int32_t>> facades;
    void OnGem(int32_t v) { gems.push_back(v); }
    void OnLevel(int32_t v) { levels.push_back(v); }
    void OnPurchase(int32_t v) { purchases.push_back(v); }
    void OnFacade(ldp::ItemType t, int32_t id) { facades.emplace_back(t, id); }
    Ear() {
        Messenger::AddListener<QxMacro::ADD_GEM>(this, &Ear::OnGem);
        Messenger::AddListener<QxMacro::ADD_Level>(this, &Ear::OnLevel);
        Messenger::AddListener<QxMacro::PURCHASE_ITEM>(this, &Ear::OnPurchase);
        Messenger::AddListener<QxMacro::FACADE_CHANGE>(this, &Ear::OnFacade);
    }
    ~Ear() {
        Messenger::RemoveListener<QxMacro::ADD_GEM>(this, &Ear::OnGem);
        Messenger::RemoveListener<QxMacro::ADD_Level>(this, &Ear::OnLevel);
        Messenger::RemoveListener<QxMacro::PURCHASE_ITEM>(this, &Ear::OnPurchase);
        Messenger::RemoveListener<QxMacro::FACADE_CHANGE>(this, &Ear::OnFacade);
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
        auto range = std::make_shared<ldp::QxLocalLevelItemInfo>();
        range->set_mItemId(1002);
        range->set_mMinLevel(2);
        range->set_mMaxLevel(4);
        info_->mLevelItemInfoList().push_back(range);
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
    EXPECT_FALSE(mgr.CostGem(10));
    EXPECT_TRUE(ear_.gems.empty());
    mgr.AddGem(10);
    EXPECT_TRUE(mgr.CostGem(10));
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{10, 0}));
    EXPECT_EQ(Stored("BaseData")["Gem"], 0);
    mgr.AddGem(-5);
    EXPECT_EQ(mgr.GetGem(), -5);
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
