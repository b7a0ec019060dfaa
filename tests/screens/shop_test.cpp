#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "engine/ui/label.h"
#include "reward_screen_fixture.h"
#include "screens/shop/qx_shop_window.h"

namespace reward_test {
namespace {

constexpr QxWindowID kShop = QxWindowID::E_WINDOW_ID_SHOP_WINDOW;
constexpr QxWindowID kFly = QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW;
using Kind = ldp::ItemType;

// Skins A (bought and equipped), B (locked), C (unlocked, not bought), D and E (locked), in
// that order in the configuration; weapons W1 (equipped) and W2 (bought); one cap.
constexpr int32_t A = 1001, B = 1002, C = 1003, D = 1004, E = 1005;
constexpr int32_t W1 = 2001, W2 = 2002;

class ShopTest : public RewardScreenTest {
  protected:
    void SetUp() override {
        RewardScreenTest::SetUp();
        for (int32_t skin : {A, B, C, D, E}) {
            AddShopItem(skin, Kind::Skin);
        }
        AddShopItem(W1, Kind::Weapon);
        AddShopItem(W2, Kind::Weapon);
        AddShopItem(3001, Kind::Cap);
        AddPrices({300, 500, 700, 900});
        AddSetting("InitItemId", "1001;2001;3001");
        AddSetting("ShopEarnGemsNum", "200");
        Start();
        Progress().UnLockItem(C);
        Progress().PurchaseItem(W2);
        ear_.gems.clear();
        ear_.purchases.clear();
    }
    void Open() {
        ASSERT_NE(core::QxUIWindowMgr::CreateHighPriorityWindow(kShop), nullptr);
        RunSeconds(0.3);  // the panel slides in
    }
    static std::string Cell(const char* grid, int32_t item, const char* part = nullptr) {
        std::string path = std::string("BodyGo/") + grid + "/" + std::to_string(item);
        return part != nullptr ? path + "/" + part : path;
    }
    // The cells of a grid in their order on screen (row by row), by item id.
    std::vector<std::string> Order(const char* grid) const {
        std::vector<std::pair<glm::vec3, std::string>> cells;
        engine::SceneObject* parent = Widget(kShop, (std::string("BodyGo/") + grid).c_str());
        if (parent == nullptr) {
            return {"<no grid>"};
        }
        for (engine::SceneObject* cell : parent->children()) {
            if (!cell->IsDestroying()) {
                cells.emplace_back(cell->transform().local_position(), cell->name());
            }
        }
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.first.y != b.first.y ? a.first.y > b.first.y : a.first.x < b.first.x;
        });
        std::vector<std::string> names;
        for (const auto& cell : cells) {
            names.push_back(cell.second);
        }
        return names;
    }
    // Which of the cell's looks it has set, its page shown or not: "locked", "buy", "bought"
    // or "equipped".
    std::string Look(const char* grid, int32_t item) const {
        auto on = [&](const char* part) {
            engine::SceneObject* o = Widget(kShop, Cell(grid, item, part).c_str());
            return o != nullptr && o->active_self();
        };
        if (on("Lock") && !on("UnLock")) {
            return "locked";
        }
        std::string look;
        for (auto [part, name] :
             {std::pair{"UnLock/PurchaseBtn", "buy"}, std::pair{"UnLock/BoughtBtn", "bought"},
              std::pair{"UnLock/EquipedBtn", "equipped"}}) {
            if (on(part)) {
                look += look.empty() ? name : std::string("+") + name;
            }
        }
        return look;
    }
    std::string Price(int32_t item) const {
        return Text(kShop,
                    Cell("SkinBody/SkinGrid", item, "UnLock/PurchaseBtn/PurchaseLabel").c_str());
    }
    bool TapCell(const char* grid, int32_t item, const char* part) {
        return Tap(kShop, Cell(grid, item, part).c_str());
    }
    ProgressEar ear_;
};

constexpr const char* kSkins = "SkinBody/SkinGrid";
constexpr const char* kWeapons = "WeaponBody/WeaponGrid";

