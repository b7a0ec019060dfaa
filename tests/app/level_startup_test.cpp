#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/headless_game.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/characters/qx_character_base.h"
#include "play/level/game_mgr.h"
#include "screens/common/find_widget.h"
#include "tests/app/headless_game_test.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

// The real program from a fresh data folder, played by scripts; a second boot in the same
// folder reads what the first one saved.
class LevelStartupTest : public HeadlessGameTest {
  protected:
    LevelStartupTest() : HeadlessGameTest("qx_level_startup_") {}
    static data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    static int32_t RatePrice() {
        return data::QxLocalGameDataMgr::GetInstance()
            .GetDistanceInfo(Progress().GetRateLv())
            ->mUnLockNum();
    }
};

// Start-up in its documented order: the loading window, the first level built, the
// configuration's end; the bar runs 4 s, then the loading window gives way to the main window.
TEST_F(LevelStartupTest, StartUpBuildsLevelOneBehindTheLoadingBarThenShowsTheMainWindow) {
    Play("until-window 250 10\n");

    std::vector<std::string> order;
    double loading_closed = -1;
    double main_opened = -1;
    for (const nlohmann::json& line : Trace()) {
        if (line.contains("window")) {
            const int id = line["window"];
            const bool open = line["open"];
            order.push_back(std::to_string(id) + (open ? " open" : " closed"));
            if (id == 10014 && !open) {
                loading_closed = line["t"];
            }
            if (id == 250 && open) {
                main_opened = line["t"];
            }
        } else if (line.contains("event") && (line["event"] == "GENERATE_MAP_FINISH" ||
                                              line["event"] == "INITIALIZE_FINISH")) {
            order.push_back(line["event"]);
        }
    }
    EXPECT_THAT(order, ElementsAre("10014 open", "GENERATE_MAP_FINISH", "INITIALIZE_FINISH",
                                   "10014 closed", "250 open"));
    EXPECT_NEAR(loading_closed, 4.0, 0.05);
    EXPECT_NEAR(main_opened, 4.0, 0.05);

    // Level 1 of the shipped configuration: five pieces of 20 and an arena of 30.
    play::GameMgr* mgr = play::GameMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    std::vector<float> z;
    for (engine::SceneObject* piece : mgr->MapRoot()->children()) {
        z.push_back(piece->transform().Position().z);
    }
    EXPECT_THAT(z, ElementsAre(0, 20, 40, 60, 80, 100));
    EXPECT_EQ(mgr->EndPlat->transform().Position().z, 130);
    EXPECT_EQ(mgr->FloorGroupParent->children().size(), 130u / 24 + 2);
    ASSERT_NE(mgr->EndTarget(), nullptr);
    EXPECT_EQ(mgr->EndTarget()->object().name(), "CharacterBoss");
    EXPECT_TRUE(mgr->InitializeFinished());
    EXPECT_EQ(mgr->m_maxPower, 100);
}

struct UpgradeCase {
    const char* name;
    const char* button;
    bool rate;
};

class UpgradeTest : public LevelStartupTest, public ::testing::WithParamInterface<UpgradeCase> {
  protected:
    int32_t Level() const {
        return GetParam().rate ? Progress().GetRateLv() : Progress().GetPower();
    }
    int32_t Price() const {
        const int32_t lvl = Level();
        return data::QxLocalGameDataMgr::GetInstance().GetDistanceInfo(lvl)->mUnLockNum();
    }
};

