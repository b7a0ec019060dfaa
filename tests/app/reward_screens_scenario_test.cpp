#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/headless_game.h"
#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "engine/scene.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "tests/support/unique_temp_dir.h"

// The reward screens in the real program, driven by scripts as a player would: the shipped
// configuration, layouts and a save in a fresh data folder. The screens that open them (the
// settlement and the main screen) come later; here the test opens them by id as those will,
// and a stand-in for the level manager's finish counts how often the chain ends the level.
namespace {

namespace fs = std::filesystem;
using app::ScriptOutcome;
using core::QxMacro;
using core::QxWindowID;

// Plays the level manager's finish as the chain calls it: the next level, then GAME_RESET.
struct LevelEnd : engine::Component {
    int finished = 0;
    void FinishLevel() {
        ++finished;
        data::QxLocalDataMgr::GetInstance().LevelUp();
        core::Messenger::Broadcast<QxMacro::GAME_RESET>();
    }
    engine::Callback<> Callback() { return {this, &LevelEnd::FinishLevel}; }
};

class RewardScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_reward_scenario_");
        fs::remove_all(dir_);
        Boot();
    }
    void TearDown() override {
        game_.reset();
        platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Succeed);
        fs::remove_all(dir_);
    }
    void Boot() {
        game_.reset();
        trace_.str("");
        std::string error;
        game_ = app::HeadlessGame::Boot({dir_, &trace_, std::nullopt}, &error);
        ASSERT_NE(game_, nullptr) << error;
        level_ = game_->scene().CreateObject("LevelEnd")->AddComponent<LevelEnd>();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // The arguments of every broadcast of `event` in the trace, in order.
    std::vector<nlohmann::json> Broadcasts(const char* event) const {
        std::vector<nlohmann::json> found;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            nlohmann::json entry = nlohmann::json::parse(line);
            if (entry.value("event", "") == event) {
                found.push_back(entry["args"]);
            }
        }
        return found;
    }
    // The script's notes in the trace.
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            nlohmann::json entry = nlohmann::json::parse(line);
            if (entry.contains("note")) {
                notes.push_back(entry["note"]);
            }
        }
        return notes;
    }
    // Plays the script, from a trace that holds only what it did.
    void Play(const char* script) {
        trace_.str("");
        const ScriptOutcome outcome = game_->Play(script);
        EXPECT_TRUE(outcome.ok()) << outcome.Describe();
    }

    fs::path dir_;
    std::ostringstream trace_;
    std::unique_ptr<app::HeadlessGame> game_;
    LevelEnd* level_ = nullptr;
};

// A save with two keys finishes a level holding one more, so the chest draw opens. The three
// keys open three chests; a failed advertisement gives no keys, two scripted ones give three
// more each, so all nine chests open and the draw's item is surely found. The claim flies the
// gems through the coin burst, which covers the draw meanwhile; the item is shown, left, and
// the level ends once.
TEST_F(RewardScenarioTest, ChestDrawWithMoreKeysEndsTheLevelOnce) {
    Progress().AddKey(2 - Progress().KeyAmount());
    const int32_t level = Progress().GetLevel();
    const int32_t gems = Progress().GetGem();
    Progress().AddKey(1);  // the level's key, as the settlement stores it
    ASSERT_EQ(Progress().KeyAmount(), 3);
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW,
                                                {level_->Callback()}),
              nullptr);

    Play(R"(until-window 257 1
tap 257 Chest0
wait 0.4
tap 257 Chest1
wait 0.4
tap 257 Chest2
wait 0.4
ads fail
tap 257 AddKeyBtn
ads succeed
tap 257 AddKeyBtn
tap 257 Chest3
wait 0.4
tap 257 Chest4
wait 0.4
tap 257 Chest5
wait 0.4
tap 257 AddKeyBtn
tap 257 Chest6
wait 0.4
tap 257 Chest7
wait 0.4
tap 257 Chest8
wait 0.4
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
    // One credit, of the eight gem chests: at least 20 gems each in the shipped range.
    const std::vector<nlohmann::json> credits = Broadcasts("ADD_GEM");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_GE(credits[0][0].get<int32_t>() - gems, 8 * 20);
    EXPECT_EQ(Progress().GetGem(), credits[0][0].get<int32_t>());
    EXPECT_TRUE(Broadcasts("PURCHASE_ITEM").empty());  // left, not taken
    int won = 0;
    for (int32_t item : {1003, 1005, 2003, 2005, 3003, 3005}) {  // the shipped draw's items
        won += Progress().IsUnLockItem(item) ? 1 : 0;
    }
    EXPECT_EQ(won, 1);
    EXPECT_FALSE(game_->recorder().IsOpen(257));
    EXPECT_EQ(Notes(), std::vector<std::string>{"try-tap 257 ClaimBtn: widget 'ClaimBtn' cannot be "
                                                "touched (no enabled collider, or covered)"});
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

    Play(R"(until-window 256 1
tap 256 GetBtn
tap 256 GetBtn
tap 256 LooseBtn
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
    ASSERT_EQ(Broadcasts("FACADE_CHANGE").size(), 1u);
    EXPECT_EQ(Broadcasts("FACADE_CHANGE")[0][1], 1002);
    Boot();  // what the save holds
    EXPECT_EQ(Progress().GetFacade().Skin, "1002");
    EXPECT_EQ(Progress().GetGem(), 300);
    EXPECT_TRUE(Progress().IsPurchaseItem(1002));
    EXPECT_FALSE(Progress().IsPurchaseItem(3002));
}

}  // namespace