// Unlocked items come first, bought ones first among them, otherwise in the configuration's
// order, at every opening; a reopening lays out only the new cells.
TEST_F(ShopTest, PagesListUnlockedThenBoughtInAStableOrder) {
    Open();
    const std::vector<std::string> order{"1001", "1003", "1002", "1004", "1005"};
    EXPECT_EQ(Order(kSkins), order);
    EXPECT_EQ(Look(kSkins, A), "equipped");
    EXPECT_EQ(Look(kSkins, C), "buy");
    EXPECT_EQ(Look(kSkins, B), "locked");
    EXPECT_EQ(Look(kWeapons, W1), "equipped");
    EXPECT_EQ(Look(kWeapons, W2), "bought");

    for (int again = 0; again < 3; ++again) {
        core::QxUIWindowMgr::CloseHightPriorityWindow(kShop);
        ASSERT_NE(core::QxUIWindowMgr::CreateHighPriorityWindow(kShop), nullptr);
        // The old cells go at the end of this frame; the new ones are laid out without them.
        EXPECT_EQ(Order(kSkins), order);
        EXPECT_EQ(Widget(kShop, Cell(kSkins, A).c_str())->transform().local_position(),
                  glm::vec3(0));
        driver.Step();
        EXPECT_EQ(Widget(kShop, "BodyGo/SkinBody/SkinGrid")->children().size(), order.size());
    }
}

// The price follows how many items of the kind are unlocked when the shop opens. Buying takes
// it and switches the cell to the bought look at once; with too few gems nothing happens.
TEST_F(ShopTest, BuyingTakesThePriceOrDoesNothing) {
    Progress().AddGem(499);
    Open();
    EXPECT_EQ(Price(C), "500");  // two skins unlocked: the second price
    ASSERT_TRUE(TapCell(kSkins, C, "UnLock/PurchaseBtn"));
    EXPECT_EQ(Progress().GetGem(), 499);
    EXPECT_FALSE(Progress().IsPurchaseItem(C));
    EXPECT_EQ(Look(kSkins, C), "buy");
    EXPECT_TRUE(ear_.purchases.empty());

    Progress().AddGem(1);
    ASSERT_TRUE(TapCell(kSkins, C, "UnLock/PurchaseBtn"));
    EXPECT_EQ(Progress().GetGem(), 0);
    EXPECT_TRUE(Progress().IsPurchaseItem(C));
    EXPECT_EQ(Look(kSkins, C), "bought");
    EXPECT_EQ(ear_.purchases, std::vector<int32_t>{C});
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{499, 500, 0}));

    core::QxUIWindowMgr::CloseHightPriorityWindow(kShop);
    Open();
    EXPECT_EQ(Price(B), "500");  // buying unlocked nothing new
}

// Equipping changes the saved facade once; the item equipped before in that slot goes back to
// bought, and other kinds keep theirs.
TEST_F(ShopTest, EquippingChangesTheFacade) {
    Open();
    ASSERT_TRUE(Tap(kShop, "BodyGo/Pages/WeaponPage"));
    ASSERT_TRUE(TapCell(kWeapons, W2, "UnLock/BoughtBtn"));
    EXPECT_EQ(ear_.facades, (std::vector<std::pair<Kind, int32_t>>{{Kind::Weapon, W2}}));
    EXPECT_EQ(Look(kWeapons, W2), "equipped");
    EXPECT_EQ(Look(kWeapons, W1), "bought");
    EXPECT_EQ(Look(kSkins, A), "equipped");
    EXPECT_TRUE(Saved().IsEquipFacade(Kind::Weapon, W2));
    EXPECT_TRUE(Saved().IsEquipFacade(Kind::Skin, A));
}

