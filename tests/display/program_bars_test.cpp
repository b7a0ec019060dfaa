#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "display/image.h"
#include "tests/app/fight_scripts.h"
#include "tests/display/pixels.h"
#include "tests/display/program_window.h"

// Bars and views of the fights as a player sees them in the window (405 x 720, the game's
// 720 x 1280 screen at 0.5625): the HUD's bars at the first run's start, the timed tapping
// phase's time bar draining, and the big boss in view during its timed phase.
namespace {

using program_window_test::ProgramWindowTest;

class ProgramBarsTest : public ProgramWindowTest {
  protected:
    // Starts a save whose current level is `level` (the save is made by a short run first).
    void StartAtLevel(int level) {
        ASSERT_EQ(Run("--frames 2"), 0) << errors;
        const std::filesystem::path save = dir_ / "data" / "save.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE save_data SET value = json_set(value, '$.Lv', " +
                                std::to_string(level) + ") WHERE key = 'BaseData'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }
    // How many pixels of row `y` between `x0` and `x1` show `colour`.
    static int RowCount(const display::Image& shot, int y, int x0, int x1, glm::ivec3 colour) {
        return pixels::Count(shot, {x0, y - 1, x1, y + 2}, colour, 30) / 3;
    }
};

// The power bar (top) and the burst bar (bottom) start the first run empty.
TEST_F(ProgramBarsTest, TheHudsBarsAreEmptyAtTheStartOfTheFirstRun) {
    const std::string script = Script("run.txt",
                                      "until-window 250 10\ntap 250 TouchBtn\n"
                                      "wait 0.5\nscreenshot " +
                                          (dir_ / "hud.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const display::Image hud = Shot("hud.png");
    ASSERT_FALSE(hud.empty());
    // The power bar: 400 wide at 560 above the centre; the burst bar: 500 wide, 560 below.
    // Only their dark, see-through tracks show (near black over any scene), no fill over them.
    const glm::ivec3 kTrack{20, 20, 20};
    EXPECT_GT(pixels::Share(hud, {100, 43, 300, 48}, kTrack, 22), 0.9) << "no power track";
    EXPECT_GT(pixels::Share(hud, {70, 673, 330, 678}, kTrack, 22), 0.9) << "no burst track";
}

// Level 5 ends at a box: its timed phase's bar starts full and shortens as the 8 s pass.
TEST_F(ProgramBarsTest, TheTimedPhasesBarShortensDuringThePhase) {
    StartAtLevel(5);
    const std::string script =
        Script("box.txt",
               "until-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 60\n"
               "until-window 255 2\nscreenshot " +
                   (dir_ / "start.png").string() + "\nwait 3\nscreenshot " +
                   (dir_ / "later.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    // The bar: 552 wide at 500 above the centre, drawn 310 wide from x 47, at y 79.
    const glm::ivec3 fill{76, 178, 255};  // the fill's tint over white
    const int start = RowCount(Shot("start.png"), 79, 40, 365, fill);
    const int later = RowCount(Shot("later.png"), 79, 40, 365, fill);
    EXPECT_GT(start, 280) << "the bar does not start full";
    EXPECT_LT(later, start * 3 / 4)
        << "the bar did not shorten (" << later << " of " << start << ")";
    EXPECT_GT(later, start / 4) << "the bar emptied too soon";
}

// Level 3 ends at the big boss: once its slams are dodged and it is emptied, its timed phase
// shows the paralysed boss (grey) with the player (white) beside it.
TEST_F(ProgramBarsTest, TheBigBossIsOnScreenInItsTimedPhase) {
    StartAtLevel(3);
    // The shot is taken as the phase times out, still in its view.
    const std::string script =
        Script("boss.txt", "on BATTLE_TIME_OUT screenshot " + (dir_ / "phase.png").string() +
                               "\nuntil-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 60\n" +
                               app_test::kBigBossFightScript);
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const display::Image phase = Shot("phase.png");
    ASSERT_FALSE(phase.empty());
    const pixels::Rect middle{0, 150, 405, 560};
    EXPECT_GT(pixels::Share(phase, middle, {76, 76, 87}, 16), 0.08) << "no big boss in view";
    EXPECT_GT(pixels::Count(phase, middle, {235, 235, 235}, 20) +
                  pixels::Count(phase, middle, {215, 215, 215}, 20),
              300)
        << "no player in view";
}

}  // namespace
