#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "core/windows/qx_base_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "tests/app/headless_game_test.h"

// The reward screens in the real program, driven by scripts as a player would: the shipped
// configuration, layouts and a save in a fresh data folder. The screens that open them (the
// settlement and the main screen) come later; here the test opens them by id as those will,
// and a stand-in for the level manager's finish counts how often the chain ends the level.
namespace {

using app::ScriptOutcome;
using core::QxMacro;
using core::QxWindowID;

// Stands in for the end of the settlement's chain and the level manager's finish, as they
// will run: the level's keys are stored, the chest draw opens when three are held (else the
// level finishes at once), and the finish raises the level and broadcasts GAME_RESET.
struct LevelEnd : engine::Component {
    int finished = 0;
    void StoreKeysAndDraw(int32_t keys) {
        data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
        if (keys >= 1) {
            progress.AddKey(keys);
        }
        if (progress.KeyAmount() < 3) {
            FinishLevel();
        } else {
            core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW,
                                              {Callback()});
        }
    }
    void FinishLevel() {
        ++finished;
        data::QxLocalDataMgr::GetInstance().LevelUp();
        core::Messenger::Broadcast<QxMacro::GAME_RESET>();
    }
    engine::Callback<> Callback() { return {this, &LevelEnd::FinishLevel}; }
};

class RewardScenarioTest : public app_test::HeadlessGameTest {
  protected:
    RewardScenarioTest() : HeadlessGameTest("qx_reward_scenario_") {}
    void OnBoot() override {
        level_ = game_->scene().CreateObject("LevelEnd")->AddComponent<LevelEnd>();
        // The level's screens come after start-up: the loading bar, then the main window.
        const ScriptOutcome started = game_->Play("until-window 250 10\n");
        ASSERT_TRUE(started.ok()) << started.Describe();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // The arguments of every broadcast of `event` in the trace, in order.
    std::vector<nlohmann::json> Broadcasts(const char* event) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& entry : Trace()) {
            if (entry.value("event", "") == event) {
                found.push_back(entry["args"]);
            }
        }
        return found;
    }
    // Whether the trace saw the window open, and then closed.
    std::pair<bool, bool> WindowOpenedAndClosed(int id) const {
        bool opened = false;
        bool closed = false;
        for (const nlohmann::json& entry : Trace()) {
            if (entry.value("window", 0) == id) {
                (entry.value("open", false) ? opened : closed) = true;
            }
        }
        return {opened, opened && closed};
    }
    // How many of the shipped items that the chest draw gives are unlocked.
    int DrawItemsUnlocked() {
        int unlocked = 0;
        for (auto type : {LocalDataProto::ItemType::Skin, LocalDataProto::ItemType::Weapon,
                          LocalDataProto::ItemType::Cap}) {
            for (const auto& row :
                 data::QxLocalGameDataMgr::GetInstance().GetShopItemInfoByType(type)) {
                unlocked += row->mChestDraw() == 1 && Progress().IsUnLockItem(row->mItemId());
            }
        }
        return unlocked;
    }
    // Plays the script, from a trace that holds only what it did.
    void Play(const char* script) {
        // The level behind these screens is built under the loading window, which is put away
        // first so that the screens opened by id are on top.
        HeadlessGameTest::Play("wait 0.04");
        core::QxUIWindowMgr::CloseWindow(QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
        trace_.str("");
        HeadlessGameTest::Play(script);
    }

    LevelEnd* level_ = nullptr;
};