// With gems enough the tap takes the price once and raises the level once, both saved; short
// of gems a failed advertisement changes nothing and a successful one raises the level free.
TEST_P(UpgradeTest, GemsPayOnceAndAnAdvertisementOnlyWhenItSucceeds) {
    const std::string tap = std::string("tap 250 ") + GetParam().button + "\n";
    Play("until-window 250 10\n");
    const int32_t start = Level();
    const int32_t price = Price();
    Progress().AddGem(price + 7);

    Play(tap + "wait 0.5\n");
    EXPECT_EQ(Progress().GetGem(), 7);
    EXPECT_EQ(Level(), start + 1);

    Play("ads fail\n" + tap + "wait 0.5\n");
    EXPECT_EQ(Progress().GetGem(), 7);
    EXPECT_EQ(Level(), start + 1);

    // Answered a frame late: a second tap while the advertisement plays raises nothing more.
    Play("ads late\n" + tap + tap + "wait 0.5\n");
    EXPECT_EQ(Progress().GetGem(), 7);
    EXPECT_EQ(Level(), start + 2);

    // A restart shows the loading bar again before the main window, and keeps what was paid.
    Boot();
    EXPECT_EQ(Progress().GetGem(), 7);
    EXPECT_EQ(Level(), start + 2);
    trace_.str("");
    Play("until-window 250 10\n");
    std::vector<int> opened;
    for (const nlohmann::json& line : Trace()) {
        if (line.contains("window") && line["open"] == true) {
            opened.push_back(line["window"]);
        }
    }
    EXPECT_THAT(opened, ElementsAre(10014, 250));
}

