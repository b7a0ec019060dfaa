#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "reward_screen_fixture.h"
#include "screens/reward/lottery_draw_item.h"
#include "screens/reward/qx_get_item_window.h"
#include "screens/reward/qx_lottery_draw_window.h"

namespace reward_test {
namespace {

constexpr QxWindowID kDraw = QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW;
constexpr QxWindowID kFly = QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW;
constexpr QxWindowID kGetItem = QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW;
constexpr QxWindowID kLock = QxWindowID::E_WINDOW_ID_LOCK_SCREEN;
constexpr int32_t kGem = data::QxGameConst::GoldId;
constexpr int32_t kDrawItem = 1002;  // the one chest-draw item

class ChestDrawTest : public RewardScreenTest {
  protected:
    // A save holding three keys; with `item_left` the chest-draw item is still locked.
    void Begin(bool item_left, const std::string& prizes = "300;500;700") {
        AddShopItem(1001, ldp::ItemType::Skin);
        AddShopItem(kDrawItem, ldp::ItemType::Skin, 1);
        AddSetting("InitItemId", item_left ? "1001" : "1001;1002");
        AddSetting("BonusCoinRange", "10;20");
        AddSetting("BonusCoinMaxNum", prizes);
        Start().AddKey(3);
    }
    screens::QxLotteryDrawWindow* Open() {
        return dynamic_cast<screens::QxLotteryDrawWindow*>(
            core::QxUIWindowMgr::CreateWindow(kDraw, {opener->Callback()}));
    }
    screens::QxLotteryDrawWindow* Draw() const {
        return Normal<screens::QxLotteryDrawWindow>(kDraw);
    }
    std::vector<screens::LotteryDrawItem*> Chests() const {
        std::vector<screens::LotteryDrawItem*> chests;
        for (const auto& chest : Draw()->LotteryDrawItemList) {
            chests.push_back(chest.Get());
        }
        return chests;
    }
    // Taps the chest and lets it open; false when the tap found nothing to touch.
    bool OpenChest(const screens::LotteryDrawItem* chest) {
        const std::string path = "Chests/" + chest->object().name();
        const bool tapped = Tap(kDraw, path.c_str());
        RunSeconds(0.4);
        return tapped;
    }
    // Opens `count` chests that are still closed, the first ones in the layout's order.
    void OpenClosedChests(int count) {
        for (screens::LotteryDrawItem* chest : Chests()) {
            if (count > 0 && !chest->m_isClick) {
                ASSERT_TRUE(OpenChest(chest));
                --count;
            }
        }
        ASSERT_EQ(count, 0);
    }
    std::vector<std::string> KeySprites() const {
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            names.push_back(SpriteName(kDraw, ("Keys/Key" + std::to_string(i)).c_str()));
        }
        return names;
    }
    static std::vector<std::string> Keys(int unspent) {
        std::vector<std::string> names(3, "common_30");
        for (int i = 0; i < unspent; ++i) {
            names[static_cast<size_t>(i)] = "common_31";
        }
        return names;
    }
    ProgressEar ear_;
};

// With an item left to win, one chest holds it and is the target; the others hold 10 to 19
// gems (the range's upper end excluded). Opening the item chest wins the item, not the gem
// prize, and shows it once the opening is over, which blocks the screen meanwhile.
TEST_F(ChestDrawTest, TheItemChestIsTheTarget) {
    Begin(true);
    std::vector<int32_t> amounts;
    for (int draw = 0; draw < 10; ++draw) {  // each opening sets up a new draw
        ASSERT_NE(Open(), nullptr);
        int items = 0;
        for (const screens::LotteryDrawItem* chest : Chests()) {
            EXPECT_EQ(chest->m_isTarget, chest->m_itemId == kDrawItem);
            if (chest->m_itemId == kDrawItem) {
                ++items;
            } else {
                EXPECT_EQ(chest->m_itemId, kGem);
                amounts.push_back(chest->m_Amount);
            }
        }
        EXPECT_EQ(items, 1);
    }
    for (int32_t amount : amounts) {
        EXPECT_GE(amount, 10);
        EXPECT_LE(amount, 19);
    }
    EXPECT_EQ(SpriteName(kDraw, "Target/TargetIcon"), std::to_string(kDrawItem));
    EXPECT_FALSE(Visible(kDraw, "Target/GoldTag"));
    EXPECT_EQ(KeySprites(), Keys(3));
    EXPECT_FALSE(Visible(kDraw, "ClaimBtns"));
    EXPECT_FALSE(Visible(kDraw, "AddKeyBtns"));

    screens::LotteryDrawItem* item = nullptr;
    for (screens::LotteryDrawItem* chest : Chests()) {
        item = chest->m_itemId == kDrawItem ? chest : item;
    }
    const std::string path = "Chests/" + item->object().name();
    ASSERT_TRUE(Tap(kDraw, path.c_str()));
    EXPECT_TRUE(Shown(kLock));
    EXPECT_FALSE(Visible(kDraw, (path + "/IconSprite").c_str()));
    RunSeconds(0.4);
    EXPECT_FALSE(Shown(kLock));
    EXPECT_TRUE(Visible(kDraw, (path + "/IconSprite").c_str()));
    EXPECT_EQ(SpriteName(kDraw, (path + "/IconSprite").c_str()), std::to_string(kDrawItem));
    EXPECT_FALSE(Visible(kDraw, (path + "/GoldTag").c_str()));
    EXPECT_EQ(Draw()->m_getItemId, kDrawItem);
    EXPECT_EQ(Saved().GetChestDrawGold(), 300);  // the gem prize was not won: still the first
}

// Without an item left, one chest chosen at random holds the gem prize; opening it raises the
// draw counter once, opening the others does not.
TEST_F(ChestDrawTest, WithoutAnItemOneGemChestHoldsThePrize) {
    Begin(false);
    ASSERT_NE(Open(), nullptr);
    screens::LotteryDrawItem* prize = nullptr;
    int targets = 0;
    for (screens::LotteryDrawItem* chest : Chests()) {
        EXPECT_EQ(chest->m_itemId, kGem);
        if (chest->m_isTarget) {
            ++targets;
            prize = chest;
        }
    }
    ASSERT_EQ(targets, 1);
    EXPECT_EQ(prize->m_Amount, 300);
    EXPECT_EQ(SpriteName(kDraw, "Target/TargetIcon"), std::to_string(kGem));
    EXPECT_TRUE(Visible(kDraw, "Target/GoldTag"));
    EXPECT_EQ(Text(kDraw, "Target/GoldTag/TargetGoldLabel"), "300");

    ASSERT_TRUE(OpenChest(prize));
    EXPECT_TRUE(Visible(kDraw, ("Chests/" + prize->object().name() + "/GoldTag").c_str()));
    OpenClosedChests(2);
    EXPECT_EQ(Saved().GetChestDrawGold(), 500);  // one prize won: the next draw's is the second
    int32_t opened = 0;
    for (const screens::LotteryDrawItem* chest : Chests()) {
        opened += chest->m_isClick ? chest->m_Amount : 0;
    }
    EXPECT_GT(opened, 300);
    EXPECT_EQ(Draw()->m_goldAmount, opened);
}

// A prize list that gives no gems leaves every chest ordinary.
TEST_F(ChestDrawTest, NoPrizeNoTarget) {
    Begin(false, "0");
    ASSERT_NE(Open(), nullptr);
    for (const screens::LotteryDrawItem* chest : Chests()) {
        EXPECT_FALSE(chest->m_isTarget);
    }
    EXPECT_FALSE(Visible(kDraw, "Target/GoldTag"));
}

// Each chest opened spends one saved key; three spend the round's keys and the chests lock; an
// advertisement gives three more (a failed one nothing), and three more chests take them back.
TEST_F(ChestDrawTest, KeysAreSpentAndMoreComeFromAnAdvertisement) {
    Begin(false);
    HoldAdverts();
    ASSERT_NE(Open(), nullptr);
    OpenClosedChests(2);
    EXPECT_EQ(KeySprites(), Keys(1));
    EXPECT_EQ(Progress().KeyAmount(), 1);
    OpenClosedChests(1);
    EXPECT_EQ(KeySprites(), Keys(0));
    EXPECT_EQ(Progress().KeyAmount(), 0);
    EXPECT_TRUE(Visible(kDraw, "AddKeyBtns"));
    EXPECT_FALSE(Visible(kDraw, "ClaimBtns"));
    screens::LotteryDrawItem* closed = Chests()[8]->m_isClick ? Chests()[7] : Chests()[8];
    ASSERT_TRUE(OpenChest(closed));
    EXPECT_FALSE(closed->m_isClick);  // locked

    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/AddKeyBtn"));
    FinishAdvert(false);
    EXPECT_TRUE(Visible(kDraw, "AddKeyBtns"));
    EXPECT_EQ(Progress().KeyAmount(), 0);

    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/AddKeyBtn"));
    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/NoBtn"));  // pending: no other choice
    EXPECT_TRUE(Visible(kDraw, "AddKeyBtns"));
    FinishAdvert(true);
    EXPECT_EQ(Progress().KeyAmount(), 3);
    EXPECT_EQ(KeySprites(), Keys(3));
    EXPECT_FALSE(Visible(kDraw, "AddKeyBtns"));
    EXPECT_FALSE(Visible(kDraw, "ClaimBtns"));

    OpenClosedChests(3);
    EXPECT_EQ(Progress().KeyAmount(), 0);
    EXPECT_EQ(Draw()->m_clickCount, 6);
    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/NoBtn"));
    EXPECT_TRUE(Visible(kDraw, "ClaimBtns"));
    EXPECT_FALSE(Visible(kDraw, "AddKeyBtns"));
}

// The claim flies the gems found through the coin burst, which covers the draw meanwhile; then
// the opener's callback runs once and the draw closes.
TEST_F(ChestDrawTest, ClaimGoesThroughTheCoinBurst) {
    Begin(false);
    ASSERT_NE(Open(), nullptr);
    OpenClosedChests(3);
    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/NoBtn"));
    const int32_t found = Draw()->m_goldAmount;
    EXPECT_EQ(Text(kDraw, "ClaimBtns/ClaimBtn/ClaimLabel"), std::to_string(found));
    EXPECT_EQ(Text(kDraw, "ClaimBtns/DoubleClaimBtn/DoubleClaimLabel"), std::to_string(2 * found));

    ASSERT_TRUE(Tap(kDraw, "ClaimBtns/ClaimBtn"));
    EXPECT_TRUE(Shown(kFly));
    // The coins burst out of the pressed button.
    ASSERT_NE(Widget(kFly, "GoldPos"), nullptr);
    const glm::vec3 burst = Widget(kFly, "GoldPos")->transform().Position();
    const glm::vec3 button = Widget(kDraw, "ClaimBtns/ClaimBtn")->transform().Position();
    EXPECT_NEAR(burst.x, button.x, 0.01f);
    EXPECT_NEAR(burst.y, button.y, 0.01f);
    EXPECT_FALSE(Tap(kDraw, "ClaimBtns/ClaimBtn"));  // covered by the coins
    EXPECT_EQ(opener->finished, 0);
    RunSeconds(2);

    EXPECT_EQ(ear_.gems, std::vector<int32_t>{found});
    EXPECT_EQ(opener->finished, 1);
    EXPECT_EQ(Draw(), nullptr);
    EXPECT_FALSE(Shown(kFly));
}

// The doubled claim waits for its advertisement; meanwhile the plain claim does nothing.
TEST_F(ChestDrawTest, DoubledClaimAfterTheAdvertisement) {
    Begin(false);
    HoldAdverts();
    ASSERT_NE(Open(), nullptr);
    OpenClosedChests(3);
    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/NoBtn"));
    const int32_t found = Draw()->m_goldAmount;
    ASSERT_TRUE(Tap(kDraw, "ClaimBtns/DoubleClaimBtn"));
    ASSERT_TRUE(Tap(kDraw, "ClaimBtns/ClaimBtn"));
    EXPECT_FALSE(Shown(kFly));
    FinishAdvert(true);
    EXPECT_TRUE(Shown(kFly));
    RunSeconds(2);
    EXPECT_EQ(ear_.gems, std::vector<int32_t>{2 * found});
    EXPECT_EQ(opener->finished, 1);
}

// An item found is shown in the item-unlock window after the coins; the opener's callback runs
// when the player has chosen there.
TEST_F(ChestDrawTest, TheItemFoundIsShownAfterTheCoins) {
    Begin(true);
    ASSERT_NE(Open(), nullptr);
    for (screens::LotteryDrawItem* chest : Chests()) {
        if (chest->m_itemId == kDrawItem) {
            ASSERT_TRUE(OpenChest(chest));
        }
    }
    OpenClosedChests(2);
    ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/NoBtn"));
    ASSERT_TRUE(Tap(kDraw, "ClaimBtns/ClaimBtn"));
    RunSeconds(2);

    EXPECT_EQ(Draw(), nullptr);
    ASSERT_NE(Normal<screens::QxGetItemWindow>(kGetItem), nullptr);
    EXPECT_EQ(SpriteName(kGetItem, "ItemIcon"), std::to_string(kDrawItem));
    EXPECT_EQ(opener->finished, 0);
    ASSERT_TRUE(Tap(kGetItem, "LooseBtn"));
    EXPECT_EQ(opener->finished, 1);
    EXPECT_TRUE(Progress().IsUnLockItem(kDrawItem));
    EXPECT_FALSE(Progress().IsPurchaseItem(kDrawItem));
}

struct CountCase {
    const char* name;
    int chests;
    int first_round;         // chests opened with the save's keys
    bool more_keys_offered;  // after the first round
    int keys_after_all;      // saved keys once every chest is open (3 at the start)
};
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class ChestCountTest : public ChestDrawTest, public ::testing::WithParamInterface<CountCase> {
  protected:
    // The shipped layout with only the first `count` chests.
    void UseLayoutWithChests(int count) {
        const std::filesystem::path root = test_support::UniqueTempDir("qx_chest_layout_");
        std::filesystem::create_directories(root / "Windows");
        for (const char* name : {"LockScreenWindow", "GoldFlyWindow"}) {
            std::filesystem::copy_file(screens_test::SourceDir() / "assets/Resources/Windows" /
                                           (std::string(name) + ".json"),
                                       root / "Windows" / (std::string(name) + ".json"));
        }
        std::ifstream in(screens_test::SourceDir() /
                         "assets/Resources/Windows/LotteryDrawWindow.json");
        nlohmann::json layout = nlohmann::json::parse(in);
        for (auto& child : layout["children"]) {
            if (child["name"] == "Chests") {
                child["children"].erase(child["children"].begin() + count, child["children"].end());
            }
        }
        std::ofstream(root / "Windows/LotteryDrawWindow.json") << layout.dump();
        layout_ = std::make_unique<engine::Resources>(root, engine::ComponentRegistry::Global());
        layout_root_ = root;
        mgr->SetResources(layout_.get());
    }
    void TearDown() override {
        ChestDrawTest::TearDown();
        if (!layout_root_.empty()) {
            std::filesystem::remove_all(layout_root_);
        }
    }
    std::unique_ptr<engine::Resources> layout_;
    std::filesystem::path layout_root_;
};

// A count of chests that is not a multiple of three still ends in the claim: opening the last
// chest ends the round with keys left, and only the keys spent leave the save.
TEST_P(ChestCountTest, EveryCountEndsInTheClaim) {
    const CountCase& c = GetParam();
    Begin(false);
    UseLayoutWithChests(c.chests);
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(static_cast<int>(Chests().size()), c.chests);
    OpenClosedChests(c.first_round);
    EXPECT_EQ(Visible(kDraw, "AddKeyBtns"), c.more_keys_offered);
    if (c.more_keys_offered) {
        ASSERT_TRUE(Tap(kDraw, "AddKeyBtns/AddKeyBtn"));  // off the device: granted at once
        OpenClosedChests(c.chests - c.first_round);
    }
    EXPECT_TRUE(Visible(kDraw, "ClaimBtns"));
    EXPECT_FALSE(Visible(kDraw, "AddKeyBtns"));
    EXPECT_EQ(Progress().KeyAmount(), c.keys_after_all);
    ASSERT_TRUE(Tap(kDraw, "ClaimBtns/ClaimBtn"));
    RunSeconds(2);
    EXPECT_EQ(opener->finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChestCountTest,
                         ::testing::Values(CountCase{"Four", 4, 3, true, 2},
                                           CountCase{"Two", 2, 2, false, 1},
                                           CountCase{"Three", 3, 3, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reward_test
