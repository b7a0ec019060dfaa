/*
 * Checks how the configuration tables answer lookups by key, position, id and type, including
 * positions out of range and empty tables, and how the chest prize and the rate multiplier are
 * worked out. Fixture tests fill info_ first and then call Tables(), which loads it into the
 * singleton and also brings the static values of QxGameConst up to date. The GameConst tests work
 * without the fixture and set those statics or the environment themselves.
 */
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/qx_game_const.h"
#include "data_fixture.h"

namespace data_test {
namespace {

using data::QxGameConst;
using data::QxLocalGameDataMgr;

class GameDataLookups : public DataFixture {
  protected:
    // Loads the rows added so far without fetching the progress manager; a test that needs unlock
    // state asks for that manager itself.
    QxLocalGameDataMgr& Tables() {
        QxLocalGameDataMgr::GetInstance().Init(info_);
        return QxLocalGameDataMgr::GetInstance();
    }
    // Reduces rows to their level numbers, in order, so that a whole strip can be compared at
    // once. The rows must not be null.
    std::vector<int32_t> Levels(const QxLocalGameDataMgr::List<ldp::QxLocalLevelInfo>& rows) {
        std::vector<int32_t> out;
        for (const auto& r : rows) {
            out.push_back(r->mLv());
        }
        return out;
    }
};

TEST_F(GameDataLookups, ConfigReturnsFirstMatchAndEmptyForMissing) {
    AddSetting("WallHp", "12");
    AddSetting("WallHp", "99");
    auto& tables = Tables();
    // Of two rows with the same key the earlier one wins, and keys are case-sensitive: "wallhp"
    // counts as missing.
    EXPECT_EQ(tables.GetConfig("WallHp"), "12");
    EXPECT_EQ(tables.GetConfig("wallhp"), "");
    EXPECT_EQ(QxGameConst::WallHp, 12);
    // Without "DistanceOffset" every multiplier is 0.
    EXPECT_EQ(QxGameConst::RateStep, 0.0f);
    EXPECT_EQ(QxGameConst::GetRateStep(10), 0.0f);
}

TEST_F(GameDataLookups, LevelsByPositionRepeatPastTheLastRow) {
    AddLevels(4);
    auto& tables = Tables();
    // Positions count from 1; zero and negative ones give null and do not wrap round.
    EXPECT_EQ(tables.GetLevelMapInfo(0), nullptr);
    EXPECT_EQ(tables.GetLevelMapInfo(-3), nullptr);
    EXPECT_EQ(tables.GetLevelMapInfo(1)->mLv(), 1);
    EXPECT_EQ(tables.GetLevelMapInfo(4)->mLv(), 4);
    // With four rows the index is (position - 1) % 4: position 5 gives index 0, level 1, and
    // position 10 gives index 1, level 2.
    EXPECT_EQ(tables.GetLevelMapInfo(5)->mLv(), 1);
    EXPECT_EQ(tables.GetLevelMapInfo(10)->mLv(), 2);
}

TEST_F(GameDataLookups, LevelStripAroundALevel) {
    AddLevels(20);
    auto& tables = Tables();
    struct Case {
        int32_t lv;
        std::vector<int32_t> strip;
    };
    // The strip has five rows with the level in the middle, shifted at either end to stay within
    // the table: 10 gives 8 to 12, while 18 and 20 both give 16 to 20. Level 99, not among the 20
    // rows, falls back to the first five.
    for (const Case& c : {Case{1, {1, 2, 3, 4, 5}}, Case{3, {1, 2, 3, 4, 5}},
                          Case{10, {8, 9, 10, 11, 12}}, Case{18, {16, 17, 18, 19, 20}},
                          Case{20, {16, 17, 18, 19, 20}}, Case{99, {1, 2, 3, 4, 5}}}) {
        EXPECT_EQ(Levels(tables.GetLvInfoAroundLv(c.lv)), c.strip) << "lv " << c.lv;
    }
}

TEST_F(GameDataLookups, UpgradeRowsAndUnlockPricesAreClamped) {
    for (int i = 1; i <= 3; ++i) {
        auto row = std::make_unique<ldp::QxLocalLevelDistance>();
        row->set_mUnLockNum(100 * i);
        // Only the first row has a colour that can be parsed; the others exercise the fallback.
        row->set_mColor(i == 1 ? "255,0,0" : "bad");
        info_->mLevelDistanceList().push_back(std::move(row));
        auto price = std::make_unique<ldp::QxLocalItemUnlockPrice>();
        price->set_mNeedUnlockItemId(10 * i);
        info_->mUnLockPriceList().push_back(std::move(price));
    }
    auto& tables = Tables();
    // Rows count from 1 and out-of-range numbers are clamped, unlike level positions, which wrap:
    // 0 and -5 give the first row, 13 the third.
    EXPECT_EQ(tables.GetDistanceInfo(0)->mUnLockNum(), 100);
    EXPECT_EQ(tables.GetDistanceInfo(-5)->mUnLockNum(), 100);
    EXPECT_EQ(tables.GetDistanceInfo(2)->mUnLockNum(), 200);
    EXPECT_EQ(tables.GetDistanceInfo(13)->mUnLockNum(), 300);
    EXPECT_EQ(tables.GetItemUnlockPrice(0), 10);
    EXPECT_EQ(tables.GetItemUnlockPrice(6), 30);
    EXPECT_EQ(tables.GetDistanceColor(1), glm::vec4(1, 0, 0, 1));
    // Text that does not parse gives opaque black, whereas a missing row gives white, as the
    // empty-table test shows.
    EXPECT_EQ(tables.GetDistanceColor(2), glm::vec4(0, 0, 0, 1));
}

TEST_F(GameDataLookups, EmptyTablesGiveNothingRatherThanCrash) {
    auto& tables = Tables();
    EXPECT_EQ(tables.GetDistanceInfo(1), nullptr);
    EXPECT_EQ(tables.GetDistanceColor(1), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(tables.GetItemUnlockPrice(2), 0);
    EXPECT_TRUE(tables.GetLvInfoAroundLv(1).empty());
    EXPECT_EQ(tables.GetLevelPassLotteryDraw(1), nullptr);
}

TEST_F(GameDataLookups, FirstMatchLookups) {
    AddShopItem(1001, ldp::ItemType::Skin);
    AddShopItem(2001, ldp::ItemType::Weapon);
    AddShopItem(1002, ldp::ItemType::Skin);
    for (int id : {7, 3, 7}) {
        auto q = std::make_unique<ldp::QxLocalQuestInfo>();
        q->set_mQuestID(id);
        // The list size before the insertion names the row, so the two rows with id 7 can be told
        // apart as q0 and q2.
        q->set_mQuestDesc("q" + std::to_string(info_->mQuestInfoList().size()));
        info_->mQuestInfoList().push_back(std::move(q));
    }
    auto& tables = Tables();
    EXPECT_EQ(tables.GetShopItemInfo(2001)->mItemType(), ldp::ItemType::Weapon);
    EXPECT_EQ(tables.GetShopItemInfo(5), nullptr);
    auto skins = tables.GetShopItemInfoByType(ldp::ItemType::Skin);
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[1]->mItemId(), 1002);
    // Two ids asked for: the scan stops after two rows.
    auto quests = tables.GetQuestInfoByList({7, 7});
    ASSERT_EQ(quests.size(), 2u);
    // The row with id 3 lies between the two matches and is passed over; results keep the table's
    // order.
    EXPECT_EQ(*quests[0]->mQuestDesc(), "q0");
    EXPECT_EQ(*quests[1]->mQuestDesc(), "q2");
    EXPECT_EQ(tables.GetQuestInfoByList({3}).size(), 1u);
}

// The special prize of a chest draw is one of the chest-draw items still locked, each of them
// drawn in time, never a position past the candidates.
TEST_F(GameDataLookups, ChestDrawItemIsALockedChestDrawItem) {
    AddShopItem(1001, ldp::ItemType::Skin, 1);
    AddShopItem(1002, ldp::ItemType::Skin, 1);
    AddShopItem(1003, ldp::ItemType::Skin);
    AddShopItem(2004, ldp::ItemType::Weapon, 1);
    // Item 1001 is unlocked from the start and 1003 is not marked for the chest, which leaves 1002
    // and 2004 as candidates.
    AddSetting("InitItemId", "1001");
    auto& tables = Tables();
    // Fetched after the tables are loaded, since a new save takes its initially unlocked items
    // from them.
    auto& progress = data::QxLocalDataMgr::GetInstance();
    std::set<int32_t> drawn;
    // The draw is random, so it is repeated: with two equally likely candidates, the chance that
    // 200 draws miss one of them is negligible.
    for (int i = 0; i < 200; ++i) {
        drawn.insert(tables.GetChestDrawId());
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{1002, 2004}));
    progress.UnLockItem(2004);
    EXPECT_EQ(tables.GetChestDrawId(), 1002);
    progress.UnLockItem(1002);
    // With no locked candidate left the result is 0, not an item id.
    EXPECT_EQ(tables.GetChestDrawId(), 0);
}

struct RateCase {
    int32_t lv;
    float expected;
};

TEST(GameConst, RateStepRisesFasterEveryTenSteps) {
    QxGameConst::RateStep = 0.2f;
    QxGameConst::InitLv = 3;
    // Up to InitLv + 10 each step adds RateStep, and the next ten add twice that. With InitLv 3,
    // level 13 gives 13 * 0.2 = 2.6 and level 14 gives 2.6 + 0.4 = 3.0. Negative levels stay
    // linear: -2 gives -0.4.
    for (const RateCase& c : {RateCase{4, 0.8f}, RateCase{12, 2.4f}, RateCase{13, 2.6f},
                              RateCase{14, 3.0f}, RateCase{0, 0.0f}, RateCase{-2, -0.4f}}) {
        EXPECT_NEAR(QxGameConst::GetRateStep(c.lv), c.expected, 1e-5) << "lv " << c.lv;
    }
    QxGameConst::InitLv = 0;
    // With InitLv 0 the faster rise begins at 11: level 20 gives 10 * 0.2 + 10 * 0.4 = 6.0.
    for (const RateCase& c :
         {RateCase{5, 1.0f}, RateCase{10, 2.0f}, RateCase{11, 2.4f}, RateCase{20, 6.0f}}) {
        EXPECT_NEAR(QxGameConst::GetRateStep(c.lv), c.expected, 1e-5) << "lv " << c.lv;
    }
    EXPECT_EQ(QxGameConst::GetPlayerColor(7), glm::vec4(1, 1, 1, 1));
}

TEST(GameConst, MultilingualSuffixFollowsTheSystemLanguage) {
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because a later setenv may invalidate the pointer from getenv; after
    // this, saved only tells whether the variable was set.
    const std::string old = saved ? saved : "";
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(QxGameConst::GetMultiingual(), "CN");
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    // The second call sees the new locale, so the language must be looked up anew and not cached.
    EXPECT_EQ(QxGameConst::GetMultiingual(), "");
    // A variable that was unset is removed again, since an empty LC_ALL is not the same as none.
    if (saved) {
        ::setenv("LC_ALL", old.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace data_test
