#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/qx_local_data_mgr.h"
#include "tests/app/fight_scripts.h"
#include "tests/app/headless_game_test.h"

// What a player hears on level 1, read from the trace's sound lines: each sound at the moment
// of what makes it, and nothing at all once the settings window's music switch is off.
namespace app_test {
namespace {

// Level 1 from the first touch to the next level's main screen.
const std::string kLevelOne =
    std::string("until-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 60\n") +
    kNormalFightScript + "tap 252 ClaimBtn\nuntil ADD_Level 10\nuntil-window 250 5\n";

struct Sound {
    int64_t frame;
    std::string name;
    bool loop;
    bool stop;
};

class SoundScenarioTest : public HeadlessGameTest {
  protected:
    SoundScenarioTest() : HeadlessGameTest("qx_sound_scenario_") {}

    static std::vector<nlohmann::json> Lines(const std::string& trace) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    static std::vector<Sound> Sounds(const std::vector<nlohmann::json>& lines) {
        std::vector<Sound> sounds;
        for (const nlohmann::json& line : lines) {
            if (line.contains("sound")) {
                sounds.push_back({line["frame"].get<int64_t>(), line["sound"].get<std::string>(),
                                  line.value("loop", false), line.value("stop", false)});
            }
        }
        return sounds;
    }
    // The frames in which `event` was broadcast.
    static std::vector<int64_t> Frames(const std::vector<nlohmann::json>& lines,
                                       const std::string& event) {
        std::vector<int64_t> frames;
        for (const nlohmann::json& line : lines) {
            if (line.value("event", "") == event) {
                frames.push_back(line["frame"].get<int64_t>());
            }
        }
        return frames;
    }
    // The frames in which `name` started (or, with `stop`, was stopped).
    static std::vector<int64_t> Started(const std::vector<Sound>& sounds, const std::string& name,
                                        bool stop = false) {
        std::vector<int64_t> frames;
        for (const Sound& s : sounds) {
            if (s.name == name && s.stop == stop) {
                frames.push_back(s.frame);
            }
        }
        return frames;
    }
};

TEST_F(SoundScenarioTest, LevelOneSoundsAtTheMomentsOfWhatMakesThem) {
    Play(kLevelOne);
    const std::vector<nlohmann::json> lines = Trace();
    const std::vector<Sound> sounds = Sounds(lines);

    // Every gem picked up chimes in its frame, and nothing else does.
    const std::vector<int64_t> gems = Frames(lines, "GAME_GET_GEM");
    ASSERT_FALSE(gems.empty());
    EXPECT_EQ(Started(sounds, "gem_collected"), gems);
    // The gate that changes the player's colour on the run sounds as it changes it (the level's
    // build sets the colour too, silently).
    const std::vector<int64_t> run = Frames(lines, "GAME_START");
    const std::vector<int64_t> fight = Frames(lines, "BATTLE_START");
    ASSERT_EQ(run.size(), 1u);
    ASSERT_EQ(fight.size(), 1u);
    std::vector<int64_t> gates = Frames(lines, "CHANGE_COLOR");
    std::erase_if(gates, [&](int64_t f) { return f < run[0] || f > fight[0]; });
    ASSERT_FALSE(gates.empty());
    const std::vector<int64_t> gate_sounds = Started(sounds, "color_changing");
    for (int64_t frame : gates) {
        EXPECT_NE(std::ranges::find(gate_sounds, frame), gate_sounds.end()) << frame;
    }
    // The burst loops from its start until it ends, before the fight.
    const std::vector<int64_t> burst = Started(sounds, "burst_collected");
    const std::vector<int64_t> burst_end = Started(sounds, "burst_collected", true);
    ASSERT_EQ(burst.size(), 1u);
    ASSERT_EQ(burst_end.size(), 1u);
    const auto burst_line = std::ranges::find_if(
        sounds, [](const Sound& s) { return s.name == "burst_collected" && !s.stop; });
    EXPECT_TRUE(burst_line->loop);
    EXPECT_LT(burst[0], burst_end[0]);
    EXPECT_LT(burst_end[0], fight[0]);
    // The beaten boss's flight loops until it lands on the finish road, which thuds.
    const std::vector<int64_t> flight = Frames(lines, "FLY_START");
    ASSERT_EQ(flight.size(), 1u);
    EXPECT_EQ(Started(sounds, "fly"), flight);
    const std::vector<int64_t> landed = Started(sounds, "fly", true);
    ASSERT_EQ(landed.size(), 1u);
    const std::vector<int64_t> thuds = Started(sounds, "fly_down");
    ASSERT_FALSE(thuds.empty());
    EXPECT_EQ(thuds.front(), landed[0]);
    // The level's end fanfare, once, as the level finishes.
    EXPECT_EQ(Started(sounds, "level_pass"), Frames(lines, "GAME_FINISH"));
    ASSERT_EQ(Started(sounds, "level_pass").size(), 1u);
    EXPECT_GT(Started(sounds, "level_pass")[0], thuds.front());
    // Buttons click.
    EXPECT_FALSE(Started(sounds, "click").empty());
}

// The switch is the settings window's music button; it is saved, so after a restart the whole
// level (the clicks too) is silent, and switching it on again brings the sounds back.
TEST_F(SoundScenarioTest, TheMusicSwitchOffSilencesEverySoundAndOutlivesARestart) {
    Play(R"(
until-window 250 10
tap 250 SettingBtn
until-window 10007 5
tap 10007 MusicBtn
)");
    ASSERT_FALSE(data::QxLocalDataMgr::GetInstance().IsPlayMusic());
    std::vector<Sound> before = Sounds(Trace());
    ASSERT_FALSE(before.empty());  // the clicks up to the switch
    EXPECT_EQ(before.back().name, "click");

    std::ostringstream after_restart;
    Boot(std::nullopt, &after_restart);
    Play(kLevelOne);
    const std::vector<nlohmann::json> lines = Lines(after_restart.str());
    ASSERT_FALSE(Frames(lines, "GAME_FINISH").empty());  // the level was played through
    EXPECT_TRUE(Sounds(lines).empty());

    std::ostringstream switched_on;
    Boot(std::nullopt, &switched_on);
    Play(R"(
until-window 250 10
tap 250 SettingBtn
until-window 10007 5
tap 10007 MusicBtn
tap 10007 MusicBtn
)");
    // The click of the press that switches it on is made before the switch: silent; the next is
    // heard.
    const std::vector<Sound> sounds = Sounds(Lines(switched_on.str()));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "click");
}

}  // namespace
}  // namespace app_test