// A save with two keys finishes a level holding one more, so the chest draw opens. The three
// keys open three chests; a failed advertisement gives no keys, two granted ones give three
// more each, so all nine chests open and the draw's item is surely found. The doubled claim's
// advertisement is slow, and the plain claim tapped meanwhile does nothing; then the doubled
// gems fly through the coin burst, which covers the draw; the item is shown, left, and the
// level ends once.
TEST_F(RewardScenarioTest, ChestDrawWithMoreKeysEndsTheLevelOnce) {
    Progress().AddKey(2 - Progress().KeyAmount());
    Boot();  // the two keys come from the save
    ASSERT_EQ(Progress().KeyAmount(), 2);
    const int32_t level = Progress().GetLevel();
    const int32_t gems = Progress().GetGem();
    const int before = DrawItemsUnlocked();
    level_->StoreKeysAndDraw(1);

    Play(R"(until-window 257 1
tap 257 Chest0
until-closed 11110 1
tap 257 Chest1
until-closed 11110 1
tap 257 Chest2
until-closed 11110 1
ads fail
tap 257 AddKeyBtn
ads succeed
tap 257 AddKeyBtn
tap 257 Chest3
until-closed 11110 1
tap 257 Chest4
until-closed 11110 1
tap 257 Chest5
until-closed 11110 1
tap 257 AddKeyBtn
tap 257 Chest6
until-closed 11110 1
tap 257 Chest7
until-closed 11110 1
tap 257 Chest8
until-closed 11110 1
)");
    core::QxBaseWindow* draw = core::QxUIWindowMgr::SharedInstance()->GetWindow(257);
    ASSERT_NE(draw, nullptr);
    const auto* found = draw->object().FindChild("ClaimBtns/ClaimBtn/ClaimLabel");
    ASSERT_NE(found, nullptr);
    const int32_t sum = std::stoi(found->GetComponent<engine::ui::Label>()->text());
    EXPECT_GE(sum, 8 * 20);  // eight gem chests, at least 20 gems each in the shipped range

    Play(R"(ads late
tap 257 DoubleClaimBtn
tap 257 ClaimBtn
try-tap 257 ClaimBtn
until-closed 257 5
until-window 256 1
tap 256 LooseBtn
)");

    EXPECT_EQ(level_->finished, 1);
    EXPECT_EQ(Broadcasts("GAME_RESET").size(), 1u);
    EXPECT_EQ(Progress().GetLevel(), level + 1);
    EXPECT_EQ(Progress().KeyAmount(), 0);
    EXPECT_EQ(WindowOpenedAndClosed(10008), std::make_pair(true, true));
    EXPECT_EQ(Broadcasts("ADD_GEM"), std::vector<nlohmann::json>{nlohmann::json{gems + 2 * sum}});
    EXPECT_TRUE(Broadcasts("PURCHASE_ITEM").empty());  // left, not taken
    EXPECT_EQ(DrawItemsUnlocked(), before + 1);
    EXPECT_FALSE(game_->recorder().IsOpen(257));
    EXPECT_EQ(Notes(), std::vector<std::string>{"try-tap 257 ClaimBtn: widget 'ClaimBtn' cannot be "
                                                "touched (no enabled collider, or covered)"});
    Boot();  // what the save holds
    EXPECT_EQ(Progress().GetLevel(), level + 1);
    EXPECT_EQ(Progress().GetGem(), gems + 2 * sum);
    EXPECT_EQ(Progress().KeyAmount(), 0);
}

// The settlement of the level that completes an item unlock opens the item-unlock window; the
// item is taken after an advertisement, bought once, and the level ends once.
TEST_F(RewardScenarioTest, ItemUnlockGrantsTheItemOnce) {
    // The shipped table unlocks item 1002 over levels 2 to 4; its record starts at level 2.
    Progress().LevelUp();
    ASSERT_NE(Progress().GetItemUnLockData(), nullptr);
    Progress().LevelUp();
    Progress().LevelUp();
    data::ItemUnLockData* unlock = Progress().GetItemUnLockData();
    ASSERT_NE(unlock, nullptr);
    ASSERT_EQ(unlock->CurrentProgress + 1, unlock->MaxProgress);  // this level completes it
    const int32_t item = unlock->ItemId;
    // What the settlement does then.
    Progress().UnLockItem(item);
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW,
                                                {item, level_->Callback()}),
              nullptr);
    Progress().ClearItemUnLockData();

    // The level manager's rebuild opens the main window over it: later taps may find it covered.
    Play(R"(until-window 256 1
tap 256 GetBtn
try-tap 256 GetBtn
try-tap 256 LooseBtn
wait 0.1
)");

    EXPECT_EQ(level_->finished, 1);
    EXPECT_EQ(Broadcasts("PURCHASE_ITEM"), std::vector<nlohmann::json>{nlohmann::json{item}});
    Boot();  // what the save holds
    EXPECT_TRUE(Progress().IsPurchaseItem(item));
}

// Buying a skin and equipping it change the saved facade; a cap too dear changes nothing.
TEST_F(RewardScenarioTest, ShopBuysAndEquipsWithinTheGems) {
    Progress().AddGem(800 - Progress().GetGem());
    Progress().UnLockItem(1002);  // skins 1001 and 1002 unlocked: the second price, 500
    Progress().UnLockItem(3002);  // the same for caps, with 300 gems left after the skin
    ASSERT_NE(core::QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID::E_WINDOW_ID_SHOP_WINDOW),
              nullptr);

    Play(R"(until-window 10006 1
wait 0.3
tap 10006 BodyGo/SkinBody/SkinGrid/1002/UnLock/PurchaseBtn
tap 10006 BodyGo/SkinBody/SkinGrid/1002/UnLock/BoughtBtn
tap 10006 CapPage
tap 10006 BodyGo/CapBody/CapGrid/3002/UnLock/PurchaseBtn
wait 0.1
tap 10006 CloseBtn
until-closed 10006 1
)");

    EXPECT_EQ(Broadcasts("PURCHASE_ITEM"), std::vector<nlohmann::json>{nlohmann::json{1002}});
    EXPECT_EQ(Broadcasts("ADD_GEM"), std::vector<nlohmann::json>{nlohmann::json{300}});
    // What the player's model follows: the skin kind (2) and the item.
    EXPECT_EQ(Broadcasts("FACADE_CHANGE"), std::vector<nlohmann::json>{nlohmann::json({2, 1002})});
    Boot();  // what the save holds
    EXPECT_EQ(Progress().GetFacade().Skin, "1002");
    EXPECT_EQ(Progress().GetGem(), 300);
    EXPECT_TRUE(Progress().IsPurchaseItem(1002));
    EXPECT_FALSE(Progress().IsPurchaseItem(3002));
}

}  // namespace