// The tabs: one page shown at a time; the selected tab's look; a reopening shows the first
// tab's page again.
TEST_F(ShopTest, TabsShowOnePageAndReopenOnTheFirst) {
    Open();
    auto page_shown = [this] {
        std::string shown;
        for (const char* body : {"BodyGo/SkinBody", "BodyGo/WeaponBody", "BodyGo/CapBody"}) {
            shown += Visible(kShop, body) ? body : "";
        }
        return shown;
    };
    auto label = [this](const char* tab) {
        return Widget(kShop, (std::string("BodyGo/Pages/") + tab + "/PageLabel").c_str())
            ->GetComponent<engine::ui::Label>();
    };
    EXPECT_EQ(page_shown(), "BodyGo/SkinBody");
    EXPECT_TRUE(Visible(kShop, "BodyGo/Pages/SkinPage/Select"));
    EXPECT_FALSE(Visible(kShop, "BodyGo/Pages/SkinPage/UnSelect"));
    EXPECT_EQ(label("SkinPage")->color, glm::vec4(1));
    EXPECT_EQ(label("SkinPage")->effect_style, engine::ui::Label::Effect::Outline8);
    EXPECT_EQ(label("SkinPage")->effect_color, glm::vec4(0.06f, 0.3f, 0.36f, 1));
    EXPECT_EQ(label("SkinPage")->effect_distance, glm::vec2(2, 2));
    EXPECT_EQ(label("CapPage")->color, glm::vec4(0.37f, 0.47f, 0.54f, 1));
    EXPECT_EQ(label("CapPage")->effect_style, engine::ui::Label::Effect::None);
    EXPECT_EQ(Text(kShop, "BodyGo/Pages/CapPage/PageLabel"), "Caps");

    ASSERT_TRUE(Tap(kShop, "BodyGo/Pages/CapPage"));
    EXPECT_EQ(page_shown(), "BodyGo/CapBody");
    EXPECT_TRUE(Visible(kShop, "BodyGo/Pages/SkinPage/UnSelect"));
    EXPECT_EQ(label("SkinPage")->effect_style, engine::ui::Label::Effect::None);

    ASSERT_TRUE(Tap(kShop, "BodyGo/CloseBtn"));
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kShop));
    Open();
    EXPECT_EQ(page_shown(), "BodyGo/SkinBody");
    EXPECT_EQ(Widget(kShop, "BodyGo")->transform().local_position(), glm::vec3(0));
}

// The advertisement pays the configured gems through the coin burst, which closes by itself;
// a failed one pays nothing.
TEST_F(ShopTest, AdvertisementPaysThroughTheCoinBurst) {
    Open();
    EXPECT_EQ(Text(kShop, "BodyGo/AdBtn/GemLabel"), "200");
    platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Fail);
    ASSERT_TRUE(Tap(kShop, "BodyGo/AdBtn"));
    EXPECT_FALSE(Shown(kFly));

    platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Succeed);
    ASSERT_TRUE(Tap(kShop, "BodyGo/AdBtn"));
    EXPECT_TRUE(Shown(kFly));
    RunSeconds(2);
    EXPECT_FALSE(Shown(kFly));
    EXPECT_TRUE(Shown(kShop));
    EXPECT_EQ(Progress().GetGem(), 200);
}

// While its advertisement is pending the shop takes no other choice; a result that comes
// after the shop was hidden pays nothing.
TEST_F(ShopTest, OneChoiceWhileTheAdvertisementIsPending) {
    Progress().AddGem(1000);
    HoldAdverts();
    Open();
    ASSERT_TRUE(Tap(kShop, "BodyGo/AdBtn"));
    ASSERT_TRUE(TapCell(kSkins, C, "UnLock/PurchaseBtn"));
    ASSERT_TRUE(Tap(kShop, "BodyGo/Pages/WeaponPage"));
    ASSERT_TRUE(Tap(kShop, "BodyGo/AdBtn"));
    ASSERT_TRUE(Tap(kShop, "BodyGo/CloseBtn"));
    RunSeconds(0.3);
    EXPECT_EQ(AdvertsAsked(), 1);
    EXPECT_FALSE(Progress().IsPurchaseItem(C));
    EXPECT_TRUE(Visible(kShop, "BodyGo/SkinBody"));
    EXPECT_TRUE(Shown(kShop));

    core::QxUIWindowMgr::CloseHightPriorityWindow(kShop);
    FinishAdvert(true);
    RunSeconds(2);
    EXPECT_FALSE(Shown(kFly));
    EXPECT_EQ(Progress().GetGem(), 1000);
}

}  // namespace
}  // namespace reward_test
