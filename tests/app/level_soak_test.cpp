#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/ui/label.h"
#include "play/level/game_mgr.h"
#include "screens/reward/qx_complete_window.h"
#include "tests/app/fight_scripts.h"
#include "tests/app/headless_game_test.h"

// The soak: from a fresh save the real program plays levels 1 to 16 in a row through the
// driver, as a player would (the sixteenth wraps to the first configuration row). After each
// level the saved level, gems and keys are what the trace says the level earned and spent:
// the pickups of the run, the settlement's claim, the chest draw's keys and gems.
namespace app_test {
namespace {

using app::ScriptOutcome;
using core::QxWindowID;
using LocalDataProto::LevelType;

constexpr int kRoundKeys = 3;
constexpr const char* kItemWindowOpened =
    R"("event":"CST_UIWINDOW_CREATE_STOP","id":24,"args":[256])";

class LevelSoakTest : public HeadlessGameTest {
  protected:
    LevelSoakTest() : HeadlessGameTest("qx_level_soak_") {}

    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    bool IsOpen(QxWindowID id) { return game_->recorder().IsOpen(static_cast<int>(id)); }

    static const char* FightOf(LevelType type) {
        switch (type) {
            case LevelType::Box:
                return kBoxFightScript;
            case LevelType::Boss:
                return kBigBossFightScript;
            default:
                return kNormalFightScript;
        }
    }
};

// What one level's part of the trace says.
struct LevelTrace {
    int gems_before_start = 0;        // pickups between the level's build and its first touch
    int gems = 0;                     // gems picked up in the run
    int keys = 0;                     // keys picked up in the run
    int draws = 0;                    // chest draws opened
    int items = 0;                    // item-unlock windows opened
    std::vector<int32_t> gem_totals;  // ADD_GEM: the saved total after each credit
    std::vector<int32_t> levels;      // ADD_Level: the saved level after each raise
};

LevelTrace Summarise(const std::vector<nlohmann::json>& trace, size_t from) {
    LevelTrace level;
    bool started = false;
    for (size_t i = from; i < trace.size(); ++i) {
        const nlohmann::json& line = trace[i];
        const std::string event = line.value("event", "");
        if (event == "GAME_START") {
            started = true;
        } else if (event == "GAME_GET_GEM" || event == "GAME_GET_KEY") {
            if (!started) {
                ++level.gems_before_start;
            } else {
                ++(event == "GAME_GET_GEM" ? level.gems : level.keys);
            }
        } else if (event == "ADD_GEM") {
            level.gem_totals.push_back(line["args"][0].get<int32_t>());
        } else if (event == "ADD_Level") {
            level.levels.push_back(line["args"][0].get<int32_t>());
        } else if (event == "CST_UIWINDOW_CREATE_STOP") {
            // A window opened (again: the item window stays open under the next ones).
            level.draws += line["args"][0] == 257 ? 1 : 0;
            level.items += line["args"][0] == 256 ? 1 : 0;
        }
    }
    return level;
}

int32_t LabelNumber(const engine::Handle<engine::ui::Label>& label) {
    const engine::ui::Label* shown = label.Get();
    return shown != nullptr ? std::stoi(shown->text().substr(1)) : -1;  // "+N"
}

TEST_F(LevelSoakTest, SixteenLevelsInARowKeepTheSaveInStepWithTheTrace) {
    const int rows = static_cast<int>(
        data::QxLocalGameDataMgr::GetInstance().GetGameInfo().mLevelInfoList().size());
    ASSERT_EQ(rows, 15);
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const size_t from = Trace().size();
        const size_t from_chars = trace_.str().size();
        const int32_t gems = Progress().GetGem();
        const int32_t keys = Progress().KeyAmount();
        Play("until-window 250 10\n");  // the level is built (at start-up behind the loading bar)
        ASSERT_EQ(Progress().GetLevel(), level);
        ASSERT_NE(play::GameMgr::Instance()->m_currLvInfo, nullptr);
        EXPECT_EQ(play::GameMgr::Instance()->m_currLvInfo->mLv(), (level - 1) % rows + 1);
        const LevelType type = play::GameMgr::Instance()->m_currLvInfo->mLeType();

        Play(kToTheBossScript);
        Play(FightOf(type));
        auto* settlement = dynamic_cast<screens::QxCompleteWindow*>(
            core::QxUIWindowMgr::SharedInstance()->GetWindow(
                static_cast<int>(QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW)));
        ASSERT_NE(settlement, nullptr);
        const int32_t total = settlement->m_total;
        const int32_t shown_gems = LabelNumber(settlement->GemLabel);
        const int32_t shown_keys = settlement->m_keyAmount;
        EXPECT_GT(total, 0);  // every win pays
        Play("tap 252 ClaimBtn\n");
        // The chain after the claim: each item offered (the unlock's, the chest draw's) is left
        // (its window stays open under the next ones), a chest draw is played.
        size_t offers_from = from_chars;
        for (int step = 0; step < 100 && Progress().GetLevel() == level; ++step) {
            const size_t offer = trace_.str().find(kItemWindowOpened, offers_from);
            if (offer != std::string::npos) {
                Play("until-shown 256 LooseBtn 10\ntap 256 LooseBtn\n");
                offers_from = offer + 1;
            } else if (IsOpen(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW)) {
                Play(kChestDrawScript);
            } else {
                Play("wait 0.1\n");
            }
        }

        const LevelTrace seen = Summarise(Trace(), from);
        EXPECT_EQ(seen.gems_before_start, 0);
        EXPECT_EQ(shown_gems, seen.gems);
        EXPECT_EQ(shown_keys, seen.keys);
        ASSERT_FALSE(seen.gem_totals.empty());
        EXPECT_EQ(seen.gem_totals.front(), gems + total);  // the claim
        if (seen.draws == 0) {
            EXPECT_EQ(seen.gem_totals.size(), 1u);
        }
        EXPECT_EQ(Progress().GetGem(), seen.gem_totals.back());
        EXPECT_EQ(Progress().KeyAmount(), keys + seen.keys - kRoundKeys * seen.draws);
        EXPECT_EQ(seen.levels, std::vector<int32_t>{level + 1});
        EXPECT_EQ(Progress().GetLevel(), level + 1);
        if (HasFatalFailure()) {
            return;
        }
    }
    // What the save holds after all of it.
    const int32_t gems = Progress().GetGem();
    const int32_t keys = Progress().KeyAmount();
    Boot();
    EXPECT_EQ(Progress().GetLevel(), 17);
    EXPECT_EQ(Progress().GetGem(), gems);
    EXPECT_EQ(Progress().KeyAmount(), keys);
}

}  // namespace
}  // namespace app_test