INSTANTIATE_TEST_SUITE_P(Buttons, UpgradeTest,
                         ::testing::Values(UpgradeCase{"Rate", "RateUpBtn", true},
                                           UpgradeCase{"Power", "PowerUpBtn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The price tag shows exactly while the gems pay it; the advertisement tag otherwise.
TEST_F(LevelStartupTest, TheUpgradeTagsFollowTheGems) {
    Play("until-window 250 10\n");
    core::QxBaseWindow* main = core::QxUIWindowMgr::SharedInstance()->GetWindow(250);
    ASSERT_NE(main, nullptr);
    engine::SceneObject* gold = screens::FindWidget(main->object(), "RateGold");
    engine::SceneObject* free = screens::FindWidget(main->object(), "RateFree");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(gold->active_self());
    EXPECT_TRUE(free->active_self());
    Progress().AddGem(RatePrice());
    EXPECT_TRUE(gold->active_self());
    EXPECT_FALSE(free->active_self());
}

// The two switches are saved at each tap and read back by the next start.
TEST_F(LevelStartupTest, SettingsSwitchesPersistAcrossARestart) {
    ASSERT_TRUE(Progress().IsPlayMusic());
    ASSERT_TRUE(Progress().IsShake());
    Play(
        "until-window 250 10\ntap 250 SettingBtn\nwait 0.5\ntap 10007 MusicBtn\n"
        "tap 10007 ShakeBtn\ntap 10007 ShakeBtn\ntap 10007 ShakeBtn\ntap 10007 CloseBtn\n"
        "wait 0.5\n");
    EXPECT_FALSE(Progress().IsPlayMusic());
    EXPECT_FALSE(Progress().IsShake());

    Boot();
    EXPECT_FALSE(Progress().IsPlayMusic());
    EXPECT_FALSE(Progress().IsShake());
    Play("until-window 250 10\ntap 250 SettingBtn\nwait 0.5\n");
    core::QxBaseWindow* settings = core::QxUIWindowMgr::SharedInstance()->GetHighPriorityWindow(
        core::QxWindowID::E_WINDOW_ID_SETTING_WINDOW);
    ASSERT_NE(settings, nullptr);
    for (auto [icon, sprite] : {std::pair{"MusicIcon", "common_51"}, {"ShakeIcon", "common_53"}}) {
        engine::SceneObject* found = screens::FindWidget(settings->object(), icon);
        ASSERT_NE(found, nullptr) << icon;
        EXPECT_EQ(found->GetComponent<engine::ui::Sprite>()->spriteName(), sprite);
    }
    Play("tap 10007 MusicBtn\n");
    EXPECT_TRUE(Progress().IsPlayMusic());
}

// A level finished raises the saved level and builds the next one; a settlement still waiting
// then and the power decay are dropped with the old level.
TEST_F(LevelStartupTest, FinishingALevelBuildsTheNextAndDropsWhatWaitedOnTheOld) {
    Play("until-window 250 10\n");
    play::GameMgr* mgr = play::GameMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    mgr->SettlementProcess(1.0f);
    core::Messenger::Broadcast<core::QxMacro::BATTLE_START>();
    ASSERT_TRUE(mgr->SettlementWaiting());
    ASSERT_TRUE(mgr->PowerDecaying());

    mgr->FinishLevel();
    Play("wait 2\n");

    EXPECT_EQ(Progress().GetLevel(), 2);
    EXPECT_FALSE(mgr->SettlementWaiting());
    EXPECT_FALSE(mgr->PowerDecaying());
    EXPECT_EQ(mgr->m_currLvInfo->mLv(), 2);
    EXPECT_EQ(mgr->MapRoot()->children().size(), mgr->m_currLvInfo->mRoadDataList().size());
    // Loading has finished, so the rebuild shows the main window again.
    EXPECT_NE(core::QxUIWindowMgr::SharedInstance()->GetWindow(250), nullptr);
}

// The main window's label and level strip: "Level" and the number on opening, the "LEVEL" text
// and the number without a blank on ADD_Level; the current level's cell enlarged, none passed
// at level 1, the current level in the middle cell further on.
TEST_F(LevelStartupTest, TheMainWindowShowsTheLevelAndTheStripAroundIt) {
    Play("until-window 250 10\n");
    core::QxBaseWindow* main = core::QxUIWindowMgr::SharedInstance()->GetWindow(250);
    ASSERT_NE(main, nullptr);
    auto label = [&] {
        return screens::FindWidget(main->object(), "LevelLabel")
            ->GetComponent<engine::ui::Label>()
            ->text();
    };
    auto cells = [&] {
        std::vector<std::string> shown;
        for (engine::SceneObject* cell :
             screens::FindWidget(main->object(), "LevelShowCtrl")->children()) {
            const float scale = cell->transform().local_scale().x;
            engine::SceneObject* lv = cell->FindChild("LvLabel");
            const std::string sprite =
                cell->FindChild("ItemBg")->GetComponent<engine::ui::Sprite>()->spriteName();
            shown.push_back(
                sprite +
                (lv->active_self() ? ":" + lv->GetComponent<engine::ui::Label>()->text() : "") +
                (scale == 1.5f ? "*" : ""));
        }
        return shown;
    };
    EXPECT_EQ(label(), "Level 1");
    // Levels 1 to 5 of the shipped table: normal, normal, big boss, normal, box.
    EXPECT_THAT(cells(), ElementsAre("common_current:1*", "common_67:2", "common_55", "common_67:4",
                                     "common_68"));

    for (int i = 0; i < 3; ++i) {
        Progress().LevelUp();
    }
    EXPECT_EQ(label(), "LV.4");
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_MAIN_WINDOW);
    EXPECT_EQ(label(), "Level 4");
    EXPECT_THAT(cells(), ElementsAre("common_69:2", "common_55", "common_current:4*", "common_68",
                                     "common_67:6"));
}

// On a Chinese system the loading window shows only the pictures named for it; on another
// system they keep their layout.
class LoadingPicturesTest : public LevelStartupTest, public ::testing::WithParamInterface<bool> {
  protected:
    LoadingPicturesTest() {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LC_ALL", GetParam() ? "zh_CN.UTF-8" : "en_GB.UTF-8", 1);
    }
    ~LoadingPicturesTest() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(LoadingPicturesTest, ShowsThePicturesOfTheSystemsLanguage) {
    Play("until-window 10014 1\n");
    core::QxBaseWindow* loading = core::QxUIWindowMgr::SharedInstance()->GetWindow(10014);
    ASSERT_NE(loading, nullptr);
    engine::SceneObject* list = screens::FindWidget(loading->object(), "BgList");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (engine::SceneObject* picture : list->children()) {
        if (picture->active_self()) {
            shown.push_back(picture->name());
        }
    }
    EXPECT_THAT(shown, ElementsAre(GetParam() ? "BackgroundCN" : "Background"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LoadingPicturesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Chinese" : "English"; });

}  // namespace
}  // namespace app_test
