#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reward_screen_fixture.h"
#include "screens/reward/qx_get_item_window.h"

namespace reward_test {
namespace {

constexpr QxWindowID kGetItem = QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW;
constexpr int32_t kItem = 1002;

class ItemUnlockTest : public RewardScreenTest {
  protected:
    void SetUp() override {
        RewardScreenTest::SetUp();
        AddShopItem(1001, ldp::ItemType::Skin);
        AddShopItem(kItem, ldp::ItemType::Skin);
        AddShopItem(kItem + 1, ldp::ItemType::Skin);
        AddSetting("InitItemId", "1001");
        Start();
    }
    // Opens the window as the reward chain does: the settlement has unlocked the item already,
    // the chest draw has not.
    void OpenFor(int32_t item, bool unlocked = true) {
        if (unlocked) {
            Progress().UnLockItem(item);
        }
        ASSERT_NE(core::QxUIWindowMgr::CreateWindow(kGetItem, {item, opener->Callback()}), nullptr);
    }
    ProgressEar ear_;
};

// Taking the item after an advertisement buys it and goes on once; leaving it unlocks it but
// does not buy it. Either way the window stays until a later window covers it, and a second
// tap on either button does nothing.
TEST_F(ItemUnlockTest, OneChoicePerOpening) {
    struct Case {
        const char* name;
        int32_t item;
        bool unlocked_before;
        const char* button;
        bool bought;
    };
    for (const Case& c : {Case{"TakeFromTheSettlement", kItem, true, "GetBtn", true},
                          Case{"LeaveFromTheChestDraw", kItem + 1, false, "LooseBtn", false}}) {
        SCOPED_TRACE(c.name);
        const int finished = opener->finished;
        ear_.purchases.clear();
        OpenFor(c.item, c.unlocked_before);
        EXPECT_EQ(SpriteName(kGetItem, "ItemIcon"), std::to_string(c.item));

        ASSERT_TRUE(Tap(kGetItem, c.button));
        ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
        ASSERT_TRUE(Tap(kGetItem, "LooseBtn"));

        EXPECT_EQ(opener->finished, finished + 1);
        EXPECT_EQ(ear_.purchases, c.bought ? std::vector<int32_t>{c.item} : std::vector<int32_t>{});
        EXPECT_EQ(Progress().IsPurchaseItem(c.item), c.bought);
        EXPECT_TRUE(Progress().IsUnLockItem(c.item));
        EXPECT_NE(Normal<screens::QxGetItemWindow>(kGetItem), nullptr);
    }
}

// A failed advertisement changes nothing and leaves both choices; while one is pending neither
// button answers, and its result then decides.
TEST_F(ItemUnlockTest, AdvertisementFailsOrIsPending) {
    HoldAdverts();
    OpenFor(kItem);
    ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
    FinishAdvert(false);
    EXPECT_FALSE(Progress().IsPurchaseItem(kItem));
    EXPECT_EQ(opener->finished, 0);

    ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
    ASSERT_TRUE(Tap(kGetItem, "LooseBtn"));
    ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
    EXPECT_EQ(AdvertsAsked(), 2);
    EXPECT_EQ(opener->finished, 0);
    FinishAdvert(true);
    EXPECT_EQ(ear_.purchases, std::vector<int32_t>{kItem});
    EXPECT_EQ(opener->finished, 1);
}

// A result that comes after the window has closed is dropped.
TEST_F(ItemUnlockTest, ResultAfterTheWindowClosedIsDropped) {
    HoldAdverts();
    OpenFor(kItem);
    ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
    core::QxUIWindowMgr::CloseWindow(kGetItem);
    driver.Step();
    FinishAdvert(true);
    EXPECT_FALSE(Progress().IsPurchaseItem(kItem));
    EXPECT_EQ(opener->finished, 0);
}

// Opened again, the same window offers the new item, and a result of the earlier opening's
// advertisement does not reach it.
TEST_F(ItemUnlockTest, ReopeningOffersTheNewItem) {
    HoldAdverts();
    OpenFor(kItem);
    ASSERT_TRUE(Tap(kGetItem, "GetBtn"));
    auto* first = Normal<screens::QxGetItemWindow>(kGetItem);
    OpenFor(kItem + 1);
    FinishAdvert(true);
    EXPECT_EQ(Normal<screens::QxGetItemWindow>(kGetItem), first);
    EXPECT_EQ(SpriteName(kGetItem, "ItemIcon"), std::to_string(kItem + 1));
    EXPECT_TRUE(ear_.purchases.empty());

    ASSERT_TRUE(Tap(kGetItem, "LooseBtn"));
    EXPECT_EQ(opener->finished, 1);
}

}  // namespace
}  // namespace reward_test
